#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/domain/usuarios/UNivelAcesso.h>

namespace quenarde {

// The levels of the logged-in user, one entry per form, in the order they
// were last defined. The list owns its entries.
class TColNivelAcesso {
 public:
  TColNivelAcesso() = default;
  TColNivelAcesso(const TColNivelAcesso&) = delete;
  TColNivelAcesso& operator=(const TColNivelAcesso&) = delete;

  int Count() const { return static_cast<int>(vItens.size()); }
  // The entry at the zero-based index; ERangeError outside 0..Count-1.
  TNivelAcesso& Retorna(int pIndex) const;
  // A copy of the first entry whose Form equals pForm ignoring case; when
  // there is none, a fresh entry for pForm at tnNenhum (a value: the list
  // keeps nothing new). Procura gives the kept entry itself.
  TNivelAcesso Retorna(const std::string& pForm) const;
  // Pointer to the kept entry of pForm (case ignored), nullptr when none.
  TNivelAcesso* Procura(const std::string& pForm) const;
  void Adiciona(std::unique_ptr<TNivelAcesso> pNivel);
  // Removes that very entry if the list holds it and hands it back to the
  // caller (nullptr when the list does not hold it).
  std::unique_ptr<TNivelAcesso> Exclui(const TNivelAcesso* pNivel);

 private:
  std::vector<std::unique_ptr<TNivelAcesso>> vItens;
};

}  // namespace quenarde
