#include <quenarde/infra/ChaveCifra.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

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

struct TFecha {
  void operator()(const int* pDescritor) const { ::close(*pDescritor); }
};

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
  const int vDescritor = ::open(pArquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (vDescritor < 0) {
    if (errno == ENOENT) return std::nullopt;
    FalhaDeLeitura(pArquivo, errno);
  }
  const std::unique_ptr<const int, TFecha> vFecha(&vDescritor);
  std::string vChave;
  char vBloco[4096];
  for (;;) {
    const ssize_t vLidos = ::read(vDescritor, vBloco, sizeof vBloco);
    if (vLidos == 0) break;
    if (vLidos < 0 && errno == EINTR) continue;
    if (vLidos < 0) FalhaDeLeitura(pArquivo, errno);
    vChave.append(vBloco, static_cast<std::size_t>(vLidos));
  }
  if (!vChave.empty() && vChave.back() == '\n') vChave.pop_back();
  return vChave;
}

std::optional<std::string> ChaveCifraDoSite() { return LeChaveCifra(ArquivoChaveCifra()); }

}  // namespace quenarde
