#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quenarde::admin {

// Takes "--dir PASTA" out of pArgs (anywhere) into pPasta; false when --dir
// has no folder after it.
bool SeparaPasta(std::vector<std::string>& pArgs, std::string& pPasta);

// Runs pCorpo against the database TConexao finds (Caminho.ini, Caminho.dir,
// the registry, Morvane.ini) in pPasta, or beside the program when it is
// empty. Errors go to stderr with exit code 1; the connection is closed and
// the engine shut down afterwards.
int ExecutaComConexao(const std::string& pPasta, const std::function<int()>& pCorpo);

}  // namespace quenarde::admin
