/*
 * Implements the owning list of per-form access levels. Entries are held as unique_ptrs in
 * insertion order. Lookups by form compare ignoring case and take the first match, and removal
 * hands ownership back to the caller.
 */
#include <quenarde/domain/usuarios/UColNivelAcesso.h>

#include <algorithm>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

TNivelAcesso& TColNivelAcesso::Retorna(int pIndex) const {
  if (pIndex < 0 || pIndex >= Count()) {
    // Checking both ends turns a negative or past-the-end index into ERangeError instead of an
    // unchecked vector access.
    throw ERangeError("List index out of bounds (" + std::to_string(pIndex) + ")");
  }
  return *vItens[static_cast<std::size_t>(pIndex)];
}

TNivelAcesso* TColNivelAcesso::Procura(const std::string& pForm) const {
  for (const auto& vItem : vItens) {
    if (SameText(vItem->Form, pForm)) return vItem.get();
  }
  return nullptr;
}

TNivelAcesso TColNivelAcesso::Retorna(const std::string& pForm) const {
  if (const TNivelAcesso* vItem = Procura(pForm)) return *vItem;
  return TNivelAcesso(pForm, TTpNivelAcesso::tnNenhum);
}

void TColNivelAcesso::Adiciona(std::unique_ptr<TNivelAcesso> pNivel) {
  // A null pointer is dropped without error, so Count only counts real entries.
  if (pNivel) vItens.push_back(std::move(pNivel));
}

std::unique_ptr<TNivelAcesso> TColNivelAcesso::Exclui(const TNivelAcesso* pNivel) {
  const auto vPos = std::find_if(vItens.begin(), vItens.end(),
                                 [pNivel](const auto& vItem) { return vItem.get() == pNivel; });
  if (vPos == vItens.end()) return nullptr;
  // The entry is moved out before erase, because erasing the slot first would destroy the object
  // being handed back.
  std::unique_ptr<TNivelAcesso> vItem = std::move(*vPos);
  vItens.erase(vPos);
  return vItem;
}

}  // namespace quenarde
