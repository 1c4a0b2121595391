// formata: lays a raw CPF or CNPJ into its printed pattern.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde::admin {

namespace {

const char* const cNomeFormata = "formata";

int Formata(const std::vector<std::string>& pArgs) {
  if (pArgs.size() != 1) return UsageError(cNomeFormata);
  std::cout << UClassFuncoes::TFuncoes::FormataCNPJCPF(pArgs[0]) << "\n";
  return 0;
}

const bool vRegistrado = RegisterCommand(
    {cNomeFormata, "formata NUMERO", &Formata,
     "Formata um CPF (11 dígitos) ou CNPJ (14) na máscara impressa. Saída: 0, 2 com argumentos\n"
     "ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
