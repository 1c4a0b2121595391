#include <quenarde/admin/LeituraSenha.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace quenarde::admin {

namespace {

std::string SemQuebra(std::string pLinha) {
  if (!pLinha.empty() && pLinha.back() == '\r') pLinha.pop_back();
  return pLinha;
}

// What a signal handler needs to give the terminal its echo back (set before the handlers are
// installed, read only by them).
int gTerminal = -1;
termios gOriginal{};
constexpr int Sinais[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gAnteriores[std::size(Sinais)];

// Ctrl-C (or any signal that ends the process) at the prompt: the echo comes back, then the
// signal does what it did before.
extern "C" void DevolveOEco(int pSinal) {
  ::tcsetattr(gTerminal, TCSAFLUSH, &gOriginal);
  for (std::size_t i = 0; i < std::size(Sinais); ++i) {
    if (Sinais[i] == pSinal) ::sigaction(pSinal, &gAnteriores[i], nullptr);
  }
  ::raise(pSinal);  // delivered once the handler returns
}

// The terminal's settings, given back on every way out, a signal included.
class TEcoDesligado {
 public:
  explicit TEcoDesligado(int pTerminal) : vTerminal(pTerminal) {
    vLigado = ::tcgetattr(vTerminal, &gOriginal) == 0;
    if (!vLigado) return;
    gTerminal = vTerminal;
    struct sigaction vAcao {};
    vAcao.sa_handler = DevolveOEco;
    sigemptyset(&vAcao.sa_mask);
    for (std::size_t i = 0; i < std::size(Sinais); ++i) {
      ::sigaction(Sinais[i], &vAcao, &gAnteriores[i]);
    }
    termios vSemEco = gOriginal;
    vSemEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    vSemEco.c_lflag |= ECHONL;
    ::tcsetattr(vTerminal, TCSAFLUSH, &vSemEco);
  }
  ~TEcoDesligado() {
    if (!vLigado) return;
    ::tcsetattr(vTerminal, TCSAFLUSH, &gOriginal);
    for (std::size_t i = 0; i < std::size(Sinais); ++i) {
      ::sigaction(Sinais[i], &gAnteriores[i], nullptr);
    }
  }
  TEcoDesligado(const TEcoDesligado&) = delete;
  TEcoDesligado& operator=(const TEcoDesligado&) = delete;

 private:
  int vTerminal;
  bool vLigado = false;
};

}  // namespace

std::string LeLinhaDaEntrada() {
  std::string vLinha;
  std::getline(std::cin, vLinha);
  return SemQuebra(vLinha);
}

std::optional<std::string> PerguntaNoTerminal(const std::string& pPergunta) {
  const int vTerminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (vTerminal < 0) return std::nullopt;
  std::string vLinha;
  {
    const TEcoDesligado vSemEco(vTerminal);
    if (::write(vTerminal, pPergunta.data(), pPergunta.size()) < 0) {
      // A prompt that does not reach the terminal still reads the answer.
    }
    char c = 0;
    while (::read(vTerminal, &c, 1) == 1 && c != '\n') vLinha += c;
  }
  ::close(vTerminal);
  return SemQuebra(vLinha);
}

}  // namespace quenarde::admin
