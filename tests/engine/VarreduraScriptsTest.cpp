// No script of an integrated row stays in FILA/: a deletion that fails is reported once and the
// sweep deletes it later, together with what a crash or a lost acknowledgement left behind.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/EngineFixture.h"
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/VarreduraScripts.h>

namespace quenarde::test {
namespace {

// Makes a file immutable (chattr +i) while it lives: not even root can delete it.
class TImutavel {
 public:
  explicit TImutavel(std::string pCaminho) : vCaminho(std::move(pCaminho)) { vOk = Marca(true); }
  ~TImutavel() {
    if (vOk) Marca(false);
  }
  bool Ok() const { return vOk; }

 private:
  bool Marca(bool pImutavel) {
    const int vArquivo = ::open(vCaminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (vArquivo < 0) return false;
    int vFlags = 0;
    bool vFeito = ::ioctl(vArquivo, FS_IOC_GETFLAGS, &vFlags) == 0;
    if (vFeito) {
      vFlags = pImutavel ? (vFlags | FS_IMMUTABLE_FL) : (vFlags & ~FS_IMMUTABLE_FL);
      vFeito = ::ioctl(vArquivo, FS_IOC_SETFLAGS, &vFlags) == 0;
    }
    ::close(vArquivo);
    return vFeito;
  }

  std::string vCaminho;
  bool vOk = false;
};

class VarreduraScriptsTest : public EngineTest {
 protected:
  VarreduraScriptsTest() { Par("01", "CX1"); }

  int Cliente(int pCodigo) {
    return Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')",
                     {{"C", "I", std::to_string(pCodigo)}});
  }
  std::string Pasta() { return vInstalacao.Pasta() + "/FILA/"; }
  int Varre() { return VarreScriptsIntegrados(*vConexao, Pasta()); }
};

// An integrated row's script that cannot be deleted (immutable) is reported once, with its path
// and reason, on the direct and on the background deletion alike; the sweep deletes it once it
// can, and deletes nothing else.
TEST_F(VarreduraScriptsTest, ExclusaoQueFalhaViraUmAlertaEAVarreduraApagaDepois) {
  for (const bool vMantida : {false, true}) {
    SCOPED_TRACE(vMantida ? "conexão mantida" : "conexão própria");
    const int vId = Cliente(vMantida ? 2 : 1);
    std::optional<TImutavel> vImutavel(std::in_place, vInstalacao.ArquivoFila(vId));
    if (!vImutavel->Ok()) GTEST_SKIP() << "chattr +i is not available here (needs root, ext4)";
    if (vMantida) {
      TConexaoFila vConexaoFila;
      TThreadFila vThread(vConexaoFila, 50);
      vThread.Execute();
      vConexaoFila.AguardaExclusoes();
    } else {
      Passagem();
    }
    ASSERT_EQ(Status(vId), 1);
    EXPECT_TRUE(TemScript(vId));
    const std::string vAlerta = "Não foi possível apagar o script " + vInstalacao.ArquivoFila(vId) +
                                " do registro integrado: Operation not permitted.";
    EXPECT_EQ(Ocorrencias(vAlerta), 1) << Log();
    EXPECT_EQ(Ocorrencias("ALERTA : [TVarreduraScripts"), vMantida ? 2 : 1);

    EXPECT_EQ(Varre(), 0);  // still immutable: tried again, not reported again
    EXPECT_EQ(Ocorrencias(vAlerta), 1);
    vImutavel.reset();
    EXPECT_EQ(Varre(), 1);
    EXPECT_FALSE(TemScript(vId));
  }
}

// What the sweep deletes: the scripts of rows integrated (STATUS 1) only. A pending, failed or
// synchronised row keeps its file, and so does a file without a row (a producer may write it
// before committing the row) or any other name.
TEST_F(VarreduraScriptsTest, VarreduraApagaSoScriptsDeRegistrosIntegrados) {
  auto Linha = [&](int pId, int pStatus) {
    Executa("INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (" +
            std::to_string(pId) + ", '09', 'CX9', " + std::to_string(pStatus) + ")");
    vInstalacao.GravaScript(pId, "[]");
  };
  Linha(10, 1);
  Linha(-11, 1);
  Linha(12, 0);
  Linha(13, 2);
  Linha(14, 3);
  vInstalacao.GravaScript(15, "[]");  // no row (yet)
  std::filesystem::create_directory(Pasta() + "16.json");
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (16, '09', 'CX9', 1)");
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) VALUES (17, '09', 'CX9', 1)");
  std::ofstream(Pasta() + "017.json") << "[]";
  std::ofstream(Pasta() + "17.json.tmp") << "[]";

  EXPECT_EQ(Varre(), 2);
  EXPECT_FALSE(TemScript(10));
  EXPECT_FALSE(TemScript(-11));
  for (const int vId : {12, 13, 14, 15}) EXPECT_TRUE(TemScript(vId)) << vId;
  EXPECT_TRUE(std::filesystem::is_directory(Pasta() + "16.json"));
  EXPECT_TRUE(FileExists(Pasta() + "017.json"));
  EXPECT_TRUE(FileExists(Pasta() + "17.json.tmp"));

  // A missing queue folder is no fault and is not created.
  std::filesystem::remove_all(Pasta());
  EXPECT_EQ(Varre(), 0);
  EXPECT_FALSE(std::filesystem::exists(Pasta()));
}

}  // namespace
}  // namespace quenarde::test
