// A fault of the machine is not a fault of the row: the queue folder gone or unreadable, the
// database's disk full. The pass stops with every row still pending, the fault shows in the log
// once however many passes meet it, and once it is mended every row is applied exactly once.

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <quenarde/db/FirebirdApi.h>

#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* InsereCliente = "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')";

// The calling thread without the capabilities that let root read any file: it then meets file
// modes as any account does. Threads it starts meanwhile inherit that. Restored on destruction.
class TSemLeituraPrivilegiada {
 public:
  TSemLeituraPrivilegiada() {
    vOk = syscall(SYS_capget, &vCabecalho, vOriginal) == 0;
    if (!vOk) return;
    __user_cap_data_struct vReduzido[2] = {vOriginal[0], vOriginal[1]};
    vReduzido[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    vOk = syscall(SYS_capset, &vCabecalho, vReduzido) == 0;
  }
  ~TSemLeituraPrivilegiada() {
    if (vOk) syscall(SYS_capset, &vCabecalho, vOriginal);
  }
  bool Ok() const { return vOk; }

 private:
  __user_cap_header_struct vCabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct vOriginal[2]{};
  bool vOk = false;
};

class FalhaDaMaquinaTest : public EngineTest {
 protected:
  FalhaDaMaquinaTest() { Par("01", "CX1"); }

  std::vector<int> Clientes(int pQuantidade) {
    std::vector<int> vIds;
    for (int i = 1; i <= pQuantidade; ++i) {
      vIds.push_back(Enfileira("CLIENTE", InsereCliente, {{"C", "I", std::to_string(i)}}));
    }
    return vIds;
  }
  std::string Fila() { return vInstalacao.Pasta() + "/FILA"; }
  int Pendentes() { return Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"); }
  int ComFalha() { return Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 3"); }
};

// The queue folder moved away, replaced by a file, or unreadable: no row fails, nothing is
// created in its place, one ALERTA over several passes; back in place, every row is applied once.
TEST_F(FalhaDaMaquinaTest, PastaDaFilaAusenteOuIlegivelDeixaOsRegistrosPendentes) {
  const struct {
    const char* Nome;
    void (*Estraga)(const std::string& pFila);
    void (*Conserta)(const std::string& pFila);
    bool SemPrivilegio;
  } vCasos[] = {
      {"movida", [](const std::string& f) { fs::rename(f, f + ".fora"); },
       [](const std::string& f) { fs::rename(f + ".fora", f); }, false},
      {"trocada por um arquivo",
       [](const std::string& f) {
         fs::rename(f, f + ".fora");
         std::ofstream(f) << "x";
       },
       [](const std::string& f) {
         fs::remove(f);
         fs::rename(f + ".fora", f);
       },
       false},
      {"ilegível", [](const std::string& f) { fs::permissions(f, fs::perms::none); },
       [](const std::string& f) { fs::permissions(f, fs::perms(0755)); }, true},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Nome);
    TAvisosRepetidos::get().Limpa();
    Clientes(3);
    vCaso.Estraga(Fila());
    const fs::file_type vTipoEstragado = fs::symlink_status(Fila()).type();
    const std::size_t vInicio = Log().size();
    for (int vPassagem = 0; vPassagem < 3; ++vPassagem) {
      std::optional<TSemLeituraPrivilegiada> vSemPrivilegio;
      if (vCaso.SemPrivilegio) {
        vSemPrivilegio.emplace();
        if (!vSemPrivilegio->Ok()) GTEST_SKIP() << "cannot drop this thread's capabilities";
      }
      const TResultadoPassagem vResultado = Passagem();
      EXPECT_TRUE(vResultado.FalhaDaMaquina) << vResultado.MensagemFalha;
      EXPECT_FALSE(vResultado.FalhaCritica);
      EXPECT_EQ(vResultado.Integrados + vResultado.Falhados, 0);
    }
    EXPECT_EQ(Pendentes(), 3);
    EXPECT_EQ(ComFalha(), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), 0);
    EXPECT_EQ(fs::symlink_status(Fila()).type(), vTipoEstragado) << "nothing made in its place";
    const std::string vDoCaso = Log().substr(vInicio);
    std::size_t vAlertas = 0;
    for (std::size_t p = vDoCaso.find("ALERTA"); p != std::string::npos;
         p = vDoCaso.find("ALERTA", p + 1)) {
      ++vAlertas;
    }
    EXPECT_EQ(vAlertas, 1u) << vDoCaso;
    EXPECT_NE(vDoCaso.find("Falha do ambiente, não dos registros (pasta): A pasta da fila " +
                           Fila() + "/"),
              std::string::npos)
        << vDoCaso;

    vCaso.Conserta(Fila());
    EXPECT_EQ(Passagem().Integrados, 3);
    EXPECT_EQ(Pendentes(), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 3);
    EXPECT_NE(Log().substr(vInicio).find("A falha do ambiente (pasta) terminou"),
              std::string::npos);
    Executa("DELETE FROM CLIENTE");
  }
}

// A database made read-only (or one the engine may not write) is the machine's fault too: the
// rows wait, one ALERTA, nothing fails; writable again, they are applied once.
TEST_F(FalhaDaMaquinaTest, BancoSomenteLeituraDeixaOsRegistrosPendentes) {
  if (std::system("command -v gfix >/dev/null 2>&1") != 0) GTEST_SKIP() << "gfix not installed";
  Clientes(2);
  // gfix needs the database to itself: the fixture's attachment goes while it runs.
  const auto Modo = [&](const std::string& pModo) {
    vConexao.reset();
    const int vCodigo = std::system(("gfix -mode " + pModo + " '" + vBanco.Path() + "'").c_str());
    vConexao = vBanco.Connect();
    return vCodigo;
  };
  ASSERT_EQ(Modo("read_only"), 0);
  const std::size_t vInicio = Log().size();
  for (int vPassagem = 0; vPassagem < 2; ++vPassagem) {
    const TResultadoPassagem vResultado = Passagem();
    EXPECT_TRUE(vResultado.FalhaDaMaquina) << vResultado.MensagemFalha;
    EXPECT_EQ(vResultado.Falhados, 0);
  }
  EXPECT_EQ(Pendentes(), 2);
  const std::string vLog = Log().substr(vInicio);
  EXPECT_EQ(vLog.find("ALERTA"), vLog.rfind("ALERTA")) << vLog;
  EXPECT_NE(vLog.find("Falha do ambiente, não dos registros (banco): "), std::string::npos) << vLog;

  ASSERT_EQ(Modo("read_write"), 0);
  EXPECT_EQ(Passagem().Integrados, 2);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 2);
}

