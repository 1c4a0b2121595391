#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/AmbienteServico.h>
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

void ListaComandos(std::ostream& pSaida) {
  pSaida << "uso: quenarde-admin COMANDO [ARGUMENTOS] [--ambiente ARQUIVO]\n\ncomandos:\n";
  for (const TCommand& vCommand : Commands()) pSaida << "  " << vCommand.Usage << "\n";
  pSaida << "\nquenarde-admin COMANDO --help explica um comando; man 8 quenarde-admin, todos.\n";
}

int PrintUsage() {
  ListaComandos(std::cerr);
  return 2;
}

int Ajuda(const TCommand& pCommand) {
  std::cout << "uso: quenarde-admin " << pCommand.Usage << "\n\n"
            << pCommand.Ajuda << "\n\n"
            << "Todo comando aceita --ambiente ARQUIVO: o arquivo de ambiente do serviço (padrão "
            << ArquivoAmbientePadrao
            << "), lido como o systemd o lê; a chave de cifra dele vale para todos.\n";
  return 0;
}

// The service's environment file, for every command: one key source, read as systemd reads it.
// A command that needs the key stops when the file cannot be applied; the others go on, and may
// still ask for it on the path that needs it (ExigeAmbienteDoServico).
bool AplicaAmbiente(const TCommand& pCommand, std::vector<std::string>& pArgs, int& pCodigo) {
  std::string vArquivo = ArquivoAmbientePadrao;
  if (!SeparaAmbiente(pArgs, vArquivo)) {
    pCodigo = UsageError(pCommand);
    return false;
  }
  std::string vErro;
  AplicaAmbienteDoServico(vArquivo, vErro);
  RegistraAmbiente(vArquivo, vErro);
  if (!vErro.empty() && pCommand.UsaChave) {
    std::cerr << "quenarde-admin " << pCommand.Name << ": " << vErro << "\n";
    pCodigo = 1;
    return false;
  }
  return true;
}

int Executa(const TCommand& pCommand, std::vector<std::string> pArgs) {
  if (std::find(pArgs.begin(), pArgs.end(), "--help") != pArgs.end()) return Ajuda(pCommand);
  int vCodigo = 0;
  if (!AplicaAmbiente(pCommand, pArgs, vCodigo)) return vCodigo;
  try {
    return pCommand.Run(pArgs);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
}

}  // namespace
}  // namespace quenarde::admin

int main(int argc, char** argv) {
  using namespace quenarde::admin;
  if (argc < 2) return PrintUsage();
  const std::string vName = argv[1];
  if (vName == "--help" || vName == "ajuda") {
    ListaComandos(std::cout);
    return 0;
  }
  for (const TCommand& vCommand : Commands()) {
    if (vCommand.Name == vName) return Executa(vCommand, {argv + 2, argv + argc});
  }
  std::cerr << "comando desconhecido: " << vName << "\n";
  return PrintUsage();
}
