#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quenarde::admin {

// One sub-command of quenarde-admin. Run receives the arguments after the
// command word (without "--chave ARQUIVO" and "--ambiente ARQUIVO", which main
// applies first) and
// returns the process exit code (2 = bad arguments).
struct TCommand {
  std::string Name;
  std::string Usage;  // one line, without the program name
  std::function<int(const std::vector<std::string>&)> Run;
  // What "quenarde-admin NAME --help" prints below the usage line: what the
  // command does, its options, what it reads and writes, its exit codes.
  std::string Ajuda;
  // It deciphers or enciphers (caminho.ini, the registry, the cipher itself):
  // it does not run unless the site's key file could be read.
  bool UsaChave = true;
};

// Each command file registers itself from a static initialiser:
//   static const bool vRegistered =
//       RegisterCommand({"cifrar", "cifrar TEXTO", &Cifrar, "Cifra TEXTO ..."});
bool RegisterCommand(TCommand pCommand);
const std::vector<TCommand>& Commands();

// Writes "uso: quenarde-admin <usage>" to stderr and returns 2.
int UsageError(const TCommand& pCommand);
int UsageError(const std::string& pCommandName);

}  // namespace quenarde::admin
