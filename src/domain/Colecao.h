#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

// Ordered list of entities, the common part of every TCol... class.
//
// Ownership: the collection holds its entities, so whoever owns the
// collection owns every entity in it (the caller, when a DAO returns one).
// Extrai hands one entity over to the caller, who then keeps it after the
// collection is gone. Not thread-safe.
template <class T>
class TColecao {
 public:
  TColecao() = default;
  TColecao(const TColecao&) = delete;
  TColecao& operator=(const TColecao&) = delete;
  virtual ~TColecao() = default;

  int Count() const { return static_cast<int>(vItens.size()); }
  // The entity at the zero-based index (still owned by the collection);
  // ERangeError "List index out of bounds (N)" outside 0..Count-1.
  T* FRetorna(int pIndex) const { return vItens[Checado(pIndex)].get(); }
  // Appends; the collection takes the entity. A null entity is refused
  // (EArgumentException): every reader of a collection expects entities.
  void PAdiciona(std::unique_ptr<T> pObj) {
    if (!pObj) throw EArgumentException("Entidade nula não pode ser adicionada à coleção");
    vItens.push_back(std::move(pObj));
  }
  void Delete(int pIndex) { vItens.erase(vItens.begin() + Checado(pIndex)); }
  void Clear() { vItens.clear(); }
  std::unique_ptr<T> Extrai(int pIndex) {
    std::unique_ptr<T> vItem = std::move(vItens[Checado(pIndex)]);
    vItens.erase(vItens.begin() + pIndex);
    return vItem;
  }

 private:
  std::size_t Checado(int pIndex) const {
    if (pIndex < 0 || pIndex >= Count()) {
      throw ERangeError("List index out of bounds (" + std::to_string(pIndex) + ")");
    }
    return static_cast<std::size_t>(pIndex);
  }

  std::vector<std::unique_ptr<T>> vItens;
};

// FInsereColecao / FUpdateColecao: pOperacao on every entity from index 0
// upward; false at the first entity it answers false for (the ones before
// stay written), true otherwise (an empty collection too). Errors propagate.
template <class T, class F>
bool PercorreColecao(const TColecao<T>& pColecao, F pOperacao) {
  for (int i = 0; i < pColecao.Count(); ++i) {
    if (!pOperacao(*pColecao.FRetorna(i))) return false;
  }
  return true;
}

}  // namespace quenarde
