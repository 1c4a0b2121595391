#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/Reflection.h>

namespace quenarde {

// An ordered list of owned objects (Delphi's pointer list). A list class is
// named "TCol" + the item word and holds objects of the class registered
// under its name with the first "Col" removed (TColCampo holds TCampo).
// Slots may be empty (nullptr). Not thread-safe.
class TObjectList : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  int Count() const { return static_cast<int>(vItems.size()); }
  // EArgumentException "List index out of bounds (N)" outside 0..Count-1.
  TObject* Item(int pIndex) const;
  void Add(std::unique_ptr<TObject> pItem);
  void Clear() { vItems.clear(); }
  // Destroys the items from pCount on; keeps the first pCount.
  void Truncate(int pCount) {
    if (pCount >= 0 && pCount < Count()) vItems.resize(static_cast<std::size_t>(pCount));
  }

  // Name of the registered item class for a list class name ("TColCampo" gives "TCampo").
  static std::string ItemClassName(const std::string& pListClassName);

 private:
  std::vector<std::unique_ptr<TObject>> vItems;
};

// Typed view of a list of T for the named list classes.
template <class T>
class TObjectListOf : public TObjectList {
 public:
  T* Retorna(int pIndex) const { return static_cast<T*>(Item(pIndex)); }
  void Adiciona(std::unique_ptr<T> pItem) { Add(std::move(pItem)); }
  // Destroys the items and leaves the list empty.
  void LimpaLista() { Clear(); }
};

}  // namespace quenarde
