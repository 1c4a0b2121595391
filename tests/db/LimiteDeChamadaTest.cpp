// Calls to the database are bounded and watched: a call past its limit is cancelled, and the
// engine's identity of a database file tells a file replaced under the same name.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "StoreFixture.h"
#include <quenarde/db/CallWatch.h>
#include <quenarde/db/DatabaseError.h>

namespace quenarde::test {
namespace {

using namespace std::chrono_literals;

class LimiteDeChamadaTest : public StoreFixture {};

// A lock held by another transaction: with the "wait" isolation the update would wait for ever.
TEST_F(LimiteDeChamadaTest, ChamadaAlemDoLimiteECanceladaEAConexaoSegueUsavel) {
  vConn->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'a')");
  auto vDono = vDb->Connect();
  vDono->StartTransaction();
  vDono->ExecuteDirect("UPDATE CLIENTE SET NOME = 'b' WHERE CODIGO = 1");

  vConn->SetCallTimeout(1s);
  EXPECT_EQ(vConn->CallTimeout(), 1s);
  vConn->StartTransaction();
  const auto vInicio = std::chrono::steady_clock::now();
  auto vEspera = std::async(std::launch::async, [&] {
    vConn->ExecuteDirect("UPDATE CLIENTE SET NOME = 'c' WHERE CODIGO = 1");
  });
  // While it waits, the watcher's view shows the call in progress.
  bool vViuEmCurso = false;
  while (vEspera.wait_for(50ms) == std::future_status::timeout) {
    const TDatabaseCalls vChamadas = DatabaseCalls();
    vViuEmCurso = vViuEmCurso || (vChamadas.InProgress >= 1 && vChamadas.OldestStart.has_value());
    ASSERT_LT(std::chrono::steady_clock::now() - vInicio, 30s) << "the wait was never cancelled";
  }
  try {
    vEspera.get();
    FAIL() << "the update did not fail";
  } catch (const EFirebirdError& E) {
    EXPECT_NE(std::string(E.what()).find("cancel"), std::string::npos) << E.what();
  }
  EXPECT_TRUE(vViuEmCurso);
  EXPECT_GE(std::chrono::steady_clock::now() - vInicio, 1s);
  EXPECT_EQ(DatabaseCalls().InProgress, 0);

  // The cancel ended that call only: the transaction rolls back and the next calls work.
  vConn->Rollback();
  vDono->Rollback();
  vConn->ExecuteDirect("UPDATE CLIENTE SET NOME = 'd' WHERE CODIGO = 1");
  EXPECT_EQ(Scalar("SELECT NOME FROM CLIENTE"), "d");
  const TDatabaseCalls vDepois = DatabaseCalls();
  ASSERT_TRUE(vDepois.LastAnswer.has_value());
  EXPECT_GT(*vDepois.LastAnswer, vInicio);
  EXPECT_FALSE(vDepois.Stuck);
}

// The engine keeps the file it has open, and attaches by the same name reach that file even
// after it was replaced: only the path's own identity shows the change.
TEST(IdentidadeDoBanco, IdentidadeDoArquivoMostraUmBancoSubstituido) {
  namespace fs = std::filesystem;
  TTempDatabase vBanco;
  const std::string vAntigo = vBanco.Path() + ".antigo";
  {
    auto vConexao = vBanco.Connect();
    const std::string vId = vConexao->DatabaseFileId();
    EXPECT_FALSE(vId.empty());
    EXPECT_EQ(vId, LocalDatabaseFileId(vBanco.Path()));
    EXPECT_EQ(vBanco.Connect()->DatabaseFileId(), vId);

    fs::rename(vBanco.Path(), vAntigo);
    fs::copy_file(vAntigo, vBanco.Path());
    EXPECT_NE(LocalDatabaseFileId(vBanco.Path()), vId);
    EXPECT_EQ(vBanco.Connect()->DatabaseFileId(), vId) << "a new attach reached the new file";
    EXPECT_EQ(LocalDatabaseFileId(vAntigo), vId);
    EXPECT_EQ(LocalDatabaseFileId(vBanco.Path() + ".nao-existe"), "");
  }
  fs::rename(vAntigo, vBanco.Path());  // the original back for the clean-up
}

TEST(BancoLocal, NomesDeBancoLocalEDeServidor) {
  const struct {
    const char* Nome;
    bool Local;
  } vCasos[] = {
      {"/var/lib/quenarde/loja.fdb", true},
      {"/pasta:com/dois-pontos.fdb", true},
      {"loja", true},  // an alias of databases.conf, opened by the embedded engine
      {"127.0.0.1:/var/lib/loja.fdb", false},
      {"servidor/3051:/var/lib/loja.fdb", false},
      {"localhost:loja", false},
      {"inet://servidor/loja", false},
  };
  for (const auto& vCaso : vCasos)
    EXPECT_EQ(IsLocalDatabase(vCaso.Nome), vCaso.Local) << vCaso.Nome;
}

}  // namespace
}  // namespace quenarde::test
