#include <quenarde/admin/LeituraSenha.h>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace quenarde::admin {

namespace {

std::string SemQuebra(std::string pLinha) {
  if (!pLinha.empty() && pLinha.back() == '\r') pLinha.pop_back();
  return pLinha;
}

// The terminal's settings, given back on every way out.
class TEcoDesligado {
 public:
  explicit TEcoDesligado(int pTerminal) : vTerminal(pTerminal) {
    vLigado = ::tcgetattr(vTerminal, &vOriginal) == 0;
    if (!vLigado) return;
    termios vSemEco = vOriginal;
    vSemEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    vSemEco.c_lflag |= ECHONL;
    ::tcsetattr(vTerminal, TCSAFLUSH, &vSemEco);
  }
  ~TEcoDesligado() {
    if (vLigado) ::tcsetattr(vTerminal, TCSAFLUSH, &vOriginal);
  }
  TEcoDesligado(const TEcoDesligado&) = delete;
  TEcoDesligado& operator=(const TEcoDesligado&) = delete;

 private:
  int vTerminal;
  termios vOriginal{};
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
    (void)::write(vTerminal, pPergunta.data(), pPergunta.size());
    char c = 0;
    while (::read(vTerminal, &c, 1) == 1 && c != '\n') vLinha += c;
  }
  ::close(vTerminal);
  return SemQuebra(vLinha);
}

}  // namespace quenarde::admin
