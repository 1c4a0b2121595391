/*
 * A list of lines, each with an optional owned TObject. It reads and writes "name=value" pairs,
 * CRLF text and comma text, with case-insensitive lookup. Every indexed accessor goes through
 * CheckIndex. The pair helpers split each line at its first '='. SetText and SetCommaText clear
 * the list before parsing.
 */
#include <quenarde/platform/StringList.h>

#include <algorithm>

#include <quenarde/platform/Text.h>

namespace quenarde {

// Registers TStringList under TPersistent so it can be created by class name.
const TClassInfo& TStringList::StaticClass() {
  static const TClassInfo vInfo("TStringList", &TPersistent::StaticClass(), NewOf<TStringList>, {});
  return vInfo;
}

TStringList::TStringList(std::initializer_list<std::string> pLines) {
  for (const std::string& vLine : pLines) Add(vLine);
}

// Raises EArgumentException for any index outside 0..Count()-1.
void TStringList::CheckIndex(int pIndex) const {
  if (pIndex < 0 || pIndex >= Count()) {
    throw EArgumentException("List index out of bounds (" + std::to_string(pIndex) + ")");
  }
}

const std::string& TStringList::Strings(int pIndex) const {
  CheckIndex(pIndex);
  return vItems[static_cast<size_t>(pIndex)].Line;
}

void TStringList::SetStrings(int pIndex, const std::string& pValue) {
  CheckIndex(pIndex);
  vItems[static_cast<size_t>(pIndex)].Line = pValue;
}

TObject* TStringList::Objects(int pIndex) const {
  CheckIndex(pIndex);
  return vItems[static_cast<size_t>(pIndex)].Object.get();
}

int TStringList::Add(const std::string& pLine) { return AddObject(pLine, nullptr); }

// The list takes ownership of pObject; Delete and Clear destroy it along with its line.
int TStringList::AddObject(const std::string& pLine, std::unique_ptr<TObject> pObject) {
  vItems.push_back(TItem{pLine, std::move(pObject)});
  return Count() - 1;
}

void TStringList::Delete(int pIndex) {
  CheckIndex(pIndex);
  vItems.erase(vItems.begin() + pIndex);
}

void TStringList::Clear() { vItems.clear(); }

// Compares with AnsiSameText, so case is ignored; the first match wins.
int TStringList::IndexOf(const std::string& pLine) const {
  for (int i = 0; i < Count(); ++i) {
    if (AnsiSameText(vItems[static_cast<size_t>(i)].Line, pLine)) return i;
  }
  return -1;
}

// Splits at the first '=': "a=b=c" has name "a" and value "b=c"; a line without '=' has neither.
std::string TStringList::Names(int pIndex) const {
  const std::string& vLine = Strings(pIndex);
  const size_t vPos = vLine.find('=');
  return vPos == std::string::npos ? std::string() : vLine.substr(0, vPos);
}

std::string TStringList::ValueFromIndex(int pIndex) const {
  const std::string& vLine = Strings(pIndex);
  const size_t vPos = vLine.find('=');
  return vPos == std::string::npos ? std::string() : vLine.substr(vPos + 1);
}

// Lines without '=' are skipped, so they never match any name.
int TStringList::IndexOfName(const std::string& pName) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& vLine = vItems[static_cast<size_t>(i)].Line;
    const size_t vPos = vLine.find('=');
    if (vPos != std::string::npos && AnsiSameText(vLine.substr(0, vPos), pName)) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& pName) const {
  const int vIndex = IndexOfName(pName);
  return vIndex < 0 ? std::string() : ValueFromIndex(vIndex);
}

void TStringList::SetValue(const std::string& pName, const std::string& pValue) {
  const int vIndex = IndexOfName(pName);
  // An empty value removes the pair instead of storing "name=".
  if (pValue.empty()) {
    if (vIndex >= 0) Delete(vIndex);
  } else if (vIndex < 0) {
    Add(pName + "=" + pValue);
  } else {
    SetStrings(vIndex, pName + "=" + pValue);
  }
}

std::string TStringList::Text() const {
  std::string vResult;
  // Every line, the last included, ends in CRLF.
  for (const TItem& vItem : vItems) vResult += vItem.Line + "\r\n";
  return vResult;
}

// CR, LF and CRLF each end a line: "a\r\n\r\nb" gives "a", "", "b". A trailing terminator adds no
// empty line, and neither does an empty remainder.
void TStringList::SetText(const std::string& pText) {
  Clear();
  std::string vLine;
  for (size_t i = 0; i < pText.size(); ++i) {
    const char c = pText[i];
    if (c == '\r' || c == '\n') {
      Add(vLine);
      vLine.clear();
      if (c == '\r' && i + 1 < pText.size() && pText[i + 1] == '\n') ++i;
    } else {
      vLine += c;
    }
  }
  if (!vLine.empty()) Add(vLine);
}

// A line is quoted when it holds a control character, space, comma or quote, and quotes inside it
// are doubled. An empty line is quoted only when there is more than one item. Example: {"a b",
// "x"} gives "a b",x.
std::string TStringList::CommaText() const {
  std::string vResult;
  for (int i = 0; i < Count(); ++i) {
    const std::string& vLine = vItems[static_cast<size_t>(i)].Line;
    if (i > 0) vResult += ',';
    bool vQuote = vLine.empty() && Count() > 1;
    for (char c : vLine) {
      if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') vQuote = true;
    }
    if (!vQuote) {
      vResult += vLine;
      continue;
    }
    vResult += '"';
    for (char c : vLine) {
      if (c == '"') vResult += '"';
      vResult += c;
    }
    vResult += '"';
  }
  return vResult;
}

// A quoted item runs to its closing quote, with "" standing for one quote. An unquoted item ends
// at a comma or blank, so blanks also separate items. A trailing comma adds an empty item.
// Example: a, "b ""c""", gives a, b "c" and "".
void TStringList::SetCommaText(const std::string& pText) {
  Clear();
  size_t i = 0;
  const auto vSkipBlanks = [&] {
    while (i < pText.size() && static_cast<unsigned char>(pText[i]) <= ' ') ++i;
  };
  vSkipBlanks();
  while (i < pText.size()) {
    std::string vItem;
    if (pText[i] == '"') {
      ++i;
      while (i < pText.size()) {
        if (pText[i] == '"') {
          if (i + 1 < pText.size() && pText[i + 1] == '"') {
            vItem += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        vItem += pText[i++];
      }
    } else {
      while (i < pText.size() && pText[i] != ',' && static_cast<unsigned char>(pText[i]) > ' ') {
        vItem += pText[i++];
      }
    }
    Add(vItem);
    vSkipBlanks();
    if (i < pText.size() && pText[i] == ',') {
      ++i;
      vSkipBlanks();
      if (i >= pText.size()) Add("");
    }
  }
}

// Stable and case-insensitive; each line's object moves with it.
void TStringList::Sort() {
  std::stable_sort(vItems.begin(), vItems.end(), [](const TItem& a, const TItem& b) {
    const int vComparacao = CompareText(AnsiLowerCase(a.Line), AnsiLowerCase(b.Line));
    return vComparacao < 0;
  });
}

}  // namespace quenarde
