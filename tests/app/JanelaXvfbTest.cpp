// Smoke test of the real window: the built program under Xvfb, seen and closed from outside as an
// X client (xwininfo, and libxcb loaded at run time for the screenshot and the close request).

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::TInstalacaoPrograma;
using test::TProcesso;
using test::TTempDatabase;

// Splits PATH on ':' and tests each folder for pNome, falling back to "/usr/bin:/bin" when PATH is
// unset. For "/a:/b", the first pass finds ':' at 2 and tests "/a/pNome", with vInicio then 3. The
// second pass finds no ':', so vFim becomes 5, it tests "/b/pNome", and vInicio 6 ends the loop. A
// trailing ':' gives one empty folder, tested as "/pNome".
bool ProgramaNoPath(const std::string& pNome) {
  const char* vPath = std::getenv("PATH");
  std::string vPastas = vPath != nullptr ? vPath : "/usr/bin:/bin";
  for (std::size_t vInicio = 0; vInicio <= vPastas.size();) {
    // On the last folder find returns npos, and min clamps it to the size, so substr takes the
    // rest of the string.
    const std::size_t vFim = std::min(vPastas.find(':', vInicio), vPastas.size());
    if (std::filesystem::exists(vPastas.substr(vInicio, vFim - vInicio) + "/" + pNome)) return true;
    vInicio = vFim + 1;
  }
  return false;
}

// The few libxcb calls the test needs, resolved at run time (the test binary does not link X).
class TXcb {
 public:
  // Any symbol that dlsym cannot find clears vOk through Resolve. The display is only connected
  // when every symbol was found, and vOk then also needs a connection without error.
  explicit TXcb(const std::string& pDisplay) {
    vBiblioteca = dlopen("libxcb.so.1", RTLD_NOW);
    if (vBiblioteca == nullptr) return;
    Resolve(connect, "xcb_connect");
    Resolve(disconnect, "xcb_disconnect");
    Resolve(has_error, "xcb_connection_has_error");
    Resolve(intern_atom, "xcb_intern_atom");
    Resolve(intern_atom_reply, "xcb_intern_atom_reply");
    Resolve(send_event, "xcb_send_event");
    Resolve(flush, "xcb_flush");
    Resolve(get_image, "xcb_get_image");
    Resolve(get_image_reply, "xcb_get_image_reply");
    Resolve(get_image_data, "xcb_get_image_data");
    Resolve(get_image_data_length, "xcb_get_image_data_length");
    // Calling connect is guarded because, with a symbol missing, it could be a null pointer.
    if (vOk) vConexao = connect(pDisplay.c_str(), nullptr);
    vOk = vOk && vConexao != nullptr && has_error(vConexao) == 0;
  }
  // The disconnect comes before dlclose, because disconnect's code lives in the loaded library.
  ~TXcb() {
    if (vConexao != nullptr) disconnect(vConexao);
    if (vBiblioteca != nullptr) dlclose(vBiblioteca);
  }
  bool Ok() const { return vOk; }
  const std::string& UltimoErro() const { return vUltimoErro; }

  // Asks for a Z-pixmap of the whole window from (0,0), with every plane. The result counts only
  // when the reply holds at least 4 bytes per pixel, the layout Format_RGB32 reads. Otherwise it
  // returns a null image, with vUltimoErro saying why.
  QImage Captura(xcb_window_t pJanela, int pLargura, int pAltura) {
    xcb_generic_error_t* vErro = nullptr;
    xcb_get_image_reply_t* vResposta = get_image_reply(
        vConexao,
        get_image(vConexao, XCB_IMAGE_FORMAT_Z_PIXMAP, pJanela, 0, 0,
                  static_cast<uint16_t>(pLargura), static_cast<uint16_t>(pAltura), ~0u),
        &vErro);
    if (vResposta == nullptr) {
      vUltimoErro = vErro != nullptr ? "X error " + std::to_string(vErro->error_code) : "no reply";
      // libxcb hands both the reply and the error over for the caller to free with free, and
      // free(nullptr) does nothing.
      std::free(vErro);
      return {};
    }
    QImage vImagem;
    // For the 246x100 window the test expects, the reply must hold at least 246*100*4 = 98400
    // bytes.
    if (get_image_data_length(vResposta) >= pLargura * pAltura * 4) {
      // The QImage only wraps the reply's bytes, so copy() detaches it before the reply is freed
      // below.
      vImagem = QImage(get_image_data(vResposta), pLargura, pAltura, QImage::Format_RGB32).copy();
    } else {
      vUltimoErro = "depth " + std::to_string(vResposta->depth) + ", " +
                    std::to_string(get_image_data_length(vResposta)) + " bytes";
    }
    std::free(vResposta);
    return vImagem;
  }