// A script file refused by its own mode, in a readable folder, is the row's fault as before.
TEST_F(FalhaDaMaquinaTest, ScriptIlegivelNumaPastaLegivelFalhaSoOSeuRegistro) {
  const std::vector<int> vIds = Clientes(2);
  fs::permissions(vInstalacao.ArquivoFila(vIds[0]), fs::perms::none);
  TSemLeituraPrivilegiada vSemPrivilegio;
  if (!vSemPrivilegio.Ok()) GTEST_SKIP() << "cannot drop this thread's capabilities";
  const TResultadoPassagem vResultado = Passagem();
  EXPECT_FALSE(vResultado.FalhaDaMaquina);
  EXPECT_EQ(Status(vIds[0]), 3);
  EXPECT_NE(MsgErro(vIds[0]).find("Permission denied"), std::string::npos) << MsgErro(vIds[0]);
  EXPECT_EQ(Status(vIds[1]), 1);
}

// A file system of a few megabytes, mounted for the test (root only).
class TSistemaDeArquivosPequeno {
 public:
  explicit TSistemaDeArquivosPequeno(const std::string& pTamanho) : vPasta("qnd-tmpfs") {
    vMontado = ::mount("tmpfs", vPasta.Path().c_str(), "tmpfs", 0,
                       ("size=" + pTamanho + ",mode=0755").c_str()) == 0;
  }
  ~TSistemaDeArquivosPequeno() {
    if (vMontado) ::umount2(vPasta.Path().c_str(), MNT_DETACH);
  }
  bool Montado() const { return vMontado; }
  const std::string& Pasta() const { return vPasta.Path(); }
  // Fills what is left with a file, then frees pLivre bytes of it.
  void Enche(std::uintmax_t pLivre) {
    {
      std::ofstream vEnchimento(Pasta() + "/enchimento", std::ios::binary);
      const std::string vBloco(1 << 16, 'x');
      while (vEnchimento.write(vBloco.data(), vBloco.size())) {
      }
    }
    std::error_code vErro;
    const std::uintmax_t vTamanho = fs::file_size(Pasta() + "/enchimento", vErro);
    fs::resize_file(Pasta() + "/enchimento", vTamanho > pLivre ? vTamanho - pLivre : 0, vErro);
  }
  void Esvazia() { fs::remove(Pasta() + "/enchimento"); }

