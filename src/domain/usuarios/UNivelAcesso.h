#pragma once

#include <string>

namespace quenarde {

// Access level of a user on one form (menu option); the ordinals are the
// values stored in ACESSOS.NIVELACESS.
enum class TTpNivelAcesso { tnNenhum = 0, tnConsulta = 1, tnIncAlt = 2, tnTotal = 3 };

// The level of one form.
class TNivelAcesso {
 public:
  TNivelAcesso() = default;
  TNivelAcesso(std::string pForm, TTpNivelAcesso pNivel) : Form(std::move(pForm)), Nivel(pNivel) {}

  std::string Form;
  TTpNivelAcesso Nivel = TTpNivelAcesso::tnNenhum;
};

}  // namespace quenarde