  // What a window manager sends when the user clicks the close button.
  void PedeFechamento(xcb_window_t pJanela) {
    // Builds a 32-bit-format client message with type WM_PROTOCOLS, WM_DELETE_WINDOW in data32[0]
    // and a timestamp in data32[1], then sends it to the window.
    const xcb_atom_t vProtocolos = Atomo("WM_PROTOCOLS");
    const xcb_atom_t vApagar = Atomo("WM_DELETE_WINDOW");
    xcb_client_message_event_t vEvento{};
    vEvento.response_type = XCB_CLIENT_MESSAGE;
    vEvento.format = 32;
    vEvento.window = pJanela;
    vEvento.type = vProtocolos;
    vEvento.data.data32[0] = vApagar;
    vEvento.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // is the program under test.
    send_event(vConexao, 0, pJanela, XCB_EVENT_MASK_NO_EVENT,
               reinterpret_cast<const char*>(&vEvento));
    // xcb only buffers requests, so without the flush the event might never leave before the test
    // waits for the exit.
    flush(vConexao);
  }

 private:
  // F is deduced from the member's function type, so each pointer gets the exact signature from
  // the xcb headers. Because of the &&, one missing symbol leaves vOk false for good.
  template <class F>
  void Resolve(F*& pFuncao, const char* pNome) {
    pFuncao = reinterpret_cast<F*>(dlsym(vBiblioteca, pNome));
    vOk = vOk && pFuncao != nullptr;
  }
  // With only_if_exists set to 0, the server creates the atom when it is missing. A null reply
  // yields XCB_ATOM_NONE.
  xcb_atom_t Atomo(const char* pNome) {
    xcb_intern_atom_reply_t* vResposta = intern_atom_reply(
        vConexao, intern_atom(vConexao, 0, static_cast<uint16_t>(std::strlen(pNome)), pNome),
        nullptr);
    const xcb_atom_t vAtomo = vResposta != nullptr ? vResposta->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(vResposta);
    return vAtomo;
  }

  void* vBiblioteca = nullptr;
  std::string vUltimoErro;
  bool vOk = true;
  xcb_connection_t* vConexao = nullptr;
  // decltype of the header declarations keeps every call type-checked, though nothing is linked
  // against libxcb.
  decltype(xcb_connect)* connect = nullptr;
  decltype(xcb_disconnect)* disconnect = nullptr;
  decltype(xcb_connection_has_error)* has_error = nullptr;
  decltype(xcb_intern_atom)* intern_atom = nullptr;
  decltype(xcb_intern_atom_reply)* intern_atom_reply = nullptr;
  decltype(xcb_send_event)* send_event = nullptr;
  decltype(xcb_flush)* flush = nullptr;
  decltype(xcb_get_image)* get_image = nullptr;
  decltype(xcb_get_image_reply)* get_image_reply = nullptr;
  decltype(xcb_get_image_data)* get_image_data = nullptr;
  decltype(xcb_get_image_data_length)* get_image_data_length = nullptr;
};

// Window id and size, as parsed from xwininfo's text.
struct TInfoJanela {
  xcb_window_t Id = 0;
  int Largura = 0;
  int Altura = 0;
};

