/*
 * Runs a private Firebird server for one test through firebird-server.sh, with its state in a
 * temporary folder. The constructor starts it and reads the script's output as host, a space, then
 * password. Congela and Descongela signal the pid in server.pid. The destructor resumes the server
 * before stopping it, so a frozen server still stops.
 */
#pragma once

// A private Firebird server for one test, for faults the server the other tests share must not
// see: restarted, frozen.

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace quenarde::test {

class TServidorProprio {
 public:
  TServidorProprio() : vEstado("quenarde-servidor") {
    const std::string vSaida = Executa("start");
    const auto vEspaco = vSaida.find(' ');
    vHost = vSaida.substr(0, vEspaco);
    // Without a space the whole output is the host and the password is empty; trailing newlines
    // and spaces are trimmed.
    vSenha = vEspaco == std::string::npos ? "" : vSaida.substr(vEspaco + 1);
    while (!vSenha.empty() && (vSenha.back() == '\n' || vSenha.back() == ' ')) vSenha.pop_back();
  }
  ~TServidorProprio() {
    Descongela();
    Executa("stop");
  }
  TServidorProprio(const TServidorProprio&) = delete;
  TServidorProprio& operator=(const TServidorProprio&) = delete;

  void Reinicia() { Executa("restart"); }
  // SIGSTOP / SIGCONT: a server that keeps its connections open and answers nothing.
  void Congela() { Sinal(SIGSTOP); }
  void Descongela() { Sinal(SIGCONT); }
  const std::string& Host() const { return vHost; }
  const std::string& Senha() const { return vSenha; }

 private:
  void Sinal(int pSinal) {
    std::ifstream vArquivo(vEstado.File("server.pid"));
    long vPid = 0;
    // A missing server.pid, or one without a positive number, sends no signal.
    if (vArquivo >> vPid && vPid > 0) ::kill(static_cast<pid_t>(vPid), pSinal);
  }
  std::string Executa(const std::string& pComando) {
    const std::string vLinha = std::string(QUENARDE_FIXTURES_DIR) +
                               "/../../scripts/firebird-server.sh " + pComando + " " +
                               vEstado.Path();
    std::string vSaida;
    // If popen fails the output stays empty, which the constructor turns into an empty host.
    if (FILE* vCanal = ::popen(vLinha.c_str(), "r")) {
      char vBuffer[256];
      while (std::fgets(vBuffer, sizeof vBuffer, vCanal)) vSaida += vBuffer;
      ::pclose(vCanal);
    }
    return vSaida;
  }

  TTempDir vEstado;
  std::string vHost, vSenha;
};

}  // namespace quenarde::test
