/*
 * Checks TFilaintegofflineDAO against a real temporary database. It covers inserts with and
 * without a generated key, status updates one row at a time and in bulk, the rule that the engine
 * only moves rows out of pending, and listing with a row limit. The database is made once for the
 * whole suite. Each test opens its own connection, empties FILAINTEGOFFLINE and builds a DAO on
 * that connection, so no test depends on another's rows or order.
 */
#include <gtest/gtest.h>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {
namespace {

class FilaDAOTest : public ::testing::Test {
 protected:
  // Created once before the suite's first test and deleted after its last; the tests share the
  // database but not its rows.
  static void SetUpTestSuite() { vDb = new test::TTempDatabase(); }
  static void TearDownTestSuite() {
    delete vDb;
    vDb = nullptr;
  }
  void SetUp() override {
    vConn = vDb->Connect();
    // Emptying the table here, rather than in TearDown, gives each test a clean start even after a
    // failed test.
    vConn->ExecuteDirect("DELETE FROM FILAINTEGOFFLINE");
    vDao = std::make_unique<TFilaintegofflineDAO>(*vConn);
  }
  void TearDown() override {
    // The DAO is built on *vConn, so it is released before the connection.
    vDao.reset();
    vConn.reset();
  }
  static TFilaintegoffline Linha(int pId, const std::string& pFilial, const std::string& pMaquina) {
    TFilaintegoffline vLinha;
    vLinha.SetId(pId);
    // Id_origem is the id times ten, so row 7 gets 70.
    vLinha.SetId_origem(pId * 10);
    vLinha.SetCodempresa(pFilial);
    vLinha.SetMaquina(pMaquina);
    vLinha.SetAcao("I");
    vLinha.SetTabela("CLIENTE");
    return vLinha;
  }
  // Reads a column of one row as text ("NULL" when null).
  std::string Coluna(int pId, const std::string& pColuna) {
    TQuery vQry(*vConn);
    // The column name is pasted into the SQL, so callers pass only literal names. The id is bound
    // as a parameter.
    vQry.SetSQL("SELECT " + pColuna + " FROM FILAINTEGOFFLINE WHERE ID = :ID");
    vQry.ParamByName("ID").AsInteger(pId);
    vQry.Open();
    if (vQry.Eof()) return "<sem linha>";
    return vQry.Fields(0).IsNull() ? "NULL" : vQry.Fields(0).AsString();
  }