// Runs xwininfo for the window named Quenarde and parses its output file. It yields nullopt while
// the window is absent (nonzero exit) or not yet viewable, and also when any of the three fields
// does not match. Each regex takes the first match in the text.
std::optional<TInfoJanela> ProcuraJanela(const TInstalacaoPrograma& pPasta,
                                         const std::string& pDisplay) {
  const std::string vSaida = pPasta.Arquivo("xwininfo.txt");
  const std::string vComando =
      "xwininfo -display " + pDisplay + " -name Quenarde > " + vSaida + " 2>/dev/null";
  if (std::system(vComando.c_str()) != 0) return std::nullopt;
  const std::string vTexto = test::LeArquivo(vSaida);
  if (vTexto.find("IsViewable") == std::string::npos) return std::nullopt;  // not mapped yet
  std::smatch vId, vLargura, vAltura;
  if (!std::regex_search(vTexto, vId, std::regex("Window id: (0x[0-9a-f]+)")) ||
      !std::regex_search(vTexto, vLargura, std::regex("Width: ([0-9]+)")) ||
      !std::regex_search(vTexto, vAltura, std::regex("Height: ([0-9]+)"))) {
    return std::nullopt;
  }
  // Base 16 in stoul accepts the "0x" prefix kept in the captured id.
  return TInfoJanela{static_cast<xcb_window_t>(std::stoul(vId[1], nullptr, 16)),
                     std::stoi(vLargura[1]), std::stoi(vAltura[1])};
}

