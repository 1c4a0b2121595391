#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>

namespace quenarde::admin {

std::vector<TCommand>& Registry() {
  static std::vector<TCommand> vCommands;
  return vCommands;
}

bool RegisterCommand(TCommand pCommand) {
  Registry().push_back(std::move(pCommand));
  return true;
}

const std::vector<TCommand>& Commands() { return Registry(); }

int UsageError(const TCommand& pCommand) {
  std::cerr << "uso: quenarde-admin " << pCommand.Usage << "\n";
  return 2;
}

int UsageError(const std::string& pCommandName) {
  for (const TCommand& vCommand : Commands()) {
    if (vCommand.Name == pCommandName) return UsageError(vCommand);
  }
  std::cerr << "uso: quenarde-admin " << pCommandName << "\n";
  return 2;
}

namespace {

int PrintUsage() {
  std::cerr << "uso: quenarde-admin COMANDO [ARGUMENTOS]\n\ncomandos:\n";
  for (const TCommand& vCommand : Commands()) {
    std::cerr << "  " << vCommand.Usage << "\n";
  }
  return 2;
}

}  // namespace
}  // namespace quenarde::admin

int main(int argc, char** argv) {
  using namespace quenarde::admin;
  if (argc < 2) return PrintUsage();
  const std::string vName = argv[1];
  const std::vector<std::string> vArgs(argv + 2, argv + argc);
  for (const TCommand& vCommand : Commands()) {
    if (vCommand.Name == vName) {
      try {
        return vCommand.Run(vArgs);
      } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 1;
      }
    }
  }
  std::cerr << "comando desconhecido: " << vName << "\n";
  return PrintUsage();
}
