// valida: CPF, CNPJ and state registration (IE) checks for scripts.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/base/UValidacoes.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::admin {

namespace {

const char* const cNomeValida = "valida";

// Prints the answer; the exit code carries it too (0 valid, 1 invalid).
int Responde(bool pValido) {
  std::cout << (pValido ? "válido" : "inválido") << "\n";
  return pValido ? 0 : 1;
}

// A valid key prints its fields; an invalid one the rule it breaks (stderr).
int ValidaChave(const std::string& pChave) {
  Util::Funcoes::TChaveAcesso vChave;
  try {
    // An invalid key is signalled by an exception whose message names the broken rule. That
    // message goes to stderr, and "inválido" goes to stdout.
    Util::Funcoes::TFuncoes::get().ValidaChaveAcesso(pChave, vChave);
  } catch (const Exception& e) {
    std::cerr << e.what() << "\n";
    return Responde(false);
  }
  // "válido" is printed before the fields; the return value is ignored because this path always
  // ends with 0.
  Responde(true);
  // Pairs each label with a pointer into vChave, so the fields print as NAME=VALUE in this fixed
  // order.
  const std::pair<const char*, const std::string*> vCampos[] = {
      {"UF", &vChave.UF},
      {"AAMM", &vChave.AAMM},
      {"CNPJ", &vChave.CNPJ},
      {"CPF", &vChave.CPF},
      {"Modelo", &vChave.Modelo},
      {"Serie", &vChave.Serie},
      {"NumeroDFe", &vChave.NumeroDFe},
      {"FormaEmissao", &vChave.FormaEmissao},
      {"CodigoNumerico", &vChave.CodigoNumerico},
      {"DV", &vChave.DV},
      {"Completa", &vChave.Completa}};
  for (const auto& [vNome, vValor] : vCampos) std::cout << vNome << "=" << *vValor << "\n";
  return 0;
}

// Chooses the check by its first word and the exact argument count.
int Valida(const std::vector<std::string>& pArgs) {
  if (pArgs.size() == 2 && pArgs[0] == "ean") {
    return Responde(Util::Funcoes::TFuncoes::get().ValidaCodigoEAN(pArgs[1]));
  }
  if (pArgs.size() == 2 && pArgs[0] == "chave") return ValidaChave(pArgs[1]);
  if (pArgs.size() == 2 && pArgs[0] == "cpf") {
    // cpf and cnpj use the same routine, told apart only by its second argument.
    return Responde(TValidacoes::ValidaCPFCNPJ(pArgs[1], "F"));
  }
  if (pArgs.size() == 2 && pArgs[0] == "cnpj") {
    return Responde(TValidacoes::ValidaCPFCNPJ(pArgs[1], "J"));
  }
  if (pArgs.size() == 3 && pArgs[0] == "ie") {
    // Usage is "ie UF IE", but ValidaInscEst receives the IE first and the UF second.
    return Responde(TValidacoes::ValidaInscEst(pArgs[2], pArgs[1]));
  }
  // Any other word or argument count exits 2.
  return UsageError(cNomeValida);
}

const bool vRegistrado = RegisterCommand(
    {cNomeValida, "valida {cpf NUMERO | cnpj NUMERO | ie UF IE | ean CODIGO | chave CHAVE}",
     &Valida,
     "Valida um CPF, um CNPJ, a inscrição estadual de uma UF, um código EAN ou uma chave de\n"
     "acesso; mostra se é válido. Saída: 0 quando válido, 1 quando não, 2 com argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
