#include <gtest/gtest.h>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

// Statements of this attachment that Firebird holds prepared, apart from the counting one.
int PreparadosDaConexao(TConnection& pConexao) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
      "AND MON$SQL_TEXT NOT CONTAINING 'MON$STATEMENTS'");
  vQry.Open();
  return vQry.Fields(0).AsInteger();
}

void InsereCliente(TConnection& pConexao, int pCodigo) {
  TQuery vQry(pConexao);
  vQry.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
  vQry.ParamByName("CODIGO").AsInteger(pCodigo);
  vQry.ParamByName("NOME").AsString("Cliente " + std::to_string(pCodigo));
  vQry.ExecSQL();
}

TEST(StatementCacheTest, SemCacheOComandoELiberadoComAQuery) {
  test::TTempDatabase vBanco;
  auto vConexao = vBanco.Connect();
  InsereCliente(*vConexao, 1);
  EXPECT_EQ(PreparadosDaConexao(*vConexao), 0);
}

TEST(StatementCacheTest, ComCacheOMesmoTextoReaproveitaOComandoPreparado) {
  test::TTempDatabase vBanco;
  auto vConexao = vBanco.Connect();
  vConexao->SetStatementCache(2);
  vConexao->StartTransaction();
  for (int i = 1; i <= 5; ++i) InsereCliente(*vConexao, i);
  vConexao->Commit();
  EXPECT_EQ(PreparadosDaConexao(*vConexao), 1);  // one statement for the five queries

  TQuery vConta(*vConexao);
  vConta.SetSQL("SELECT COUNT(*) FROM CLIENTE");
  vConta.Open();
  EXPECT_EQ(vConta.Fields(0).AsInteger(), 5);
  vConta.Close();

  // Beyond the limit the oldest kept statement is freed; turning the cache off frees the rest.
  for (const char* vTexto :
       {"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE", "SELECT 3 FROM RDB$DATABASE"}) {
    TQuery vQry(*vConexao);
    vQry.SetSQL(vTexto);
    vQry.Open();
  }
  EXPECT_EQ(PreparadosDaConexao(*vConexao), 3);  // two kept plus vConta's own
  vConexao->SetStatementCache(0);
  EXPECT_EQ(PreparadosDaConexao(*vConexao), 1);
}

TEST(StatementCacheTest, SavepointsRepetidosDesfazemSoOUltimoTrecho) {
  test::TTempDatabase vBanco;
  auto vConexao = vBanco.Connect();
  vConexao->StartTransaction();
  for (int i = 1; i <= 3; ++i) {
    vConexao->Savepoint("SP_TESTE");
    InsereCliente(*vConexao, i);
    if (i == 2) {
      vConexao->RollbackToSavepoint("SP_TESTE");
    }
    vConexao->ReleaseSavepoint("SP_TESTE");
  }
  vConexao->Commit();
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT LIST(CODIGO) FROM (SELECT CODIGO FROM CLIENTE ORDER BY CODIGO)");
  vQry.Open();
  EXPECT_EQ(vQry.Fields(0).AsString(), "1,3");
}

// The parameter check holds for a statement taken back from the cache too: an unnamed marker
// never runs unbound.
TEST(StatementCacheTest, ComandoRecusadoPelaVerificacaoFalhaTambemVindoDoCache) {
  test::TTempDatabase vBanco;
  auto vConexao = vBanco.Connect();
  vConexao->SetStatementCache(4);
  InsereCliente(*vConexao, 1);
  for (int vVez = 1; vVez <= 3; ++vVez) {
    TQuery vQry(*vConexao);
    vQry.SetSQL("UPDATE CLIENTE SET NOME = ? WHERE CODIGO = 1");
    EXPECT_THROW(vQry.ExecSQL(), EDatabaseError) << vVez;
    EXPECT_THROW(vQry.ExecSQL(), EDatabaseError) << vVez;  // same query, again
  }
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT NOME FROM CLIENTE");
  vQry.Open();
  EXPECT_EQ(vQry.Fields(0).AsString(), "Cliente 1");
}

}  // namespace
}  // namespace quenarde
