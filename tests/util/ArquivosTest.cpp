// Files, archives, resources and the default printer.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Resources.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using UClassFuncoes::TFuncoes;

// Reads a whole file as bytes; a missing file gives an empty string.
std::string Le(const std::string& pCaminho) {
  std::ifstream vIn(pCaminho, std::ios::binary);
  std::stringstream s;
  s << vIn.rdbuf();
  return s.str();
}

// Writes a zip (or, for the refusal of other formats, a tar) whose entries
// are given as they are, hostile ones included.
class TZip {
 public:
  // pTar picks the pax restricted tar format instead of zip; the output file is opened at once.
  explicit TZip(const std::string& pCaminho, bool pTar = false) : vZip(archive_write_new()) {
    if (pTar) {
      archive_write_set_format_pax_restricted(vZip);
    } else {
      archive_write_set_format_zip(vZip);
    }
    archive_write_open_filename(vZip, pCaminho.c_str());
  }
  ~TZip() { archive_write_free(vZip); }
  TZip& Arquivo(const std::string& pNome, const std::string& pConteudo) {
    archive_entry* e = Entrada(pNome, AE_IFREG, 0644);
    // The size goes into the entry before its header is written.
    archive_entry_set_size(e, static_cast<la_int64_t>(pConteudo.size()));
    archive_write_header(vZip, e);
    archive_write_data(vZip, pConteudo.data(), pConteudo.size());
    archive_entry_free(e);
    return *this;
  }
  TZip& Link(const std::string& pNome, const std::string& pAlvo) {
    // Links carry only their target text and no data.
    archive_entry* e = Entrada(pNome, AE_IFLNK, 0777);
    archive_entry_set_symlink(e, pAlvo.c_str());
    archive_write_header(vZip, e);
    archive_entry_free(e);
    return *this;
  }
  TZip& Fifo(const std::string& pNome) {
    archive_entry* e = Entrada(pNome, AE_IFIFO, 0644);
    archive_write_header(vZip, e);
    archive_entry_free(e);
    return *this;
  }
  void Fecha() { archive_write_close(vZip); }

 private:
  // Returns a new entry the caller frees after writing its header.
  static archive_entry* Entrada(const std::string& pNome, unsigned pTipo, int pModo) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, pNome.c_str());
    archive_entry_set_filetype(e, pTipo);
    archive_entry_set_perm(e, pModo);
    return e;
  }
  archive* vZip;
};

TEST(ShellUnzip, EntradasQueSairiamDoDestinoNaoSaoGravadas) {
  const test::TTempDir vTemp;
  const std::string vDestino = vTemp.File("destino/sub");
  const std::string vZip = vTemp.File("hostil.zip");
  const std::string vAbsoluto = vTemp.File("absoluto.txt");
  fs::create_directories(vDestino);
  fs::create_directories(vTemp.File("fora"));
  // A link leaving the destination is already on disk, so an entry under "atalho/" would land
  // outside if written through it.
  fs::create_directory_symlink(vTemp.File("fora"), vDestino + "/atalho");  // already on disk
  TZip(vZip)
      .Arquivo("bom/dentro.txt", "ok")
      .Arquivo("../fora1.txt", "x")
      .Arquivo("a/../../../fora2.txt", "x")
      .Arquivo(vAbsoluto, "x")
      .Link("sai", "../../fora")
      .Link("sai-abs", vTemp.File("fora"))
      .Link("fica", "bom/dentro.txt")
      .Arquivo("atalho/pelo-link.txt", "x")
      .Fecha();

  // False means some entries were refused while the acceptable ones were still extracted.
  EXPECT_FALSE(TFuncoes::ShellUnzip(vZip, vDestino, "")) << "algo foi recusado";

  EXPECT_EQ(Le(vDestino + "/bom/dentro.txt"), "ok");
  // A link whose target stays inside is kept as a link with its text unchanged.
  EXPECT_EQ(fs::read_symlink(vDestino + "/fica"), "bom/dentro.txt");
  // The escaping files appear at neither level that the ".." could reach.
  for (const char* vFora : {"fora1.txt", "destino/fora1.txt", "fora2.txt", "destino/fora2.txt"}) {
    EXPECT_FALSE(fs::exists(vTemp.File(vFora))) << vFora;
  }
  EXPECT_FALSE(fs::exists(vAbsoluto));
  // The absolute name is not re-rooted under the destination either.
  EXPECT_FALSE(fs::exists(vDestino + vAbsoluto));
  EXPECT_FALSE(fs::is_symlink(vDestino + "/sai"));
  EXPECT_FALSE(fs::is_symlink(vDestino + "/sai-abs"));
  EXPECT_TRUE(fs::is_empty(vTemp.File("fora"))) << "nada escrito através de um link";
}

