#include <quenarde/infra/ChaveCifra.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <quenarde/platform/RegularFile.h>

namespace quenarde {

namespace {

std::mutex& TravaArquivo() {
  static std::mutex vTrava;
  return vTrava;
}

std::string& ArquivoDoSite() {
  static std::string vArquivo = ArquivoChaveCifraPadrao;
  return vArquivo;
}

// A key is a few bytes; a larger file is a mistake, never read into memory.
constexpr std::uintmax_t TamanhoMaximoChave = 64 * 1024;

[[noreturn]] void FalhaDeLeitura(const std::string& pArquivo, int pErro) {
  throw std::runtime_error("Não foi possível ler a chave de cifra do site em " + pArquivo + ": " +
                           std::strerror(pErro) +
                           ". Rode como root (o arquivo é só dele), ou corrija o arquivo.");
}

}  // namespace

std::string ArquivoChaveCifra() {
  const char* vCredenciais = std::getenv("CREDENTIALS_DIRECTORY");
  if (vCredenciais != nullptr && *vCredenciais != '\0') {
    const std::string vCredencial = std::string(vCredenciais) + "/" + CredencialChaveCifra;
    if (::access(vCredencial.c_str(), F_OK) == 0) return vCredencial;
  }
  const std::lock_guard vGuarda(TravaArquivo());
  return ArquivoDoSite();
}

void DefineArquivoChaveCifra(const std::string& pArquivo) {
  const std::lock_guard vGuarda(TravaArquivo());
  ArquivoDoSite() = pArquivo;
}

std::optional<std::string> LeChaveCifra(const std::string& pArquivo) {
  // Only a regular file, never followed through a link nor waited on (a FIFO).
  TRegularFileRead vLido;
  try {
    vLido = ReadRegularFile(pArquivo, TamanhoMaximoChave);
  } catch (const EFileReadError& E) {
    FalhaDeLeitura(pArquivo, E.Errno());
  }
  if (vLido.Result == TRegularFileRead::TResult::Missing) {
    // Only a file that is not there means the built-in key; a path that cannot be looked at
    // (a file in place of a folder, no access) is an error.
    struct stat vInfo {};
    if (::lstat(pArquivo.c_str(), &vInfo) != 0 && errno != ENOENT) FalhaDeLeitura(pArquivo, errno);
    return std::nullopt;
  }
  if (vLido.Result != TRegularFileRead::TResult::Read) {
    throw std::runtime_error("Não foi possível ler a chave de cifra do site em " + pArquivo +
                             ": não é um arquivo comum de até 64 KiB (é um link, uma pasta, um "
                             "FIFO ou um arquivo grande demais); corrija o arquivo.");
  }
  std::string vChave = std::move(vLido.Bytes);
  if (!vChave.empty() && vChave.back() == '\n') vChave.pop_back();
  return vChave;
}

std::optional<std::string> ChaveCifraDoSite() { return LeChaveCifra(ArquivoChaveCifra()); }

}  // namespace quenarde
