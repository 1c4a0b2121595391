// valida: CPF, CNPJ and state registration (IE) checks for scripts.
#include <iostream>
#include <string>
#include <vector>

#include "admin/Command.h"
#include "util/UValidacoes.h"

namespace quenarde::admin {

namespace {

const char* const cNomeValida = "valida";

// Prints the answer; the exit code carries it too (0 valid, 1 invalid).
int Responde(bool pValido) {
  std::cout << (pValido ? "válido" : "inválido") << "\n";
  return pValido ? 0 : 1;
}

int Valida(const std::vector<std::string>& pArgs) {
  if (pArgs.size() == 2 && pArgs[0] == "cpf") {
    return Responde(TValidacoes::ValidaCPFCNPJ(pArgs[1], "F"));
  }
  if (pArgs.size() == 2 && pArgs[0] == "cnpj") {
    return Responde(TValidacoes::ValidaCPFCNPJ(pArgs[1], "J"));
  }
  if (pArgs.size() == 3 && pArgs[0] == "ie") {
    return Responde(TValidacoes::ValidaInscEst(pArgs[2], pArgs[1]));
  }
  return UsageError(cNomeValida);
}

const bool vRegistrado =
    RegisterCommand({cNomeValida, "valida {cpf NUMERO | cnpj NUMERO | ie UF IE}", &Valida});

}  // namespace
}  // namespace quenarde::admin
