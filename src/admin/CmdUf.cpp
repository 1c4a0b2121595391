// uf: the IBGE code of a state abbreviation, or the abbreviation of a code.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::admin {

namespace {

const char* const cNomeUf = "uf";

// True only for a non-empty string of ASCII digits: "35" passes, while "" and "3a" do not.
bool SoDigitos(const std::string& pTexto) {
  return !pTexto.empty() && pTexto.find_first_not_of("0123456789") == std::string::npos;
}

// Prints "CODIGO SIGLA Nome"; exit 1 for an unknown state.
int Uf(const std::vector<std::string>& pArgs) {
  if (pArgs.size() != 1) return UsageError(cNomeUf);
  const auto& vFuncoes = Util::Funcoes::TFuncoes::get();
  // Digits are treated as a code and looked up for its abbreviation; anything else is taken as an
  // abbreviation and looked up for its code.
  const bool vCodigo = SoDigitos(pArgs[0]);
  const std::string vOutro = vCodigo ? vFuncoes.RetornaSiglaOuCodigoUF("", pArgs[0])
                                     : vFuncoes.RetornaSiglaOuCodigoUF(pArgs[0], "");
  // An empty answer from the lookup means the state is unknown, which exits 1.
  if (vOutro.empty()) {
    std::cerr << "UF desconhecida: " << pArgs[0] << "\n";
    return 1;
  }
  // vSigla is the abbreviation either way. For input "SP", vOutro is its code and the line prints
  // "<code> SP <name>".
  const std::string vSigla = vCodigo ? vOutro : pArgs[0];
  std::cout << (vCodigo ? pArgs[0] : vOutro) << " " << vSigla << " "
            << UClassFuncoes::TFuncoes::RetornaNomeEstado(vSigla, false) << "\n";
  return 0;
}

const bool vRegistrado = RegisterCommand(
    {cNomeUf, "uf SIGLA|CODIGO", &Uf,
     "O código IBGE de uma sigla de estado, ou a sigla de um código. Saída: 0, 1 quando não\n"
     "existe, 2 com argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
