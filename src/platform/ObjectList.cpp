/*
 * Registers the list class for reflection, gives bounds-checked access to its owned items, and
 * maps a list class name to its item class name.
 */
#include <quenarde/platform/ObjectList.h>

namespace quenarde {

const TClassInfo& TObjectList::StaticClass() {
  static const TClassInfo vInfo("TObjectList", &TPersistent::StaticClass(), NewOf<TObjectList>, {});
  return vInfo;
}

TObject* TObjectList::Item(int pIndex) const {
  if (pIndex < 0 || pIndex >= Count()) {
    throw EArgumentException("List index out of bounds (" + std::to_string(pIndex) + ")");
  }
  return vItems[static_cast<size_t>(pIndex)].get();
}

void TObjectList::Add(std::unique_ptr<TObject> pItem) { vItems.push_back(std::move(pItem)); }

std::string TObjectList::ItemClassName(const std::string& pListClassName) {
  std::string vName = pListClassName;
  // Only the first "Col" is removed, wherever it sits: "TColCampo" gives "TCampo", and a name
  // without "Col" comes back unchanged.
  const size_t vPos = vName.find("Col");
  if (vPos != std::string::npos) vName.erase(vPos, 3);
  return vName;
}

}  // namespace quenarde
