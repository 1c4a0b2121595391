/*
 * Tests TGenericDAO's SQL building and row mapping against one temporary database created for the
 * whole suite. TItem and TPedidoc describe their properties through TClassInfo, and the DAO builds
 * column lists, parameters and field reads from those property names. TDAO only sets the
 * connection, table name and class, which TGenericDAO keeps in protected members. Cases compare
 * the exact text UltimoSQL returns after a call and then read the table directly. Failure cases
 * check that errors are wrapped with the table name while database errors keep their class and
 * codes.
 */
#include <gtest/gtest.h>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/persistence/UGenericDAO.h>
#include <quenarde/platform/DateTime.h>

namespace quenarde {
namespace {

// Property names match ITEM's columns without regard to case. The generated SQL lists them by
// name, Acao first, not in the order they are registered below.
class TItem : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string vAcao;
  bool vAtivo = false;
  TDateTime vData;
  long long vGrande = 0;
  int vId = 0;
  double vPreco = 0;
  std::string vTabela;
};

const TClassInfo& TItem::StaticClass() {
  // Built once, on the first call, and shared by every TItem and by the DAO.
  static const TClassInfo vInfo(
      "TItem", &TPersistent::StaticClass(), NewOf<TItem>,
      {prop::Field("Tabela", &TItem::vTabela), prop::Field("Id", &TItem::vId),
       prop::Field("Acao", &TItem::vAcao), prop::Field("Ativo", &TItem::vAtivo),
       prop::Field("Data", &TItem::vData), prop::Field("Grande", &TItem::vGrande),
       prop::Field("Preco", &TItem::vPreco)});
  return vInfo;
}

// Observacao maps to a BLOB SUB_TYPE 0 column, so the text reaches the database as raw bytes.
class TPedidoc : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  int vId = 0;
  std::string vObservacao;
};

const TClassInfo& TPedidoc::StaticClass() {
  static const TClassInfo vInfo(
      "TPedidoc", &TPersistent::StaticClass(), NewOf<TPedidoc>,
      {prop::Field("Id", &TPedidoc::vId), prop::Field("Observacao", &TPedidoc::vObservacao)});
  return vInfo;
}

class TDAO : public TGenericDAO {
 public:
  // TGenericDAO keeps the address of pConexao, so the connection must outlive the DAO.
  TDAO(TConnection& pConexao, std::string pTabela, const TClassInfo& pClasse) {
    vConexao = &pConexao;
    vEntidade = std::move(pTabela);
    vClass = &pClasse;
  }
};

const char* const CRLF = "\r\n";

class GenericDAOTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vDb = new test::TTempDatabase();
    vDb->Execute(
        "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, ACAO VARCHAR(20), ATIVO SMALLINT, "
        "DATA TIMESTAMP, GRANDE BIGINT, PRECO DOUBLE PRECISION, TABELA VARCHAR(20))");
    vDb->Execute("CREATE GENERATOR G_ITEM");
    // The trigger fills ID from G_ITEM when it arrives as NULL or 0. This is how Insere with vId =
    // 0 still gets a key.
    vDb->Execute(
        "CREATE TRIGGER ITEM_BI FOR ITEM BEFORE INSERT AS BEGIN "
        "IF (NEW.ID IS NULL OR NEW.ID = 0) THEN NEW.ID = GEN_ID(G_ITEM, 1); END");
    vDb->Execute("CREATE TABLE PEDIDOC (ID INTEGER, OBSERVACAO BLOB SUB_TYPE 0)");
    // The same columns with the date-time as DATE and as text.
    for (const char* vTipo : {"DATE", "VARCHAR(30)"}) {
      // "DATE" starts with 'D' and gives ITEM_DATA; "VARCHAR(30)" gives ITEM_TEXTO.
      vDb->Execute(std::string("CREATE TABLE ITEM_") + (vTipo[0] == 'D' ? "DATA" : "TEXTO") +
                   " (ID INTEGER NOT NULL PRIMARY KEY, ACAO VARCHAR(20), ATIVO SMALLINT, "
                   "DATA " +
                   vTipo + ", GRANDE BIGINT, PRECO DOUBLE PRECISION, TABELA VARCHAR(20))");
    }
    // Only ACAO gets a comment; DicionarioAndDescricaoAreReadOnce counts on exactly one commented
    // column.
    vDb->Execute("COMMENT ON TABLE ITEM IS 'Itens de teste'");
    vDb->Execute("COMMENT ON COLUMN ITEM.ACAO IS 'Acao realizada'");
  }
  static void TearDownTestSuite() {
    delete vDb;
    vDb = nullptr;
  }
  void SetUp() override {
    vConn = vDb->Connect();
    // Only ITEM is emptied per test; rows written to the other tables stay for the rest of the
    // suite.
    vConn->ExecuteDirect("DELETE FROM ITEM");
    vDao = std::make_unique<TDAO>(*vConn, "ITEM", TItem::StaticClass());
  }
  void TearDown() override {
    // The DAO is released before the connection it points to.
    vDao.reset();
    vConn.reset();
  }
  int Insere(const std::string& pAcao, TDateTime pData = TDateTime()) {
    TItem vItem;
    vItem.vAcao = pAcao;
    vItem.vData = pData;
    // Passing "ID" adds RETURNING ID, and the generated key is written back into vItem.vId.
    vDao->Insere(vItem, "ID");
    return vItem.vId;
  }

  static test::TTempDatabase* vDb;
  std::unique_ptr<TConnection> vConn;
  std::unique_ptr<TDAO> vDao;
};

test::TTempDatabase* GenericDAOTest::vDb = nullptr;

TEST_F(GenericDAOTest, InsereSendsTheColumnListAndStoresTheReturnedKey) {
  TItem vItem;
  vItem.vAcao = "INCLUIR";
  vItem.vAtivo = true;
  vItem.vPreco = 2.5;
  vItem.vGrande = 7;
  ASSERT_TRUE(vDao->Insere(vItem, "ID"));
  EXPECT_GT(vItem.vId, 0);
  // Every property is listed, Id included. Id goes as 0, and the trigger replaces it.
  EXPECT_EQ(vDao->UltimoSQL(), std::string("INSERT INTO ITEM(\r\n") +
                                   "       Acao,\r\n       Ativo,\r\n       Data,\r\n"
                                   "       Grande,\r\n       Id,\r\n       Preco,\r\n"
                                   "       Tabela\r\n)\r\nVALUES(\r\n"
                                   "       :Acao,\r\n       :Ativo,\r\n       :Data,\r\n"
                                   "       :Grande,\r\n       :Id,\r\n       :Preco,\r\n"
                                   "       :Tabela\r\n)\r\nRETURNING ID\r\n");

  TQuery vQry(*vConn);
  vQry.SetSQL("SELECT ATIVO, DATA, PRECO, TABELA FROM ITEM WHERE ID = :ID");
  vQry.ParamByName("ID").AsInteger(vItem.vId);
  vQry.Open();
  EXPECT_EQ(vQry.FieldByName("ATIVO").AsInteger(), 1);
  // A zero date-time is stored as NULL, while the empty Tabela string is stored as an empty
  // string.
  EXPECT_TRUE(vQry.FieldByName("DATA").IsNull());  // zero date-time stored as NULL
  EXPECT_DOUBLE_EQ(vQry.FieldByName("PRECO").AsFloat(), 2.5);
  EXPECT_EQ(vQry.FieldByName("TABELA").AsString(), "");
}

