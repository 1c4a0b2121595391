#pragma once

// A service manager's notification socket for a program run by a test: the variables that make
// the child notify it, and the messages it sent.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Instalacao.h"
#include "support/TempDir.h"

namespace quenarde::test {

class TOuvinteSystemd {
 public:
  TOuvinteSystemd() : vDir("notify"), vCaminho(vDir.File("sock")) {
    vSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un vEndereco{};
    vEndereco.sun_family = AF_UNIX;
    if (vSocket < 0 || vCaminho.size() >= sizeof vEndereco.sun_path) {
      throw std::runtime_error("notification socket");
    }
    vCaminho.copy(vEndereco.sun_path, vCaminho.size());
    if (::bind(vSocket, reinterpret_cast<sockaddr*>(&vEndereco), sizeof vEndereco) != 0) {
      throw std::runtime_error("bind " + vCaminho);
    }
  }
  ~TOuvinteSystemd() { ::close(vSocket); }
  TOuvinteSystemd(const TOuvinteSystemd&) = delete;
  TOuvinteSystemd& operator=(const TOuvinteSystemd&) = delete;

  // The child's environment: no display, this socket, a watchdog, and stderr taken for the
  // journal's stream (pErro: the file the child's stderr goes to, created here).
  std::map<std::string, std::optional<std::string>> Ambiente(const std::string& pErro) const {
    GravaArquivo(pErro, "");
    struct stat vInfo {};
    ::stat(pErro.c_str(), &vInfo);
    auto vAmbiente = SemDisplay();
    vAmbiente["NOTIFY_SOCKET"] = vCaminho;
    vAmbiente["WATCHDOG_USEC"] = "30000000";
    vAmbiente["WATCHDOG_PID"] = std::nullopt;
    vAmbiente["JOURNAL_STREAM"] = std::to_string(vInfo.st_dev) + ":" + std::to_string(vInfo.st_ino);
    return vAmbiente;
  }

  // Every message received so far, in order.
  const std::vector<std::string>& Mensagens() {
    char vBuffer[4096];
    for (;;) {
      const ssize_t vLidos = ::recv(vSocket, vBuffer, sizeof vBuffer, 0);
      if (vLidos < 0) break;
      vMensagens.emplace_back(vBuffer, static_cast<std::size_t>(vLidos));
    }
    return vMensagens;
  }
  // Index of the first message holding pTrecho from pDesde on, or -1.
  int Indice(const std::string& pTrecho, int pDesde = 0) {
    const auto& vTodas = Mensagens();
    for (std::size_t i = static_cast<std::size_t>(std::max(pDesde, 0)); i < vTodas.size(); ++i) {
      if (vTodas[i].find(pTrecho) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  bool Recebeu(const std::string& pTrecho) { return Indice(pTrecho) >= 0; }
  bool Aguarda(const std::string& pTrecho, std::chrono::milliseconds pPrazo) {
    return test::Aguarda([&] { return Recebeu(pTrecho); }, pPrazo);
  }
  // All messages, one per line, for a failure's message.
  std::string Todas() {
    std::string vTexto;
    for (const std::string& vMensagem : Mensagens()) vTexto += vMensagem + "\n";
    return vTexto;
  }

 private:
  TTempDir vDir;
  std::string vCaminho;
  int vSocket = -1;
  std::vector<std::string> vMensagens;
};

}  // namespace quenarde::test