// With one pending queue row, this test starts the program on its own Xvfb display. It waits for
// its window, checks the size, saves a screenshot, and then asks the window to close as a window
// manager would; the program must exit with 0.
TEST(JanelaXvfb, AbreComTituloETamanhoEFecharEncerraOProcesso) {
  if (!ProgramaNoPath("Xvfb") || !ProgramaNoPath("xwininfo")) {
    GTEST_SKIP() << "Xvfb/xwininfo missing (scripts/install-deps.sh installs them)";
  }
  TTempDatabase vBanco;
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS) "
      "VALUES (1, 1, '001', 'CX01', 0)");
  TInstalacaoPrograma vInstalacao("qnd_xvfb");
  vInstalacao.ApontaPara(vBanco);

  // Depth 24 here goes with Captura's check of 4 bytes per pixel.
  test::TServidorXvfb vServidorX(vInstalacao.Pasta(), "1280x1024x24");
  ASSERT_FALSE(vServidorX.Display().empty()) << vServidorX.Erros();
  const std::string vDisplay = vServidorX.Display();

  // QT_QPA_PLATFORM=xcb makes Qt draw through X, so the window lands on this Xvfb display.
  TProcesso vPrograma(
      vInstalacao.Executavel(), {},
      {{"DISPLAY", vDisplay}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", "xcb"}},
      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  std::optional<TInfoJanela> vJanela;
  ASSERT_TRUE(test::Aguarda(
      [&] {
        vJanela = ProcuraJanela(vInstalacao, vDisplay);
        // A program that died will never show its window: stop waiting.
        return vJanela.has_value() || vPrograma.Espera(0ms).has_value();
      },
      60s))  // the first start of Qt on a loaded machine can be slow
      << test::LeArquivo(vInstalacao.Arquivo("err"));
  // An empty vJanela here means the wait ended on the exit check, so Espera(0ms) holds a value and
  // dereferencing it is valid.
  ASSERT_TRUE(vJanela.has_value())
      << "exit " << *vPrograma.Espera(0ms) << ": " << test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_EQ(vJanela->Largura, 246);
  EXPECT_EQ(vJanela->Altura, 100);

  TXcb vX(vDisplay);
  if (!vX.Ok()) GTEST_SKIP() << "libxcb.so.1 not loadable: cannot take the screenshot or close";
  // The first count shows "1"; give the window a moment to paint it.
  std::this_thread::sleep_for(500ms);
  const QImage vImagem = vX.Captura(vJanela->Id, vJanela->Largura, vJanela->Altura);
  ASSERT_FALSE(vImagem.isNull()) << vX.UltimoErro();
  // The folder is created first, since the save does not create folders.
  std::filesystem::create_directories(QUENARDE_BINARY_DIR "/test-artifacts");
  EXPECT_TRUE(vImagem.save(QUENARDE_BINARY_DIR "/test-artifacts/quenarde-janela.png"));

  vX.PedeFechamento(vJanela->Id);
  // The close request alone has to end the process, with code 0, within 30 s.
  EXPECT_EQ(vPrograma.Espera(30s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
}

// SIGTERM (a logout, a user unit's stop) closes the window as its close button does, while a
// backlog drains: no library's handler takes it (every thread blocks it), the program ends with 0,
// and nothing committed keeps its script.
TEST(JanelaXvfb, SigtermFechaAJanelaComoOBotaoDeFechar) {
  if (!ProgramaNoPath("Xvfb") || !ProgramaNoPath("xwininfo")) {
    GTEST_SKIP() << "Xvfb/xwininfo missing (scripts/install-deps.sh installs them)";
  }
  // 3000 rows keep the drain running when the signal arrives.
  constexpr int Linhas = 3000;
  TTempDatabase vBanco;
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  // One EXECUTE BLOCK inserts every row on the server, without 3000 separate statements.
  vBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(Linhas) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA) VALUES (:I, :I, '001', 'CX01', 'I', 0, 'CLIENTE'); I = I + 1; END END");
  TInstalacaoPrograma vInstalacao("qnd_xvfb_sigterm");
  vInstalacao.ApontaPara(vBanco);
  // Each row gets a script FILA/<id>.json that inserts CLIENTE row <id>.
  for (int vId = 1; vId <= Linhas; ++vId) {
    test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vId) + ".json"),
                       "[{\"nome\":\"SQLMORVANEOFFLINE\",\"tipo\":\"S\",\"valor\":\"INSERT INTO "
                       "CLIENTE (CODIGO, NOME) VALUES (" +
                           std::to_string(vId) + ", 'x')\"}]");
  }
  // Counts the entries in FILA. The error_code form makes a missing or unreadable folder end the
  // count, instead of throwing.
  auto Scripts = [&vInstalacao] {
    int vTotal = 0;
    std::error_code vErro;
    for (std::filesystem::directory_iterator vItem(vInstalacao.Arquivo("FILA"), vErro), vFim;
         !vErro && vItem != vFim; vItem.increment(vErro)) {
      ++vTotal;
    }
    return vTotal;
  };

  test::TServidorXvfb vServidorX(vInstalacao.Pasta(), "1280x1024x24");
  ASSERT_FALSE(vServidorX.Display().empty()) << vServidorX.Erros();
  TProcesso vPrograma(vInstalacao.Executavel(), {},
                      {{"DISPLAY", vServidorX.Display()},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"QT_QPA_PLATFORM", "xcb"}},
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  // Fewer scripts than Linhas means the drain has removed at least one. The wait also stops if the
  // program has exited.
  ASSERT_TRUE(
      test::Aguarda([&] { return Scripts() < Linhas || vPrograma.Espera(0ms).has_value(); }, 120s))
      << test::LeArquivo(vInstalacao.Arquivo("err"));
  std::string vDetalhe;
  EXPECT_TRUE(test::TodasAsThreadsBloqueiamSinaisDeFim(vPrograma.Pid(), vDetalhe)) << vDetalhe;
  // The thread check comes before the signal, so it looks at the program while it is still
  // draining.
  vPrograma.Sinal(SIGTERM);
  EXPECT_EQ(vPrograma.Espera(30s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
  const std::string vLog = vInstalacao.Log();
  EXPECT_NE(vLog.find("Sinal SIGTERM recebido: a janela"), std::string::npos) << vLog;
  EXPECT_NE(vLog.find("**** Log finalizado ****"), std::string::npos);
  auto vConexao = vBanco.Connect();
  TQuery vQry(*vConexao);
  vQry.SetSQL(
      "SELECT (SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0), (SELECT COUNT(*) FROM "
      "CLIENTE), (SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1) FROM RDB$DATABASE");
  vQry.Open();
  const int vPendentes = vQry.Fields(0).AsInteger();
  // Each applied row must be marked done: the count of CLIENTE rows equals the count of STATUS =
  // 1.
  EXPECT_EQ(vQry.Fields(1).AsInteger(), vQry.Fields(2).AsInteger());
  vQry.Close();
  // Scripts left must match the pending rows one for one.
  EXPECT_EQ(Scripts(), vPendentes);
}

}  // namespace
}  // namespace quenarde
