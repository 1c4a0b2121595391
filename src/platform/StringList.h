#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/Reflection.h>

namespace quenarde {

// Delphi's TStringList: an ordered list of texts, each with an optional owned
// object. Names/Values read "name=value" lines; name lookups ignore ASCII
// case. Text joins lines with CR LF and splits on CR LF, LF or CR.
// Not thread-safe.
class TStringList : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  TStringList() = default;
  TStringList(std::initializer_list<std::string> pLines);

  int Count() const { return static_cast<int>(vItems.size()); }
  // Index checks raise EArgumentException "List index out of bounds (N)".
  const std::string& Strings(int pIndex) const;
  const std::string& operator[](int pIndex) const { return Strings(pIndex); }
  void SetStrings(int pIndex, const std::string& pValue);
  TObject* Objects(int pIndex) const;

  int Add(const std::string& pLine);
  int AddObject(const std::string& pLine, std::unique_ptr<TObject> pObject);
  void Delete(int pIndex);
  void Clear();

  int IndexOf(const std::string& pLine) const;  // case ignored; -1
  int IndexOfName(const std::string& pName) const;
  std::string Names(int pIndex) const;           // text before the first "=", "" without one
  std::string ValueFromIndex(int pIndex) const;  // text after the first "="
  std::string Values(const std::string& pName) const;
  void SetValue(const std::string& pName, const std::string& pValue);  // "" removes the line

  std::string Text() const;
  void SetText(const std::string& pText);
  // Comma-separated; items holding blanks, commas or quotes are double-quoted.
  std::string CommaText() const;
  void SetCommaText(const std::string& pText);

  // Orders the lines (with their objects) ignoring case, as AnsiCompareText
  // does; lines equal but for case keep their order.
  void Sort();

 private:
  struct TItem {
    std::string Line;
    std::unique_ptr<TObject> Object;
  };
  void CheckIndex(int pIndex) const;
  std::vector<TItem> vItems;
};

}  // namespace quenarde