TEST(ShellUnzip, FiltroEscolheArquivosPeloNome) {
  const test::TTempDir vTemp;
  const std::string vZip = vTemp.File("notas.zip");
  TZip(vZip)
      .Arquivo("a.xml", "1")
      .Arquivo("b.txt", "2")
      .Arquivo("mes/c.XML", "3")
      .Arquivo("mes/d.xml", "4")
      .Fecha();
  const std::string vDestino = vTemp.File("saida");
  // With a filter, skipping names that do not match is not a refusal, so the result is true.
  EXPECT_TRUE(TFuncoes::ShellUnzip(vZip, vDestino, "*.xml"));
  EXPECT_EQ(Le(vDestino + "/a.xml"), "1");
  EXPECT_EQ(Le(vDestino + "/mes/d.xml"), "4");
  EXPECT_EQ(Le(vDestino + "/mes/c.XML"), "3") << "o filtro ignora maiúsculas, como no Windows";
  EXPECT_FALSE(fs::exists(vDestino + "/b.txt"));

  const std::string vTudo = vTemp.File("tudo");
  EXPECT_TRUE(TFuncoes::ShellUnzip(vZip, vTudo, ""));
  EXPECT_EQ(Le(vTudo + "/b.txt"), "2");
  // A missing archive yields false.
  EXPECT_FALSE(TFuncoes::ShellUnzip(vTemp.File("nao-existe.zip"), vTudo, ""));
}

TEST(ShellUnzip, LigacaoValeResolvidaContraODisco) {
  const test::TTempDir vTemp;
  const std::string vDestino = vTemp.File("destino");
  fs::create_directories(vDestino);
  fs::create_directories(vTemp.File("fora"));
  std::ofstream(vTemp.File("fora/segredo")) << "s";
  fs::create_directory_symlink("../fora", vDestino + "/atalho");  // already on disk
  const std::string vZip = vTemp.File("ligacoes.zip");
  TZip(vZip)
      .Arquivo("bom.txt", "ok")
      .Link("x", ".")
      .Link("y", "x/..")            // text alone: inside; on disk: the parent
      .Link("z", "atalho/segredo")  // through a link that leaves
      .Link("n", "novo/..")         // ".." after descending
      .Link("sub/irma", "../bom.txt")
      .Link("pelo-x", "x/bom.txt")
      .Fecha();
  // Links are judged against the disk: "x" to "." is kept, but "y" reaches the parent through it
  // and is refused.
  EXPECT_FALSE(TFuncoes::ShellUnzip(vZip, vDestino, ""));
  EXPECT_EQ(fs::read_symlink(vDestino + "/x"), ".");
  // A link in a subfolder resolves from its own folder: sub/../bom.txt stays inside.
  EXPECT_EQ(Le(vDestino + "/sub/irma"), "ok");
  EXPECT_EQ(Le(vDestino + "/pelo-x"), "ok");
  for (const char* vRecusada : {"y", "z", "n"}) {
    EXPECT_FALSE(fs::is_symlink(vDestino + "/" + vRecusada)) << vRecusada;
  }
}

TEST(ShellUnzip, SoZip) {
  // A tar can carry devices and pipes (a zip cannot): refused as a whole.
  const test::TTempDir vTemp;
  const std::string vTar = vTemp.File("pacote.zip");  // the name does not matter
  TZip(vTar, true).Arquivo("a.txt", "1").Fifo("cano").Fecha();
  EXPECT_FALSE(TFuncoes::ShellUnzip(vTar, vTemp.File("de-tar"), ""));
  // Not even the ordinary a.txt is extracted; the whole archive is refused.
  EXPECT_EQ(TFuncoes::ListarArquivos(vTemp.File("de-tar"), true)->Count(), 0);
}