TEST_F(GenericDAOTest, RetornaReadsColumnsAndLeavesNullsBlank) {
  vConn->ExecuteDirect(
      "INSERT INTO ITEM (ID, ACAO, ATIVO, DATA, GRANDE, PRECO, TABELA) "
      "VALUES (50, NULL, 1, '2024-03-01 10:20:30', 9, NULL, 'T')");
  auto vItem = CastOwned<TItem>(vDao->Retorna("ID = 50"));
  // A condition without WHERE gets " WHERE " in front of it.
  EXPECT_EQ(vDao->UltimoSQL(), std::string("SELECT *       \r\n  FROM ITEM\r\n WHERE ID = 50\r\n"));
  ASSERT_NE(vItem, nullptr);
  EXPECT_EQ(vItem->vAcao, "");
  EXPECT_TRUE(vItem->vAtivo);
  EXPECT_EQ(vItem->vData, EncodeDateTime(2024, 3, 1, 10, 20, 30, 0));
  EXPECT_EQ(vItem->vGrande, 9);
  // NULL columns leave the property at its default: "" for Acao and 0 for Preco.
  EXPECT_EQ(vItem->vPreco, 0);
  EXPECT_EQ(vItem->vTabela, "T");
  // No matching row gives null, not an empty object.
  EXPECT_EQ(vDao->Retorna("ID = -1"), nullptr);

  const TDateTime vData = EncodeDateTime(2023, 12, 31, 23, 59, 58, 0);
  const int vId = Insere("X", vData);
  EXPECT_EQ(CastOwned<TItem>(vDao->Retorna("ID = " + std::to_string(vId)))->vData, vData);
}

TEST_F(GenericDAOTest, ConditionClauseAndLimits) {
  for (int i = 0; i < 3; ++i) Insere("A" + std::to_string(i));
  struct TCase {
    int Limite;  // -1: the form without a limit
    std::string Condicao;
    std::string SQL;
    int Linhas;
  };
  // A condition that already starts with "where", in any case, is appended as given. A limit of 0
  // gives no FIRST clause, while 2 gives FIRST 2; -1 picks the overload with no limit.
  const TCase vCases[] = {
      {-1, "", "SELECT *       \r\n  FROM ITEM\r\n", 3},
      {-1, "where ACAO = 'A1'", "SELECT *       \r\n  FROM ITEM\r\nwhere ACAO = 'A1'\r\n", 1},
      {-1, "ACAO <> 'A1' ORDER BY ID",
       "SELECT *       \r\n  FROM ITEM\r\n WHERE ACAO <> 'A1' ORDER BY ID\r\n", 2},
      {0, "", "SELECT  * \r\n  FROM ITEM\r\n", 3},
      {2, "1=1 ORDER BY ID", "SELECT  FIRST 2  * \r\n  FROM ITEM\r\n WHERE 1=1 ORDER BY ID\r\n", 2},
  };
  for (const TCase& vCase : vCases) {
    auto vLista = vCase.Limite < 0 ? vDao->RetornaLista(vCase.Condicao)
                                   : vDao->RetornaLista(vCase.Limite, vCase.Condicao);
    EXPECT_EQ(vDao->UltimoSQL(), vCase.SQL);
    ASSERT_NE(vLista, nullptr) << vCase.SQL;
    EXPECT_EQ(vLista->Count(), vCase.Linhas) << vCase.SQL;
  }
  // An empty result gives null rather than an empty list, with or without a limit.
  EXPECT_EQ(vDao->RetornaLista("ACAO = 'nada'"), nullptr);
  EXPECT_EQ(vDao->RetornaLista(10, "ACAO = 'nada'"), nullptr);
}

