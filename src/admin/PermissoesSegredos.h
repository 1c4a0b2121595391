#pragma once

#include <string>
#include <vector>

namespace quenarde::admin {

// One line per file holding a secret that other users may read (or write): caminho.ini of
// pPasta, the service's environment file pArquivoAmbiente, and every values file of both
// registry hives with a password among its values (a name containing "senha" or "password").
// Files that do not exist are skipped.
std::vector<std::string> AvisosDePermissao(const std::string& pPasta,
                                           const std::string& pArquivoAmbiente);

}  // namespace quenarde::admin