TEST(ShellUnzip, DestinoAlcancadoPorPastaLigada) {
  const test::TTempDir vTemp;
  fs::create_directories(vTemp.File("real"));
  fs::create_directory_symlink(vTemp.File("real"), vTemp.File("via"));
  const std::string vZip = vTemp.File("a.zip");
  TZip(vZip).Arquivo("pasta/a.txt", "1").Link("l", "pasta/a.txt").Fecha();
  // A destination reached through a linked folder given by the caller is accepted; only links from
  // the archive are judged.
  EXPECT_TRUE(TFuncoes::ShellUnzip(vZip, vTemp.File("via/destino"), ""));
  EXPECT_EQ(Le(vTemp.File("real/destino/pasta/a.txt")), "1");
  EXPECT_EQ(Le(vTemp.File("real/destino/l")), "1");
}

TEST(Pastas, ListarDeletarEValidarVazio) {
  const test::TTempDir vTemp;
  const std::string d = vTemp.File("pasta");
  Util::Funcoes::TFuncoes& f = Util::Funcoes::TFuncoes::get();
  EXPECT_TRUE(f.ValidaDiretorioVazio(d)) << "pasta que não existe";
  fs::create_directories(d + "/sub/neta");
  EXPECT_FALSE(f.ValidaDiretorioVazio(d)) << "só uma subpasta";
  EXPECT_TRUE(f.ValidaDiretorioVazio(d + "/sub/neta"));
  for (const char* n : {"b.txt", ".oculto", "a.txt", "sub/dentro.txt"}) std::ofstream(d + "/" + n);

  const auto vSoArquivos = TFuncoes::ListarArquivos(d, false);
  // Files only, sorted by name with the hidden file first, each followed by CRLF; subfolders and
  // their contents are left out.
  EXPECT_EQ(vSoArquivos->Text(), d + "/.oculto\r\n" + d + "/a.txt\r\n" + d + "/b.txt\r\n");
  // A trailing slash gives the same paths without a doubled slash.
  const auto vComPastas = TFuncoes::ListarArquivos(d + "/", true);
  EXPECT_EQ(vComPastas->Count(), 4);
  // After .oculto, a.txt and b.txt, the subfolder comes fourth.
  EXPECT_EQ(vComPastas->IndexOf(d + "/sub"), 3) << "subpastas listadas, não percorridas";
  EXPECT_EQ(TFuncoes::ListarArquivos(vTemp.File("nada"), true)->Count(), 0);

  TFuncoes::DeletaTodosArquivosNoDiretorio(d);
  // Only the subfolder remains.
  EXPECT_EQ(TFuncoes::ListarArquivos(d, true)->Count(), 1);
  EXPECT_TRUE(fs::exists(d + "/sub/dentro.txt")) << "subpastas ficam intactas";
}

TEST(Pastas, CriaPastaAoLadoDoExecutavel) {
  const test::TTempDir vTemp;
  OverrideExeDir(vTemp.Path());
  // Called twice: an existing folder is not an error.
  TFuncoes::CriaPastaNoFilePath("FILA");
  TFuncoes::CriaPastaNoFilePath("FILA");
  OverrideExeDir("");
  EXPECT_TRUE(fs::is_directory(vTemp.File("FILA")));
}

TEST(ExtraiRecurso, GravaUmaVezEDepoisRespeitaOArquivo) {
  const test::TTempDir vTemp;
  const TResource* vLeiame = FindResource("TEXT", "LEIAME");
  ASSERT_NE(vLeiame, nullptr);
  // The resource is found ignoring case ("leiame" for "LEIAME") and written in full on the first
  // call.
  TFuncoes::ExtraiRecurso("leiame", "LEIAME.txt", UClassFuncoes::tpTXT, vTemp.Path());
  EXPECT_EQ(Le(vTemp.File("LEIAME.txt")), std::string(vLeiame->Data));
  std::ofstream(vTemp.File("LEIAME.txt")) << "editado";
  // A later call leaves an existing file as it is, edits included.
  TFuncoes::ExtraiRecurso("LEIAME", "LEIAME.txt", UClassFuncoes::tpTXT, vTemp.Path());
  EXPECT_EQ(Le(vTemp.File("LEIAME.txt")), "editado");

  OverrideExeDir(vTemp.Path());
  // An empty folder means the program folder, hence the override.
  TFuncoes::ExtraiRecurso("LEIAME", "copia", UClassFuncoes::tpTXT, "");
  OverrideExeDir("");
  EXPECT_TRUE(fs::exists(vTemp.File("copia")));

  // Under tpEXE the lookup fails because the resource is under TEXT, and no file is created.
  EXPECT_THROW(TFuncoes::ExtraiRecurso("LEIAME", "x.exe", UClassFuncoes::tpEXE, vTemp.Path()),
               Exception)
      << "o tipo faz parte da busca";
  EXPECT_FALSE(fs::exists(vTemp.File("x.exe")));
}

