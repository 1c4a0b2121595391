#pragma once

#include <string>
#include <utility>

#include <quenarde/platform/Format.h>

namespace quenarde {

// Access level of a user on one form (menu option); the ordinals are the
// values stored in ACESSOS.NIVELACESS.
enum class TTpNivelAcesso { tnNenhum = 0, tnConsulta = 1, tnIncAlt = 2, tnTotal = 3 };

// A level as ACESSOS and the login keep it in text: "1", "2", "3" give
// tnConsulta, tnIncAlt, tnTotal; anything else (not a number too) tnNenhum.
inline TTpNivelAcesso NivelAcessoDoTexto(const std::string& pNivel) {
  const int vNivel = StrToIntDef(pNivel, 0);
  return vNivel >= 1 && vNivel <= 3 ? static_cast<TTpNivelAcesso>(vNivel)
                                    : TTpNivelAcesso::tnNenhum;
}

// The level of one form.
class TNivelAcesso {
 public:
  TNivelAcesso() = default;
  TNivelAcesso(std::string pForm, TTpNivelAcesso pNivel) : Form(std::move(pForm)), Nivel(pNivel) {}

  std::string Form;
  TTpNivelAcesso Nivel = TTpNivelAcesso::tnNenhum;
};

}  // namespace quenarde
