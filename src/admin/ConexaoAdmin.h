#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quenarde::admin {

// Takes "pOpcao VALOR" out of pArgs (anywhere) into pValor; false when the
// option has no value after it.
bool SeparaOpcao(std::vector<std::string>& pArgs, const std::string& pOpcao, std::string& pValor);
// SeparaOpcao for "--dir PASTA".
bool SeparaPasta(std::vector<std::string>& pArgs, std::string& pPasta);

// Runs pCorpo against the database TConexao finds (Caminho.ini, Caminho.dir,
// the registry, Morvane.ini) in pPasta, or beside the program when it is
// empty. Errors go to stderr with exit code 1; the connection is closed and
// the engine shut down afterwards.
int ExecutaComConexao(const std::string& pPasta, const std::function<int()>& pCorpo);

}  // namespace quenarde::admin