  static test::TTempDatabase* vDb;
  std::unique_ptr<TConnection> vConn;
  std::unique_ptr<TFilaintegofflineDAO> vDao;
};

test::TTempDatabase* FilaDAOTest::vDb = nullptr;

TEST_F(FilaDAOTest, InsereReturnsTheGeneratedId) {
  TFilaintegoffline vLinha = Linha(0, "01", "CX1");
  vLinha.SetData_inclusao(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  ASSERT_TRUE(vDao->Insere(vLinha, "ID"));
  EXPECT_GT(vLinha.Id(), 0);
  const std::string& vSQL = vDao->UltimoSQL();
  // The last 14 characters are "RETURNING ID" followed by CR LF, which shows the key column given
  // to Insere reaches the statement.
  EXPECT_EQ(vSQL.substr(vSQL.size() - 14), "RETURNING ID\r\n");
  auto vLido = vDao->Retorna(" ID = " + std::to_string(vLinha.Id()));
  ASSERT_NE(vLido, nullptr);
  EXPECT_EQ(vLido->Codempresa(), "01");
  EXPECT_EQ(vLido->Data_inclusao(), vLinha.Data_inclusao());
  EXPECT_EQ(vLido->Data_execucao().Value, 0);  // NULL column leaves it unset
  EXPECT_EQ(Coluna(vLinha.Id(), "DATA_EXECUCAO"), "NULL");
}

TEST_F(FilaDAOTest, InsereFilaStoresZeroDatesAsNull) {
  TFilaintegoffline vLinha = Linha(7, "01", "CX1");
  ASSERT_TRUE(vDao->InsereFila(vLinha));
  // InsereFila writes unset (zero) dates as NULL, while row 8 below keeps a real date.
  EXPECT_EQ(Coluna(7, "DATA_INCLUSAO"), "NULL");
  EXPECT_EQ(Coluna(7, "DATA_EXECUCAO"), "NULL");
  EXPECT_EQ(Coluna(7, "ID_ORIGEM"), "70");

  TFilaintegoffline vDatada = Linha(8, "01", "CX1");
  vDatada.SetData_inclusao(EncodeDateTime(2024, 1, 2, 3, 4, 5, 0));
  vDao->InsereFila(vDatada);
  EXPECT_EQ(vDao->Retorna("ID = 8")->Data_inclusao(), vDatada.Data_inclusao());

  try {
    vDao->InsereFila(vLinha);  // same ID again
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind(
                  "Ocorreu um erro ao tentar inserir os dados da fila de integração. Motivo: ", 0),
              0u)
        << E.what();
  }
}

TEST_F(FilaDAOTest, AtualizaStatusWritesFailedAndIntegratedRows) {
  vDao->InsereFila(Linha(1, "01", "CX1"));
  vDao->InsereFila(Linha(2, "01", "CX1"));

  auto vFalhou = vDao->Retorna("ID = 1");
  vFalhou->SetStatus(sfFalhou);
  vFalhou->SetMsg_erro("deadlock");
  ASSERT_TRUE(vDao->AtualizaStatus(*vFalhou, " ID = 1"));
  // sfFalhou is stored as 3, and sfIntegrado below as 1. Unlike InsereFila, AtualizaStatus writes
  // a zero date as the zero date-time.
  EXPECT_EQ(Coluna(1, "STATUS"), "3");
  EXPECT_EQ(Coluna(1, "MSG_ERRO"), "deadlock");
  EXPECT_EQ(Coluna(1, "DATA_EXECUCAO"), "30/12/1899");  // the zero date-time, not NULL

  auto vIntegrado = vDao->Retorna("ID = 2");
  const TDateTime vAgora = EncodeDateTime(2024, 7, 8, 9, 10, 11, 0);
  vIntegrado->SetStatus(sfIntegrado);
  vIntegrado->SetData_execucao(vAgora);
  ASSERT_TRUE(vDao->AtualizaStatus(*vIntegrado, " ID = 2"));
  EXPECT_EQ(Coluna(2, "STATUS"), "1");
  EXPECT_EQ(Coluna(2, "MSG_ERRO"), "");
  EXPECT_EQ(vDao->Retorna("ID = 2")->Data_execucao(), vAgora);

  try {
    // The filter text goes into the UPDATE, so an unknown column fails in the database and comes
    // back wrapped with the prefix checked below.
    vDao->AtualizaStatus(*vIntegrado, " COLUNA_INEXISTENTE = 2");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Falha ao atualizar status: ", 0), 0u) << E.what();
  }
}

// More IDs than one statement takes, IDs that are not in the table, and each row its own time.
TEST_F(FilaDAOTest, AtualizaStatusIntegradosMarksEveryGivenRow) {
  const TDateTime vInicio = EncodeDateTime(2024, 7, 8, 9, 10, 11, 0);
  // Each row gets its own time, 1001 ms per id after the start. For example, id 50 is 50050 ms
  // later, so a row that got another row's time would show.
  auto Hora = [&](int pId) { return IncMilliSecond(vInicio, pId * 1001); };
  std::vector<std::pair<int, TDateTime>> vIntegrados;
  for (int i = 1; i <= 120; ++i) {
    vDao->InsereFila(Linha(i, "01", "CX1"));
    if (i != 7) vIntegrados.emplace_back(i, Hora(i));
  }
  vIntegrados.emplace_back(999, vInicio);
  // The list has 120 entries: 119 existing rows (all but 7) plus id 999, which matches nothing. So
  // 119 rows change.
  EXPECT_EQ(vDao->AtualizaStatusIntegrados(vIntegrados), 119);
  EXPECT_EQ(Coluna(1, "STATUS"), "1");
  EXPECT_EQ(Coluna(120, "STATUS"), "1");
  EXPECT_EQ(Coluna(120, "MSG_ERRO"), "");
  // Samples ids across the whole list, including the first and the last.
  for (const int vId : {1, 2, 50, 51, 101, 120}) {
    EXPECT_EQ(vDao->Retorna("ID = " + std::to_string(vId))->Data_execucao(), Hora(vId)) << vId;
  }
  EXPECT_EQ(Coluna(7, "STATUS"), "0");
  // An empty list changes nothing and returns 0.
  EXPECT_EQ(vDao->AtualizaStatusIntegrados({}), 0);
}

// The engine's writes go only from pending: a row someone else has worked keeps what they wrote,
// and the count tells the engine.
TEST_F(FilaDAOTest, StatusDoMotorSoSaiDePendente) {
  for (int i = 1; i <= 3; ++i) vDao->InsereFila(Linha(i, "01", "CX1"));
  auto vOutro = vDao->Retorna("ID = 2");
  vOutro->SetStatus(sfIntegrado);
  vOutro->SetData_execucao(EncodeDateTime(2024, 1, 2, 3, 4, 5, 0));
  // AtualizaStatus has no pending check, so it marks row 2 integrated, as another worker would.
  ASSERT_TRUE(vDao->AtualizaStatus(*vOutro, " ID = 2"));

  const TDateTime vAgora = EncodeDateTime(2024, 7, 8, 9, 10, 11, 0);
  // Only row 1 is still pending, so the count is 1 and row 2 keeps the time written before.
  EXPECT_EQ(vDao->AtualizaStatusIntegrados({{1, vAgora}, {2, vAgora}}), 1);
  EXPECT_EQ(vDao->Retorna("ID = 2")->Data_execucao(), vOutro->Data_execucao());

  auto vFalhou = vDao->Retorna("ID = 3");
  vFalhou->SetStatus(sfFalhou);
  vFalhou->SetMsg_erro("falhou");
  EXPECT_EQ(vDao->AtualizaStatusPendente(*vFalhou), 1);
  EXPECT_EQ(Coluna(3, "STATUS"), "3");
  vOutro->SetStatus(sfFalhou);
  // Row 2 is already integrated, so AtualizaStatusPendente changes nothing, returns 0 and leaves
  // STATUS at 1.
  EXPECT_EQ(vDao->AtualizaStatusPendente(*vOutro), 0);
  EXPECT_EQ(Coluna(2, "STATUS"), "1");
}

TEST_F(FilaDAOTest, LimitedListTakesTheLowestIdsOrNone) {
  vConn->StartTransaction();
  // Rows are inserted from 120 down to 1 in one transaction, so the ascending result must come
  // from ORDER BY, not from insertion order.
  for (int vId = 120; vId >= 1; --vId) vDao->InsereFila(Linha(vId, "01", "CX1"));
  vDao->InsereFila(Linha(500, "02", "CX1"));
  vConn->Commit();

  auto vLista =
      vDao->RetornaLista(50, " CODEMPRESA = '01' AND MAQUINA = 'CX1' AND STATUS = 0 ORDER BY ID ");
  ASSERT_NE(vLista, nullptr);
  ASSERT_EQ(vLista->Count(), 50);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(vLista->Retorna(i)->Id(), i + 1);
  // A filter with no match gives nullptr rather than an empty list, for both overloads.
  EXPECT_EQ(vDao->RetornaLista(50, " CODEMPRESA = '99' ORDER BY ID "), nullptr);
  EXPECT_EQ(vDao->RetornaLista(" CODEMPRESA = '99' "), nullptr);
  EXPECT_EQ(vDao->RetornaLista(" CODEMPRESA = '02' ")->Count(), 1);
  vLista->LimpaLista();
  EXPECT_EQ(vLista->Count(), 0);
}

TEST_F(FilaDAOTest, AtualizaAndInsereListaUseTheGenericStatements) {
  TColFilaintegoffline vLista;
  for (int vId : {11, 12}) {
    auto vLinha = std::make_unique<TFilaintegoffline>(Linha(vId, "01", "CX2"));
    vLista.Adiciona(std::move(vLinha));
  }
  ASSERT_TRUE(vDao->InsereLista(vLista));
  vLista.Retorna(0)->SetTabela("PRODUTO");
  // :ID is filled from the row passed in, so only row 11 changes.
  ASSERT_TRUE(vDao->Atualiza(*vLista.Retorna(0), "ID = :ID"));
  EXPECT_EQ(Coluna(11, "TABELA"), "PRODUTO");
  EXPECT_EQ(Coluna(12, "TABELA"), "CLIENTE");
}

}  // namespace
}  // namespace quenarde