 private:
  TTempDir vPasta;
  bool vMontado = false;
};

// The database's disk fills up while a batch runs: no row fails, the batch is undone and its rows
// wait; once there is room again every row is applied exactly once.
TEST(FalhaDaMaquinaDiscoTest, DiscoCheioDoBancoDeixaOsRegistrosPendentes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system";
  TSistemaDeArquivosPequeno vDisco("48m");
  if (!vDisco.Montado()) GTEST_SKIP() << "cannot mount a tmpfs here";
  LogDoTeste();
  RegistraClassesFila();
  TAvisosRepetidos::get().Limpa();
  const std::uintmax_t vInicioLog = TamanhoDoLog();
  // The engine's lock files stay off the disk that fills, as a store's are in the runtime folder:
  // the engine is loaded before TMPDIR points there.
  fbdetail::Master();
  const char* vTmpAntes = std::getenv("TMPDIR");
  const std::string vTmp = vTmpAntes != nullptr ? vTmpAntes : "";
  ::setenv("TMPDIR", vDisco.Pasta().c_str(), 1);
  std::optional<TTempDatabase> vBanco(std::in_place);
  if (vTmp.empty()) {
    ::unsetenv("TMPDIR");
  } else {
    ::setenv("TMPDIR", vTmp.c_str(), 1);
  }
  {
    TInstalacao vInstalacao(*vBanco);
    auto vConexao = vBanco->Connect();
    vConexao->ExecuteDirect("CREATE TABLE ANEXO (ID INTEGER NOT NULL PRIMARY KEY, DADOS BLOB)");
    vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('01', 'CX1')");
    constexpr int Linhas = 40;
    const std::string vDados(256 * 1024, 'd');
    for (int i = 1; i <= Linhas; ++i) {
      vInstalacao.Enfileira("01", "CX1", "ANEXO",
                            "INSERT INTO ANEXO (ID, DADOS) VALUES (:ID, :DADOS)",
                            {{"ID", "I", std::to_string(i)}, {"DADOS", "B", vDados}});
    }
    auto Conta = [&](const std::string& pSQL) {
      TQuery vQry(*vConexao);
      vQry.SetSQL(pSQL);
      vQry.Open();
      return vQry.Fields(0).AsInteger();
    };
    vDisco.Enche(1 << 20);

    for (int vPassagem = 0; vPassagem < 2; ++vPassagem) {
      TThreadFila vThread;
      vThread.Execute();
      EXPECT_TRUE(vThread.Resultado().FalhaDaMaquina) << vThread.Resultado().MensagemFalha;
      EXPECT_EQ(vThread.Resultado().Falhados, 0);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"), Linhas);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ANEXO"), 0);
    const std::string vLog = LogDesde(vInicioLog);
    EXPECT_EQ(vLog.find("ALERTA"), vLog.rfind("ALERTA")) << vLog;
    EXPECT_NE(vLog.find("Falha do ambiente, não dos registros (banco): "), std::string::npos)
        << vLog;

    vDisco.Esvazia();
    TThreadFila vThread;
    vThread.Execute();
    EXPECT_EQ(vThread.Resultado().Integrados, Linhas) << vThread.Resultado().MensagemFalha;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ANEXO"), Linhas);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1"), 0);
  }
  vBanco.reset();
}

}  // namespace
}  // namespace quenarde::test
