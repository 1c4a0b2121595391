#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quenarde::admin {

// One sub-command of quenarde-admin. Run receives the arguments after the
// command word and returns the process exit code (2 = bad arguments).
struct TCommand {
  std::string Name;
  std::string Usage;  // one line, without the program name
  std::function<int(const std::vector<std::string>&)> Run;
};

// Each command file registers itself from a static initialiser:
//   static const bool vRegistered = RegisterCommand({"cifrar", "cifrar TEXTO", &Cifrar});
bool RegisterCommand(TCommand pCommand);
const std::vector<TCommand>& Commands();

// Writes "uso: quenarde-admin <usage>" to stderr and returns 2.
int UsageError(const TCommand& pCommand);
int UsageError(const std::string& pCommandName);

}  // namespace quenarde::admin
