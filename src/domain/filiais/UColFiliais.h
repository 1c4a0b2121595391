#pragma once

#include <string>

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/filiais/UFiliais.h>

namespace quenarde {

// Branches in order; the collection owns them and frees them with itself.
class TColFiliais : public TColecao<TFiliais> {
 public:
  using TColecao<TFiliais>::FRetorna;
  // The first branch whose Codempresa equals pCodEmpresa exactly (letter case
  // and leading zeros count: "1" does not find "01"), or nullptr.
  TFiliais* FRetorna(const std::string& pCodEmpresa) const {
    for (int i = 0; i < Count(); ++i) {
      if (FRetorna(i)->Codempresa() == pCodEmpresa) return FRetorna(i);
    }
    return nullptr;
  }
};

}  // namespace quenarde