TEST_F(GenericDAOTest, AtualizaAndDeletaUseTheCondition) {
  const int vId = Insere("VELHA");
  TItem vItem;
  vItem.vId = vId;
  vItem.vAcao = "NOVA";
  // The :ID in the condition is bound from the Id property, next to the SET parameters.
  ASSERT_TRUE(vDao->Atualiza(vItem, "ID = :ID"));
  EXPECT_EQ(
      vDao->UltimoSQL(),
      std::string("UPDATE ITEM SET\r\n       Acao = :Acao,\r\n       Ativo = :Ativo,\r\n"
                  "       Data = :Data,\r\n       Grande = :Grande,\r\n       Id = :Id,\r\n"
                  "       Preco = :Preco,\r\n       Tabela = :Tabela\r\n WHERE ID = :ID\r\n"));
  EXPECT_EQ(CastOwned<TItem>(vDao->Retorna("ID = " + std::to_string(vId)))->vAcao, "NOVA");
  ASSERT_TRUE(vDao->Deleta("ID = " + std::to_string(vId)));
  // CRLF is a char pointer, so the std::string on the left is what makes the + concatenate.
  EXPECT_EQ(vDao->UltimoSQL(), "DELETE FROM ITEM\r\n WHERE ID = " + std::to_string(vId) + CRLF);
  EXPECT_FALSE(vDao->Existe("ID = " + std::to_string(vId)));
}

TEST_F(GenericDAOTest, AtualizaOuInsereInsertsThenUpdatesTheMatchingRow) {
  TItem vItem;
  vItem.vId = 500;
  vItem.vAcao = "PRIMEIRA";
  ASSERT_TRUE(vDao->AtualizaOuInsere(vItem, "ID"));
  EXPECT_EQ(vDao->UltimoSQL(), std::string("UPDATE OR INSERT INTO ITEM(\r\n") +
                                   "       Acao,\r\n       Ativo,\r\n       Data,\r\n"
                                   "       Grande,\r\n       Id,\r\n       Preco,\r\n"
                                   "       Tabela\r\n)\r\nVALUES(\r\n"
                                   "       :Acao,\r\n       :Ativo,\r\n       :Data,\r\n"
                                   "       :Grande,\r\n       :Id,\r\n       :Preco,\r\n"
                                   "       :Tabela\r\n)\r\nMATCHING(ID)\r\n");
  vItem.vAcao = "SEGUNDA";
  // The second call, given a matching key, updates the existing row. vId stays 500 and the row
  // count stays 1.
  ASSERT_TRUE(vDao->AtualizaOuInsere(vItem, "ID", "ID"));
  EXPECT_EQ(vItem.vId, 500);
  EXPECT_EQ(vDao->RetornaCampoDefault("", "COUNT(*) AS N", 0).AsInteger(), 1);
  EXPECT_EQ(CastOwned<TItem>(vDao->Retorna("ID = 500"))->vAcao, "SEGUNDA");
}

// A date-time property goes as the date-time to a DATE column (which refuses the text with a
// time) and as "dd.mm.yyyy hh:mm:ss" to a text column.
TEST_F(GenericDAOTest, DateTimePropertyFollowsTheColumnType) {
  // EncodeDate and EncodeTime add up to one value: 5 March 2024 at 10:20:30.
  const TDateTime vMomento(EncodeDate(2024, 3, 5).Value + EncodeTime(10, 20, 30, 0).Value);
  for (const std::string vTabela : {"ITEM_DATA", "ITEM_TEXTO"}) {
    TDAO vDao(*vConn, vTabela, TItem::StaticClass());
    TItem vItem;
    vItem.vId = 1;
    vItem.vData = vMomento;
    // Called without a key column, so no RETURNING clause is added.
    ASSERT_TRUE(vDao.Insere(vItem)) << vTabela;
  }
  TQuery vQry(*vConn);
  vQry.SetSQL("SELECT D.DATA, T.DATA FROM ITEM_DATA D JOIN ITEM_TEXTO T ON T.ID = D.ID");
  vQry.Open();
  // The DATE column keeps only the day; the text column gets the time as well.
  EXPECT_EQ(vQry.Fields(0).AsString(), "05/03/2024");
  EXPECT_EQ(vQry.Fields(1).AsString(), "05.03.2024 10:20:30");
}