TEST(ExtraiRecurso, NuncaDeixaArquivoPelaMetadeNemEscreveAtravesDeLigacao) {
  const test::TTempDir vTemp;
  const TResource* vLeiame = FindResource("TEXT", "LEIAME");
  ASSERT_NE(vLeiame, nullptr);
  ASSERT_GT(vLeiame->Data.size(), 16u);
  // A write cut short (file size limit) in a child: nothing may stay behind.
  const pid_t vFilho = ::fork();
  if (vFilho == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 16 bytes is less than the resource, checked above, so the write must fail partway.
    const rlimit vLimite{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &vLimite);
    try {
      // Exit 0 means ExtraiRecurso raised Exception; exit 1 means it returned normally despite the
      // cut.
      TFuncoes::ExtraiRecurso("LEIAME", "LEIAME.txt", UClassFuncoes::tpTXT, vTemp.Path());
    } catch (const Exception&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int vEstado = 0;
  ASSERT_EQ(::waitpid(vFilho, &vEstado, 0), vFilho);
  EXPECT_TRUE(WIFEXITED(vEstado) && WEXITSTATUS(vEstado) == 0) << "a falha foi informada";
  EXPECT_TRUE(fs::is_empty(vTemp.Path())) << "nem arquivo cortado nem temporário";
  TFuncoes::ExtraiRecurso("LEIAME", "LEIAME.txt", UClassFuncoes::tpTXT, vTemp.Path());
  EXPECT_EQ(Le(vTemp.File("LEIAME.txt")), std::string(vLeiame->Data));

  fs::create_directories(vTemp.File("fora"));
  // A dangling link under the target name: extraction must replace the link, not create its
  // target.
  fs::create_symlink(vTemp.File("fora/alvo"), vTemp.File("ligado.txt"));  // dangling
  TFuncoes::ExtraiRecurso("LEIAME", "ligado.txt", UClassFuncoes::tpTXT, vTemp.Path());
  EXPECT_FALSE(fs::exists(vTemp.File("fora/alvo")));
  EXPECT_FALSE(fs::is_symlink(vTemp.File("ligado.txt")));
  EXPECT_EQ(Le(vTemp.File("ligado.txt")), std::string(vLeiame->Data));
}

TEST(ImpressoraPadraoDisponivel, SemImpressoraMostraOAvisoComOMotivo) {
  const test::TTempDir vHome;
  // No scheduler to ask: a port nobody listens on, no default from the environment.
  const test::TVariavel a("CUPS_SERVER", "127.0.0.1:1"), b("HOME", vHome.Path().c_str()),
      c("PRINTER", nullptr), d("LPDEST", nullptr);
  test::TPresenterScope vCaixas;
  // With false the check fails without showing a box.
  EXPECT_FALSE(TFuncoes::ImpressoraPadraoDisponivel(false, UClassFuncoes::tDirNFe));
  EXPECT_TRUE(vCaixas->Boxes.empty());
  EXPECT_FALSE(TFuncoes::ImpressoraPadraoDisponivel(true, UClassFuncoes::tDirNFCe));
  EXPECT_FALSE(TFuncoes::ImpressoraPadraoDisponivel(true, UClassFuncoes::tDirCTe));
  ASSERT_EQ(vCaixas->Boxes.size(), 2u);
  EXPECT_EQ(vCaixas->Boxes[0].Type, TMsgDlgType::mtWarning);
  // The text names the document kind of the folder type: NFC-e for tDirNFCe.
  EXPECT_EQ(vCaixas->Boxes[0].Text,
            "Não foi possível acessar a impressora padrão necessária para   \rprosseguir com a "
            "emissão/impressão da NFC-e.      \r\r"
            "A impressora padrão não está disponível no computador.\r\r"
            "Antes de continuar, verifique os seguintes itens:              \r\r"
            "- Se há uma impressora padrão instalada.                       \r"
            "- Se há permissão do usuário para usar a impressora.           \r"
            "- Se a impressora está corretamente conectada e configurada.   \r\r"
            "Defina uma outra impressora como padrão e saia do sistema para \r"
            "validar a mudança.                                             ");
  // tDirCTe gives an empty name in the same place.
  EXPECT_NE(vCaixas->Boxes[1].Text.find("emissão/impressão da .      \r\r"), std::string::npos);
}

// A scheduler that only listens: it keeps the bytes of every request CUPS
// sends and answers each with "404", so a test sees which printer was asked.
class TAgendadorQueSoOuve {
 public:
  TAgendadorQueSoOuve() {
    // The address is zeroed, so port 0 lets the system pick a free port, read back with
    // getsockname.
    vSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in vEndereco{};
    vEndereco.sin_family = AF_INET;
    vEndereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t vTamanho = sizeof vEndereco;
    if (::bind(vSocket, reinterpret_cast<sockaddr*>(&vEndereco), sizeof vEndereco) != 0 ||
        ::listen(vSocket, 8) != 0 ||
        ::getsockname(vSocket, reinterpret_cast<sockaddr*>(&vEndereco), &vTamanho) != 0) {
      // Recorded as a failure while construction goes on.
      ADD_FAILURE() << "sem porta para o agendador falso";
    }
    vPorta = ntohs(vEndereco.sin_port);
    // The thread starts last, once vSocket and vPorta are set.
    vThread = std::thread([this] { Atende(); });
  }
  ~TAgendadorQueSoOuve() {
    // The accept loop checks vFim between its 50 ms polls, so join returns soon after.
    vFim = true;
    vThread.join();
    ::close(vSocket);
  }
  std::string Endereco() const { return "127.0.0.1:" + std::to_string(vPorta); }
  std::string Recebido() {
    std::lock_guard vTrava(vMutex);
    return vRecebido;
  }

 private:
  // Serves one client at a time: reads until the client is quiet for 300 ms or closes, then
  // answers 404 and closes. While the collected request contains "100-continue" and not "HTTP/1.1
  // 100", each read is followed by a 100 Continue reply so the client goes on sending its body.
  void Atende() {
    while (!vFim) {
      pollfd vEspera{vSocket, POLLIN, 0};
      if (::poll(&vEspera, 1, 50) <= 0) continue;
      const int vCliente = ::accept4(vSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (vCliente < 0) continue;
      std::string vPedido;
      char vBloco[4096];
      pollfd vLeitura{vCliente, POLLIN, 0};
      while (::poll(&vLeitura, 1, 300) > 0) {
        const ssize_t n = ::read(vCliente, vBloco, sizeof vBloco);
        if (n <= 0) break;
        vPedido.append(vBloco, static_cast<size_t>(n));
        if (vPedido.find("100-continue") != std::string::npos &&
            vPedido.find("HTTP/1.1 100") == std::string::npos) {
          const std::string vContinue = "HTTP/1.1 100 Continue\r\n\r\n";
          (void)!::write(vCliente, vContinue.data(), vContinue.size());
        }
      }
      const std::string vResposta =
          "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)!::write(vCliente, vResposta.data(), vResposta.size());
      ::close(vCliente);
      // Appended under the mutex because Recebido reads it from the test thread.
      std::lock_guard vTrava(vMutex);
      vRecebido += vPedido;
    }
  }

  int vSocket = -1;
  int vPorta = 0;
  std::atomic<bool> vFim{false};
  std::mutex vMutex;
  std::string vRecebido;
  std::thread vThread;
};

TEST(ImpressoraPadraoDisponivel, PadraoDoProprioUsuarioEOPerguntado) {
  TAgendadorQueSoOuve vAgendador;
  const test::TTempDir vHome;
  fs::create_directories(vHome.File(".cups"));
  // lpoptions in the home's .cups folder names the user's own default printer.
  std::ofstream(vHome.File(".cups/lpoptions")) << "Default impressora-do-usuario\n";
  const std::string vServidor = vAgendador.Endereco();
  const test::TVariavel a("CUPS_SERVER", vServidor.c_str()), b("HOME", vHome.Path().c_str()),
      c("PRINTER", nullptr), d("LPDEST", nullptr);
  // A thread of its own: CUPS keeps its settings (server, home) per thread.
  std::thread([] {
    EXPECT_FALSE(TFuncoes::ImpressoraPadraoDisponivel(false, UClassFuncoes::tDirNFe));
  }).join();
  // The printer name showing up in a request to the fake scheduler proves the user's default was
  // the one asked about.
  EXPECT_NE(vAgendador.Recebido().find("impressora-do-usuario"), std::string::npos)
      << vAgendador.Recebido().size() << " bytes recebidos";
}

}  // namespace
}  // namespace quenarde
