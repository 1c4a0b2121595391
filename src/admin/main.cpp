#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/AmbienteServico.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/infra/ChaveCifra.h>
#include <quenarde/infra/Util.Criptografia.h>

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
  pSaida << "uso: quenarde-admin COMANDO [ARGUMENTOS] [--chave ARQUIVO] [--ambiente ARQUIVO]\n\n"
            "comandos:\n";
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
            << "Todo comando aceita --chave ARQUIVO: o arquivo da chave de cifra do site (padrão "
            << ArquivoChaveCifraPadrao
            << ", só do root), a mesma que o serviço recebe do systemd; e --ambiente ARQUIVO: o "
               "arquivo de ambiente do serviço (padrão "
            << ArquivoAmbientePadrao << "), lido como o systemd o lê.\n";
  return 0;
}

// The site's key file and the service's environment file, for every command: one key source,
// read by the routine the programs use. A command that needs the key stops when it cannot be
// read; the others go on, and fail on the path that deciphers (the cipher raises, naming the file).
bool AplicaAmbiente(const TCommand& pCommand, std::vector<std::string>& pArgs, int& pCodigo) {
  std::string vArquivo = ArquivoAmbientePadrao;
  std::string vChave = ArquivoChaveCifraPadrao;
  if (!SeparaAmbiente(pArgs, vArquivo) || !SeparaOpcao(pArgs, "--chave", vChave)) {
    pCodigo = UsageError(pCommand);
    return false;
  }
  DefineArquivoChaveCifra(vChave);
  if (std::getenv("QUENARDE_CHAVE_CIFRA") != nullptr) {
    std::cerr << "aviso: QUENARDE_CHAVE_CIFRA do ambiente não vale mais; a chave de cifra é a de "
              << vChave << "\n";
  }
  std::string vErro;
  AplicaAmbienteDoServico(vArquivo, vErro);
  RegistraAmbiente(vArquivo);
  // Another account cannot read root's file, and needs nothing of it: only root is told.
  if (!vErro.empty() && (::geteuid() == 0 || ::access(vArquivo.c_str(), R_OK) == 0)) {
    std::cerr << "aviso: " << vErro << "\n";
  }
  if (!pCommand.UsaChave) return true;
  try {
    TCriptografia::get();  // read now, before any command drops root's rights
  } catch (const std::exception& E) {
    std::cerr << "quenarde-admin " << pCommand.Name << ": " << E.what() << "\n";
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
