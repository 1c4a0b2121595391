// Network probes against a small HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include <quenarde/platform/Paths.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

// Answers GET /<code> with that status code; remembers the last request.
class TServidorHttp {
 public:
  // Port zero, left by the value-initialised address, lets the system pick a free loopback port,
  // which getsockname then reads back. Any failing step throws, so no thread is started on a
  // socket that is not listening.
  TServidorHttp() {
    vSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(vSocket, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(vSocket, 8) != 0 ||
        ::getsockname(vSocket, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    vPorta = ntohs(a.sin_port);
    // The accept loop starts only after bind, listen and vPorta are set, so Url and Porta are
    // usable as soon as the constructor returns.
    vThread = std::thread([this] { Atende(); });
  }
  // The stop flag alone cannot wake a blocked accept; shutting down and closing the listening
  // socket makes accept fail, Atende returns, and join can finish.
  ~TServidorHttp() {
    vParar = true;
    ::shutdown(vSocket, SHUT_RDWR);
    ::close(vSocket);
    vThread.join();
  }
  std::string Url(const std::string& pCaminho) const {
    return "http://127.0.0.1:" + std::to_string(vPorta) + pCaminho;
  }
  int Porta() const { return vPorta; }
  std::string UltimoPedido() const {
    std::lock_guard l(vMutex);
    return vUltimo;
  }

 private:
  // Handles one connection at a time and reads it with a single recv of at most 4096 bytes. It
  // stores those bytes as the last request, replies, and closes the connection.
  void Atende() {
    while (!vParar) {
      const int c = ::accept(vSocket, nullptr, nullptr);
      if (c < 0) return;
      char vBuffer[4096];
      const ssize_t n = ::recv(c, vBuffer, sizeof vBuffer, 0);
      // A failed or empty recv stores an empty request instead of using a negative length.
      const std::string vPedido(vBuffer, n > 0 ? static_cast<size_t>(n) : 0);
      {
        std::lock_guard l(vMutex);
        vUltimo = vPedido;
      }
      // The status is the three characters after the first "/", so "GET /302 HTTP/1.1" answers
      // 302; a request with no "/" gets 500. Every reply also carries Location /200 and the
      // two-byte body "ok".
      const size_t vBarra = vPedido.find('/');
      const std::string vCodigo =
          vBarra == std::string::npos ? "500" : vPedido.substr(vBarra + 1, 3);
      const std::string vResposta = "HTTP/1.1 " + vCodigo +
                                    " X\r\nLocation: /200\r\nContent-Length: 2\r\n"
                                    "Connection: close\r\n\r\nok";
      (void)!::send(c, vResposta.data(), vResposta.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int vSocket = -1;
  int vPorta = 0;
  // Atomic because the destructor writes it on the test thread while Atende reads it on the server
  // thread.
  std::atomic<bool> vParar{false};
  // Mutable so the const UltimoPedido can lock it; it guards vUltimo, which the server thread
  // writes.
  mutable std::mutex vMutex;
  std::string vUltimo;
  std::thread vThread;
};

// A port nobody listens on: bound, then closed.
int PortaFechada() {
  // Binds to port zero to get a free loopback port, then closes the socket, so nothing listens
  // there and a connection to it is expected to be refused.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), n);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

// Per the table, VerificaConectividade accepts 200 and 300 but not 302, ValidaLink accepts 200 and
// 302 but not 300, and both reject 404 and 500.
TEST(SondasDeRede, CodigosAceitosPorCadaRotina) {
  TServidorHttp vServidor;
  struct {
    const char* Caminho;
    bool Conectividade;  // 200 or 300
    bool Link;           // 200 or 302
  } const vCasos[] = {
      {"/200", true, true},   {"/300", true, false},  {"/302", false, true},
      {"/404", false, false}, {"/500", false, false},
  };
  for (const auto& c : vCasos) {
    EXPECT_EQ(Util::Funcoes::TFuncoes::get().VerificaConectividade(vServidor.Url(c.Caminho)),
              c.Conectividade)
        << c.Caminho;
    EXPECT_EQ(UClassFuncoes::TFuncoes::ValidaLink(vServidor.Url(c.Caminho)), c.Link) << c.Caminho;
  }
  // Only the last request is kept, so these header checks see the final probe of the loop,
  // ValidaLink on "/500".
  EXPECT_NE(vServidor.UltimoPedido().find("User-Agent: InetURL:/1.0"), std::string::npos);
  EXPECT_NE(vServidor.UltimoPedido().find("no-cache"), std::string::npos);
}

TEST(SondasDeRede, ValidaLinkPoeHttpApenasQuandoFalta) {
  TServidorHttp vServidor;
  const std::string vSemEsquema = "127.0.0.1:" + std::to_string(vServidor.Porta()) + "/200";
  EXPECT_TRUE(UClassFuncoes::TFuncoes::ValidaLink(vSemEsquema));
  EXPECT_TRUE(UClassFuncoes::TFuncoes::ValidaLink("HTTP://" + vSemEsquema));
}

// A refused connection yields false from both routines rather than an exception.
TEST(SondasDeRede, ConexaoRecusadaEhFalso) {
  const std::string vUrl = "http://127.0.0.1:" + std::to_string(PortaFechada()) + "/200";
  EXPECT_FALSE(Util::Funcoes::TFuncoes::get().VerificaConectividade(vUrl));
  EXPECT_FALSE(UClassFuncoes::TFuncoes::ValidaLink(vUrl));
}

// OverrideExeDir makes the program read caminho.ini from the temporary folder; the file uses CRLF
// line ends under a [QUENARDE] section.
TEST(SondasDeRede, VerificaConexaoInternetUsaOSiteDoCaminhoIni) {
  TServidorHttp vServidor;
  const test::TTempDir vPasta;
  OverrideExeDir(vPasta.Path());
  std::ofstream(vPasta.File("caminho.ini"))
      << "[QUENARDE]\r\nSiteTesteInternet=" << vServidor.Url("/404") << "\r\n";
  // Any HTTP reply counts as being online, even a 404.
  EXPECT_TRUE(Util::Funcoes::TFuncoes::get().VerificaConexaoInternet()) << "qualquer resposta";
  // Shows the request went to the configured site and not elsewhere.
  EXPECT_NE(vServidor.UltimoPedido().find("GET /404"), std::string::npos);
  std::ofstream(vPasta.File("caminho.ini"))
      << "[QUENARDE]\r\nSiteTesteInternet=http://127.0.0.1:" << PortaFechada() << "/\r\n";
  EXPECT_FALSE(Util::Funcoes::TFuncoes::get().VerificaConexaoInternet());
  // Clears the override so later tests do not read the temporary folder.
  OverrideExeDir("");
}

// dict, gopher and ftp all point at the test server's port, so any connection attempt would be
// recorded.
TEST(SondasDeRede, SoHttpEHttps) {
  TServidorHttp vServidor;
  const test::TTempDir vPasta;
  const std::string vArquivo = vPasta.File("pagina.html");
  std::ofstream(vArquivo) << "ok";
  const std::string vPorta = std::to_string(vServidor.Porta());
  const std::string vUrls[] = {"file://" + vArquivo, "dict://127.0.0.1:" + vPorta + "/d:x",
                               "gopher://127.0.0.1:" + vPorta + "/1x",
                               "ftp://127.0.0.1:" + vPorta + "/"};
  OverrideExeDir(vPasta.Path());
  for (const std::string& vUrl : vUrls) {
    std::ofstream(vPasta.File("caminho.ini"))
        << "[QUENARDE]\r\nSiteTesteInternet=" << vUrl << "\r\n";
    EXPECT_FALSE(Util::Funcoes::TFuncoes::get().VerificaConexaoInternet()) << vUrl;
    EXPECT_FALSE(Util::Funcoes::TFuncoes::get().VerificaConectividade(vUrl)) << vUrl;
  }
  OverrideExeDir("");
  // An empty last request means neither routine opened a connection for any of the non-HTTP
  // schemes.
  EXPECT_EQ(vServidor.UltimoPedido(), "") << "nenhuma conexão com outro esquema";
}

}  // namespace
}  // namespace quenarde