TEST_F(GenericDAOTest, RetornaCampoDefaultAndExiste) {
  Insere("A");
  Insere("B");
  const Variant vTotal =
      vDao->RetornaCampoDefault(" ACAO IS NOT NULL ", "COUNT(ID) as NUMREGISTROS", Variant(-1));
  // RetornaCampoDefault always asks for FIRST 1 and keeps the condition's own spaces after " WHERE
  // ".
  EXPECT_EQ(vDao->UltimoSQL(),
            "SELECT FIRST 1 COUNT(ID) as NUMREGISTROS\r\n  FROM ITEM\r\n WHERE  ACAO IS NOT NULL "
            "\r\n");
  EXPECT_EQ(vTotal.AsInteger(), 2);
  EXPECT_EQ(vDao->RetornaCampoDefault("ACAO = 'A'", "DATA", Variant("padrao")).AsString(),
            "padrao");  // NULL column
  EXPECT_EQ(vDao->RetornaCampoDefault("ACAO = 'A'", "ACAO", Variant("padrao")).AsString(), "A");
  EXPECT_EQ(vDao->RetornaCampoDefault("ACAO = 'Z'", "ACAO", Variant("padrao")).AsString(),
            "padrao");
  EXPECT_TRUE(vDao->Existe("ACAO = 'B'"));
  EXPECT_FALSE(vDao->Existe("ACAO = 'Z'"));
  try {
    // The expression has no alias here. The call throws, and its message carries the table name.
    vDao->RetornaCampoDefault("", "UPPER(ACAO)", Variant());
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(
        std::string(E.what()).rfind("Não foi possível retornar o registro da tabela ITEM. ", 0), 0u)
        << E.what();
  }
}

TEST_F(GenericDAOTest, FailuresAreWrappedWithTheTableName) {
  TDAO vSemTabela(*vConn, "", TItem::StaticClass());
  TItem vItem;
  try {
    vSemTabela.Insere(vItem);
    FAIL();
  } catch (const Exception& E) {
    // An empty table name fails before any SQL with a message that has no table prefix. Retorna
    // fails the same way.
    EXPECT_STREQ(E.what(), "Entidade não definida.");
  }
  EXPECT_THROW(vSemTabela.Retorna(""), Exception);

  // The value is larger than any 32-bit integer, so the message is the wrapper followed by the
  // engine's range-check text.
  vItem.vGrande = 5000000000LL;  // does not fit the 32-bit parameter
  try {
    vDao->Insere(vItem);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()),
              "Não foi possível inserir o registro da tabela ITEM. Range check error");
  }
  vItem.vGrande = 0;
  try {
    // :NAOEXISTE matches no property, so updating fails with the atualizar prefix.
    vDao->Atualiza(vItem, "ID = :NAOEXISTE");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(
        std::string(E.what()).rfind("Não foi possível atualizar o registro na tabela ITEM. ", 0),
        0u);
  }
  try {
    vDao->Deleta("COLUNA_INEXISTENTE = 1");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(
        std::string(E.what()).rfind("Não foi possível excluir o registro da tabela ITEM. ", 0), 0u);
  }
  try {
    vDao->RetornaLista("COLUNA_INEXISTENTE = 1");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(
        std::string(E.what()).rfind("Não foi possível retornar os registros da tabela ITEM. ", 0),
        0u);
  }
}

TEST_F(GenericDAOTest, DatabaseFailuresKeepTheirClassAndCodes) {
  // A caller tells a duplicate key or a conflict by the codes, not by the message's words.
  const int vId = Insere("A");
  TItem vItem;
  vItem.vId = vId;
  try {
    vDao->Insere(vItem);
    FAIL();
  } catch (const EFirebirdError& E) {
    // The second insert reuses an existing ID. The message is wrapped, yet the exception is still
    // an EFirebirdError.
    EXPECT_EQ(
        std::string(E.what()).rfind("Não foi possível inserir o registro da tabela ITEM. ", 0), 0u)
        << E.what();
    // SQL code -803 is a duplicate key, which is not reported as a conflict.
    EXPECT_EQ(E.SqlCode(), -803);
    EXPECT_FALSE(E.IsConflict());
    EXPECT_STREQ(E.ClassName(), "EDatabaseError");
  }
  EXPECT_THROW(vDao->RetornaLista("COLUNA_INEXISTENTE = 1"), EFirebirdError);
}

TEST_F(GenericDAOTest, DicionarioAndDescricaoAreReadOnce) {
  const TStringList& vDicionario = vDao->Dicionario();
  ASSERT_EQ(vDicionario.Count(), 1);
  // Only commented columns are listed, as COLUMN=comment.
  EXPECT_EQ(vDicionario.Strings(0), "ACAO=Acao realizada");
  EXPECT_EQ(vDao->DescricaoTabela(), "Itens de teste");
  vConn->ExecuteDirect("COMMENT ON COLUMN ITEM.TABELA IS 'Tabela'");
  vConn->ExecuteDirect("COMMENT ON TABLE ITEM IS 'Outra'");
  // Comments changed after the first read are not seen: the same list object and the same
  // description come back.
  EXPECT_EQ(&vDao->Dicionario(), &vDicionario);
  EXPECT_EQ(vDao->Dicionario().Count(), 1);
  EXPECT_EQ(vDao->DescricaoTabela(), "Itens de teste");
  // The comments are restored because the database is shared by the whole suite.
  vConn->ExecuteDirect("COMMENT ON COLUMN ITEM.TABELA IS NULL");
  vConn->ExecuteDirect("COMMENT ON TABLE ITEM IS 'Itens de teste'");

  TDAO vPedidos(*vConn, "PEDIDOC", TPedidoc::StaticClass());
  EXPECT_EQ(vPedidos.Dicionario().Count(), 0);
  // A table without a comment has an empty dictionary and uses its own name as the description.
  EXPECT_EQ(vPedidos.DescricaoTabela(), "PEDIDOC");
}

TEST_F(GenericDAOTest, CarregaListaFillsTheDataSet) {
  Insere("A");
  Insere("B");
  TDataSet vDados;
  vDados.AddFieldDef("VELHO", TFieldType::ftString);
  vDados.Open();
  vDados.Append({Variant("x")});
  // CarregaLista replaces the dataset's field definitions and rows, so VELHO and the "x" record
  // are gone.
  vDao->CarregaLista(vDados, "ACAO = 'A'");
  EXPECT_EQ(vDados.RecordCount(), 1);
  vDao->CarregaLista(vDados, "ACAO IN ('A', 'B') ORDER BY ID");
  EXPECT_EQ(vDao->UltimoSQL(),
            " SELECT *           FROM ITEM\r\n WHERE ACAO IN ('A', 'B') ORDER BY ID\r\n");
  EXPECT_EQ(vDados.FieldIndex("VELHO"), -1);
  EXPECT_EQ(vDados.RecordCount(), 2);
  // Field lookup ignores case: "acao" finds ACAO.
  EXPECT_EQ(vDados.FieldValue("acao").AsString(), "A");
  EXPECT_TRUE(vDados.FieldValue("DATA").IsNull());
  vDados.Next();
  EXPECT_EQ(vDados.FieldValue("ACAO").AsString(), "B");
}

TEST_F(GenericDAOTest, PedidocObservacaoGoesAsAnsiBytes) {
  TDAO vPedidos(*vConn, "PEDIDOC", TPedidoc::StaticClass());
  TPedidoc vPedido;
  vPedido.vId = 1;
  vPedido.vObservacao = "ação";
  vPedidos.Insere(vPedido);
  TQuery vQry(*vConn);
  vQry.SetSQL("SELECT OBSERVACAO FROM PEDIDOC WHERE ID = 1");
  vQry.Open();
  // The observation goes into the blob converted to single-byte ANSI, not in the source file's
  // encoding.
  EXPECT_EQ(vQry.FieldByName("OBSERVACAO").AsBytes(), "a\xE7\xE3o");
}

}  // namespace
}  // namespace quenarde
