/*
 * Exercises TQuery on a StoreFixture database, using its vConn connection and its Scalar helper.
 * The tests follow UTF-8 text from parameters and statement literals into Windows-1252 storage and
 * back. They also cover every column type through the typed setters and getters, text converted by
 * the server, named parameters, prepared re-execution, affected-row counts, RETURNING through
 * Open, and the message, SQLCODE and GDS codes that Firebird errors carry. The later tests cover
 * long error texts, date-time text bound per column type, diagnostic text that is replaced and
 * cut, and the byte limit on text parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde::test {
namespace {

using QueryTest = StoreFixture;

// Text as the program holds it (UTF-8) must be stored as Windows-1252 bytes
// and come back unchanged: plain VARCHAR, CHAR padding aside, and text blobs.
TEST_F(QueryTest, AccentedTextRoundTripsAsWindows1252) {
  // Each text's index becomes its CODIGO, so the euro line is CODIGO 3, which the last check
  // reads, and the empty text is CODIGO 4.
  const std::vector<std::string> vTexts = {
      "João da Conceição", "AÇÃO ÓTIMA ÀS VÉSPERAS", "pão, maçã, açúcar, ü",
      "€ 10 – “aspas” ‘simples’ … ™ • Œ š",  // 0x80..0x9F differ from Latin-1
      ""};
  // One query serves every row; only the parameter values change between ExecSQL calls.
  TQuery vInsert(*vConn);
  vInsert.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME, OBSERVACAO) VALUES (:COD, :NOME, :OBS)");
  for (std::size_t i = 0; i < vTexts.size(); ++i) {
    vInsert.ParamByName("COD").AsInteger(static_cast<int>(i));
    vInsert.ParamByName("NOME").AsString(vTexts[i]);
    vInsert.ParamByName("OBS").AsString(vTexts[i] + " (obs)");
    vInsert.ExecSQL();
  }
  TQuery vRead(*vConn);
  // OBSERVACAO is read both directly and cast to VARCHAR(100), covering both ways its text can
  // come back. The longest sample plus " (obs)" fits within 100 characters.
  vRead.SetSQL(
      "SELECT NOME, OBSERVACAO, OCTET_LENGTH(NOME) AS BYTES, CHAR_LENGTH(NOME) AS CHARS, "
      "CAST(SUBSTRING(OBSERVACAO FROM 1 FOR 100) AS VARCHAR(100)) AS OBS_TEXT "
      "FROM CLIENTE ORDER BY CODIGO");
  vRead.Open();
  for (const auto& vText : vTexts) {
    ASSERT_FALSE(vRead.Eof());
    EXPECT_EQ(vText, vRead.FieldByName("NOME").AsString());
    EXPECT_EQ(vText + " (obs)", vRead.FieldByName("OBSERVACAO").AsString());
    EXPECT_EQ(vText + " (obs)", vRead.FieldByName("OBS_TEXT").AsString());
    // one byte per character: the server holds Windows-1252, not UTF-8
    EXPECT_EQ(vRead.FieldByName("CHARS").AsInteger(), vRead.FieldByName("BYTES").AsInteger())
        << vText;
    vRead.Next();
  }
  EXPECT_TRUE(vRead.Eof());
  EXPECT_EQ("128", Scalar("SELECT ASCII_VAL(SUBSTRING(NOME FROM 1 FOR 1)) FROM CLIENTE "
                          "WHERE CODIGO = 3"));  // '€' is 0x80 in Windows-1252
}

// Literals inside the statement text are text too: they must arrive as
// Windows-1252, through ExecuteDirect and through a prepared query alike.
TEST_F(QueryTest, AccentedLiteralsInTheStatementTextAreWindows1252) {
  // Has no parameters, so what is tested here is the conversion of the statement string itself.
  vConn->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'Conceição €')");
  TQuery vQuery(*vConn);
  // Mixes a named parameter with an accented literal, so the rewritten text must still be
  // converted as a whole.
  vQuery.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:COD, 'Ação ‘x’')");
  vQuery.ParamByName("COD").AsInteger(2);
  vQuery.ExecSQL();
  // LIST joins the names in CODIGO order with an empty separator, and each name already carries
  // its own '|'.
  EXPECT_EQ("Conceição €|Ação ‘x’|", Scalar("SELECT LIST(NOME || '|', '') FROM "
                                            "(SELECT NOME FROM CLIENTE ORDER BY CODIGO)"));
  // No row where the character count differs from the byte count means every stored name uses one
  // byte per character.
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE WHERE CHAR_LENGTH(NOME) <> "
                        "OCTET_LENGTH(NOME)"));
  // The literal in the WHERE clause is converted the same way, so it matches the stored value.
  EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM CLIENTE WHERE NOME = 'Ação ‘x’'"));
  try {
    // EFirebirdError is caught first, so a refusal that came from the server fails the test; only
    // the client's own EDatabaseError naming the statement text passes.
    vConn->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (3, '日本')");
    FAIL() << "text Windows-1252 cannot hold was sent";
  } catch (const EFirebirdError&) {
    FAIL() << "must be refused before reaching the server";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("Statement text")) << E.Message();
  }
}

// AsString refuses text Windows-1252 cannot hold at the moment of binding. The error names the
// parameter as the SQL spells it, even though it was looked up in lower case.
TEST_F(QueryTest, TextWindows1252CannotHoldIsAnErrorNamingTheParameter) {
  TQuery vQuery(*vConn);
  vQuery.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, :NOME_CLIENTE)");
  for (const std::string vText : {"Łódź", "日本", "emoji 😀", "Ā", "\xC2\x81"}) {
    try {
      vQuery.ParamByName("nome_cliente").AsString(vText);
      ADD_FAILURE() << "accepted " << vText;
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string::npos, E.Message().find("NOME_CLIENTE")) << E.Message();
    }
  }
  // ExecSQL never ran, so nothing was inserted.
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE"));
}

TEST_F(QueryTest, EveryTypeTravelsBothWaysAndNullsReadAsNull) {
  // Carries 123 milliseconds, so the DATE column must drop the time while the timestamp keeps it
  // to the millisecond.
  const TDateTime vWhen = EncodeDateTime(2024, 3, 5, 14, 7, 9, 123);
  std::string vPhoto;
  // All 256 byte values followed by 100000 more bytes, 100256 bytes in all.
  for (int i = 0; i < 256; ++i) vPhoto += static_cast<char>(i);
  vPhoto += std::string(100000, '\x81');  // several segments, bytes never converted
  TQuery vInsert(*vConn);
  vInsert.SetSQL(
      "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE, SALDO, ATIVO, CADASTRO, ALTERACAO, "
      "DETALHES, FOTO) VALUES (:COD, :DESCR, :PRECO, :EST, :SALDO, :ATIVO, :CAD, :ALT, :DET, "
      ":FOTO)");
  vInsert.ParamByName("COD").AsInteger(7);
  vInsert.ParamByName("DESCR").AsString("Café");
  // 12.5 and -0.125 are exact in binary, so EXPECT_DOUBLE_EQ can compare them after the round
  // trip.
  vInsert.ParamByName("PRECO").AsFloat(12.5);
  vInsert.ParamByName("EST").AsFloat(-0.125);
  // 9000000000 is beyond the 32-bit range, so reading it back through AsInteger below raises
  // ERangeError.
  vInsert.ParamByName("SALDO").AsInt64(9000000000LL);
  vInsert.ParamByName("ATIVO").AsBoolean(true);
  vInsert.ParamByName("CAD").AsDate(vWhen);
  vInsert.ParamByName("ALT").AsDateTime(vWhen);
  vInsert.ParamByName("DET").AsString("Detalhes: ação");
  vInsert.ParamByName("FOTO").AsBlob(vPhoto);
  // ExecSQL returns the affected row count: one inserted row.
  EXPECT_EQ(1, vInsert.ExecSQL());

  // the same statement again, every parameter NULL but the key
  vInsert.ClearParams();
  vInsert.ParamByName("COD").AsInteger(8);
  vInsert.ParamByName("DESCR").AsString("nulo");
  // After ClearParams every parameter left unbound goes as NULL, whereas a plain re-execution
  // would keep the earlier values.
  vInsert.ExecSQL();

  TQuery vRead(*vConn);
  vRead.SetSQL("SELECT * FROM PRODUTO ORDER BY CODIGO");
  vRead.Open();
  EXPECT_EQ(7, vRead.FieldByName("codigo").AsInteger());
  EXPECT_EQ("Café", vRead.FieldByName("Descricao").AsString());
  EXPECT_DOUBLE_EQ(12.5, vRead.FieldByName("PRECO").AsFloat());
  EXPECT_EQ("12,5", vRead.FieldByName("PRECO").AsString());  // NUMERIC shown as Delphi does
  EXPECT_DOUBLE_EQ(-0.125, vRead.FieldByName("ESTOQUE").AsFloat());
  EXPECT_EQ(9000000000LL, vRead.FieldByName("SALDO").AsInt64());
  EXPECT_THROW(vRead.FieldByName("SALDO").AsInteger(), ERangeError);
  EXPECT_EQ(1, vRead.FieldByName("ATIVO").AsInteger());
  EXPECT_EQ(DateOf(vWhen), vRead.FieldByName("CADASTRO").AsDateTime());
  // Compared in milliseconds, so the 123 ms of vWhen must survive.
  EXPECT_EQ(DateTimeToMSecs(vWhen), DateTimeToMSecs(vRead.FieldByName("ALTERACAO").AsDateTime()));
  EXPECT_EQ("Detalhes: ação", vRead.FieldByName("DETALHES").AsString());
  EXPECT_EQ(vPhoto, vRead.FieldByName("FOTO").AsBytes());
  for (const char* vName :
       {"PRECO", "ESTOQUE", "SALDO", "CADASTRO", "ALTERACAO", "DETALHES", "FOTO"}) {
    EXPECT_FALSE(vRead.FieldByName(vName).IsNull()) << vName;
  }
  vRead.Next();
  ASSERT_FALSE(vRead.Eof());
  for (const char* vName :
       {"PRECO", "ESTOQUE", "SALDO", "CADASTRO", "ALTERACAO", "DETALHES", "FOTO"}) {
    EXPECT_TRUE(vRead.FieldByName(vName).IsNull()) << vName;
    // A NULL field reads as empty text and as zero instead of throwing.
    EXPECT_EQ("", vRead.FieldByName(vName).AsString()) << vName;
    EXPECT_EQ(0, vRead.FieldByName(vName).AsFloat()) << vName;
  }
  EXPECT_TRUE(vRead.FieldByName("ATIVO").IsNull());  // an explicit NULL beats the default
  vRead.Next();
  EXPECT_TRUE(vRead.Eof());
}

// Text goes as text and the server converts it to the column's type: the way
// queue scripts send date-times ("dd.mm.yyyy hh:mm:ss") and numbers.
TEST_F(QueryTest, TextIsConvertedByTheServerToTheColumnType) {
  TQuery vInsert(*vConn);
  vInsert.SetSQL(
      "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, SALDO, CADASTRO, ALTERACAO) "
      "VALUES (:COD, 'x', :PRECO, :SALDO, :CAD, :ALT)");
  // Even the integer key goes as text; the server converts "42" to the column's type.
  vInsert.ParamByName("COD").AsString("42");
  // A point goes in as the decimal separator, while AsString gives a comma on the way out.
  vInsert.ParamByName("PRECO").AsString("1234.56");
  vInsert.ParamByName("SALDO").AsString("-17");
  vInsert.ParamByName("CAD").AsString("31.12.2023");
  vInsert.ParamByName("ALT").AsString("05.03.2024 14:07:09");
  vInsert.ExecSQL();

  TQuery vRead(*vConn);
  vRead.SetSQL("SELECT PRECO, SALDO, CADASTRO, ALTERACAO FROM PRODUTO WHERE CODIGO = 42");
  vRead.Open();
  ASSERT_FALSE(vRead.Eof());
  EXPECT_EQ("1234,56", vRead.FieldByName("PRECO").AsString());
  EXPECT_EQ(-17, vRead.FieldByName("SALDO").AsInteger());
  EXPECT_EQ(EncodeDate(2023, 12, 31), vRead.FieldByName("CADASTRO").AsDateTime());
  // Milliseconds are 0 because the text carried only whole seconds.
  EXPECT_EQ(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), vRead.FieldByName("ALTERACAO").AsDateTime());

  vInsert.ParamByName("COD").AsInteger(43);
  // COD is rebound and ALT gets an impossible date; the other parameters keep their earlier text,
  // so only ALT can fail the conversion.
  vInsert.ParamByName("ALT").AsString("31.02.2024 10:00:00");
  try {
    vInsert.ExecSQL();
    FAIL() << "an impossible date was stored";
  } catch (const EFirebirdError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("conversion error from string")) << E.Message();
  }
}

TEST_F(QueryTest, NamedParametersIgnoreCaseBindRepeatsOnceAndSkipQuotesAndComments) {
  vConn->ExecuteDirect("INSERT INTO PRODUTO (CODIGO, DESCRICAO, SALDO) VALUES (1, 'um', 5)");
  vConn->ExecuteDirect("INSERT INTO PRODUTO (CODIGO, DESCRICAO, SALDO) VALUES (2, 'dois', 1)");
  TQuery vQuery(*vConn);
  // Only :Valor and :VALOR are real parameters; the same name inside the literal, the q-string and
  // both comments is skipped.
  vQuery.SetSQL(
      "SELECT ':NAO' AS LITERAL, q'{:nao}' AS Q, CODIGO FROM PRODUTO /* :nao */ -- :nao\n"
      "WHERE CODIGO = :Valor OR SALDO = :VALOR ORDER BY CODIGO");
  EXPECT_EQ(1, vQuery.ParamCount());
  EXPECT_EQ(nullptr, vQuery.FindParam("NAO"));
  // One binding fills both places, which is why two rows match.
  vQuery.ParamByName("valor").AsInteger(1);
  vQuery.Open();
  ASSERT_FALSE(vQuery.Eof());
  EXPECT_EQ(":NAO", vQuery.FieldByName("literal").AsString());
  EXPECT_EQ(":nao", vQuery.FieldByName("q").AsString());
  EXPECT_EQ(1, vQuery.FieldByName("CODIGO").AsInteger());  // CODIGO = 1
  vQuery.Next();
  ASSERT_FALSE(vQuery.Eof());
  EXPECT_EQ(2, vQuery.FieldByName("CODIGO").AsInteger());  // SALDO = 1
  vQuery.Next();
  EXPECT_TRUE(vQuery.Eof());

  try {
    vQuery.ParamByName("INEXISTENTE");
    FAIL();
  } catch (const EDatabaseError& E) {
    // The message keeps the name as the caller spelled it.
    EXPECT_EQ("Parameter 'INEXISTENTE' not found", E.Message());
  }
  // FindField returns null for an unknown name while FieldByName throws, the same split as between
  // FindParam and ParamByName.
  EXPECT_EQ(nullptr, vQuery.FindField("INEXISTENTE"));
  EXPECT_THROW(vQuery.FieldByName("INEXISTENTE"), EDatabaseError);
}

TEST_F(QueryTest, ExecuteBlockAndDdlAreSentUntouched) {
  // DDL reports 0 affected rows.
  EXPECT_EQ(
      0, vConn->ExecuteDirect("CREATE OR ALTER PROCEDURE P_DOBRO (X INTEGER) RETURNS (Y INTEGER) "
                              "AS BEGIN Y = :X * 2; SUSPEND; END"));
  TQuery vQuery(*vConn);
  // :V and :R are PSQL variables of the block, not parameters, so the query has none and the body
  // reaches the server as written.
  vQuery.SetSQL(
      "EXECUTE BLOCK RETURNS (R INTEGER) AS DECLARE V INTEGER = 21; "
      "BEGIN SELECT Y FROM P_DOBRO(:V) INTO :R; SUSPEND; END");
  EXPECT_EQ(0, vQuery.ParamCount());
  vQuery.Open();
  ASSERT_FALSE(vQuery.Eof());
  // 21 doubled by P_DOBRO.
  EXPECT_EQ(42, vQuery.FieldByName("R").AsInteger());
}

TEST_F(QueryTest, AffectedRowCountOfInsertUpdateDeleteAndDirect) {
  TQuery vQuery(*vConn);
  // Three system relations have an id below 3, so the insert copies three rows, with codes 0, 1
  // and 2.
  vQuery.SetSQL(
      "INSERT INTO PRODUTO (CODIGO, DESCRICAO) SELECT RDB$RELATION_ID, 'x' FROM "
      "RDB$RELATIONS WHERE RDB$RELATION_ID < 3");
  EXPECT_EQ(3, vQuery.ExecSQL());
  vQuery.SetSQL("UPDATE PRODUTO SET SALDO = 1 WHERE CODIGO >= :DESDE");
  vQuery.ParamByName("DESDE").AsInteger(1);
  // Codes 1 and 2 satisfy CODIGO >= 1, giving 2 rows; with 100 below, no row matches.
  EXPECT_EQ(2, vQuery.ExecSQL());
  vQuery.ParamByName("DESDE").AsInteger(100);
  EXPECT_EQ(0, vQuery.ExecSQL());
  // The DELETE reports all 3 rows.
  EXPECT_EQ(3, vConn->ExecuteDirect("DELETE FROM PRODUTO"));
}

// The engine prepares a statement once and re-executes it row after row; a
// parameter a row does not bind keeps the previous row's value.
TEST_F(QueryTest, PreparedStatementReExecutesWithNewValuesAndKeepsUnboundOnes) {
  TQuery vQuery(*vConn);
  vQuery.SetSQL("INSERT INTO PRODUTO (CODIGO, DESCRICAO, SALDO) VALUES (:COD, :DESCR, :SALDO)");
  // Prepared once here; the loop checks that ExecSQL keeps the statement prepared instead of
  // dropping it.
  vQuery.Prepare();
  ASSERT_TRUE(vQuery.Prepared());
  // Bound once before the loop and never again, so every row gets 99.
  vQuery.ParamByName("SALDO").AsInteger(99);
  for (int vCod = 1; vCod <= 3; ++vCod) {
    vQuery.ParamByName("COD").AsInteger(vCod);
    vQuery.ParamByName("DESCR").AsString("item " + std::to_string(vCod));
    vQuery.ExecSQL();
    EXPECT_TRUE(vQuery.Prepared());
  }
  vQuery.SetSQL(vQuery.SQL());  // same text: still prepared, values kept
  EXPECT_TRUE(vQuery.Prepared());
  vQuery.ParamByName("COD").AsInteger(4);  // DESCR keeps "item 3"
  vQuery.ExecSQL();
  // Trace: 4 rows, 4 * 99 = 396, and the highest DESCRICAO is "item 3", which rows 3 and 4 share.
  EXPECT_EQ("4 396 item 3", Scalar("SELECT COUNT(*) || ' ' || SUM(SALDO) || ' ' || MAX(DESCRICAO) "
                                   "FROM PRODUTO"));
  // New text unprepares the query and rebuilds its parameter list, which is empty for this
  // statement.
  vQuery.SetSQL("DELETE FROM PRODUTO");
  EXPECT_FALSE(vQuery.Prepared());
  EXPECT_EQ(0, vQuery.ParamCount());
}

TEST_F(QueryTest, InsertReturningGivesTheGeneratedKeyThroughOpen) {
  TQuery vQuery(*vConn);
  vQuery.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS) "
      "VALUES (:ID, '01', 'CX1', 0) RETURNING ID");
  vQuery.ParamByName("ID").AsInteger(0);  // the trigger numbers it
  vQuery.Open();
  ASSERT_FALSE(vQuery.Eof());
  // Field lookup ignores letter case.
  const int vFirst = vQuery.FieldByName("id").AsInteger();
  EXPECT_GT(vFirst, 0);
  vQuery.Next();
  EXPECT_TRUE(vQuery.Eof());
  vQuery.Close();
  // ID goes as NULL this time; the next generated key must be exactly one above the first.
  vQuery.ParamByName("ID").Clear();
  vQuery.Open();
  EXPECT_EQ(vFirst + 1, vQuery.FieldByName("ID").AsInteger());
  vQuery.Close();
  EXPECT_EQ("2", Scalar("SELECT COUNT(*) FROM FILAINTEGOFFLINE"));  // committed at once
}

TEST_F(QueryTest, FirebirdErrorTextAndCodesReachTheCaller) {
  struct TCase {
    const char* Sql;
    const char* Phrase;
    int SqlCode;
  };
  vConn->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'A')");
  for (const TCase& C : {
           TCase{"INSERT INTO VENDA (ID, CLIENTE, PRODUTO) VALUES (1, 99, 99)",
                 "violation of FOREIGN KEY constraint \"FK_VENDA_", -530},
           TCase{"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'B')",
                 "violation of PRIMARY or UNIQUE KEY constraint \"PK_CLIENTE\"", -803},
           TCase{"INSERT INTO CLIENTE (CODIGO) VALUES (2)", "NOME", -625},
           TCase{"SELECT NADA FROM CLIENTE", "Column unknown", -206},
       }) {
    // A fresh query for each case, so no state from a failed statement carries over to the next.
    TQuery vQuery(*vConn);
    vQuery.SetSQL(C.Sql);
    try {
      vQuery.ExecSQL();
      ADD_FAILURE() << C.Sql;
    } catch (const EFirebirdError& E) {
      EXPECT_NE(std::string::npos, E.Message().find(C.Phrase)) << E.Message();
      EXPECT_EQ(C.SqlCode, E.SqlCode()) << E.Message();
      EXPECT_FALSE(E.GdsCodes().empty());
      EXPECT_FALSE(E.IsConflict());
      // The error keeps the statement text that failed.
      EXPECT_EQ(C.Sql, E.Sql());
      // ClassName reports the base name EDatabaseError, not EFirebirdError.
      EXPECT_STREQ("EDatabaseError", E.ClassName());
    }
  }
  // No transaction is left open after the failures, and the one valid row stays the only one.
  EXPECT_FALSE(vConn->InTransaction());
  EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM CLIENTE"));
}

TEST_F(QueryTest, AccentedExceptionMessageArrivesAsUtf8) {
  // The exception text is stored in the database's character set and must come back converted to
  // UTF-8 in Message.
  vConn->ExecuteDirect("CREATE OR ALTER EXCEPTION E_TESTE 'Violação de chave estrangeira'");
  try {
    vConn->ExecuteDirect("EXECUTE BLOCK AS BEGIN EXCEPTION E_TESTE; END");
    FAIL();
  } catch (const EFirebirdError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("Violação de chave estrangeira")) << E.Message();
  }
}

TEST_F(QueryTest, FieldsIterateInOrderAndOpenWithoutRowsIsEof) {
  // Inserted in descending code order, so the ORDER BY decides the row order, not the insertion
  // order.
  for (int i = 3; i >= 1; --i) {
    vConn->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (" + std::to_string(i) +
                         ", 'N" + std::to_string(i) + "')");
  }
  TQuery vQuery(*vConn);
  // The quoted alias keeps its mixed case as the field's name, yet FieldByName("NOME") still finds
  // it.
  vQuery.SetSQL("SELECT CODIGO, NOME AS \"Nome\" FROM CLIENTE WHERE CODIGO > :MIN ORDER BY CODIGO");
  vQuery.ParamByName("MIN").AsInteger(0);
  vQuery.Open();
  EXPECT_TRUE(vQuery.Active());
  ASSERT_EQ(2, vQuery.FieldCount());
  EXPECT_EQ("Nome", vQuery.Fields(1).Name());
  std::string vSeen;
  for (; !vQuery.Eof(); vQuery.Next()) vSeen += vQuery.FieldByName("NOME").AsString() + ";";
  EXPECT_EQ("N1;N2;N3;", vSeen);
  vQuery.Close();
  EXPECT_FALSE(vQuery.Active());
  // A MIN of 3 excludes every row, so Open leaves the query at Eof at once.
  vQuery.ParamByName("MIN").AsInteger(3);
  vQuery.Open();
  EXPECT_TRUE(vQuery.Eof());
}

}  // namespace
}  // namespace quenarde::test

namespace quenarde::test {
namespace {

// Long status texts (a deep PSQL call stack) are formatted whole: the
// client's formatter gives nothing at all when its buffer is too small.
TEST_F(QueryTest, LongErrorTextIsKeptWhole) {
  // Each call recurses with N - 1 until N = 0 divides by zero, so the error carries one stack line
  // per level.
  vConn->ExecuteDirect(
      "CREATE OR ALTER PROCEDURE P_FUNDO (N INTEGER) AS DECLARE X INTEGER; BEGIN "
      "IF (N = 0) THEN X = 1 / 0; ELSE EXECUTE PROCEDURE P_FUNDO(N - 1); END");
  try {
    // 60 nested calls give a status text that must exceed 2000 characters.
    vConn->ExecuteDirect("EXECUTE PROCEDURE P_FUNDO(60)");
    FAIL();
  } catch (const EFirebirdError& E) {
    EXPECT_GT(E.Message().size(), 2000u);
    // The text begins with the error itself, not with the stack lines.
    EXPECT_EQ(0u, E.Message().find("arithmetic exception")) << E.Message().substr(0, 200);
    EXPECT_NE(std::string::npos, E.Message().find("P_FUNDO")) << E.Message().substr(0, 200);
  }
}

// One name at three places: each place gets what its column's type asks for.
TEST_F(QueryTest, DateTimeTextGoesAsDateTimeToDateColumnsAndAsTextToTextColumns) {
  // The text and the TDateTime describe the same moment; each place receives whichever one its
  // column's type asks for.
  const TDateTime vMomento(EncodeDate(2024, 3, 5).Value + EncodeTime(10, 20, 30, 0).Value);
  TQuery vQry(*vConn);
  // :D at three columns of different types is one parameter bound at three places.
  vQry.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME, NASCIMENTO, CADASTRO) VALUES (1, :D, :D, :D)");
  vQry.ParamByName("D").AsDateTimeText("05.03.2024 10:20:30", vMomento);
  vQry.ExecSQL();
  EXPECT_EQ(Scalar("SELECT NOME FROM CLIENTE"), "05.03.2024 10:20:30");
  // The date and timestamp columns come back in Scalar's dd/mm/yyyy form, not as the dotted text,
  // which shows they received a date value.
  EXPECT_EQ(Scalar("SELECT NASCIMENTO FROM CLIENTE"), "05/03/2024");
  EXPECT_EQ(Scalar("SELECT CADASTRO FROM CLIENTE"), "05/03/2024 10:20:30");
}

// Our own diagnostics are always writable: what Windows-1252 lacks becomes '?', and the text is
// cut to the column (a blob takes it whole); data text stays strict.
TEST_F(QueryTest, DiagnosticTextIsReplacedAndCutToTheColumn) {
  const std::string vTexto = "Falha 中文 em “açúcar”: coluna XYZ";
  TQuery vQry(*vConn);
  vQry.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME, CPF, OBSERVACAO) VALUES (1, :N, :C, :O)");
  // AsDiagnostic, unlike AsString, replaces what Windows-1252 lacks with '?' and cuts the text to
  // the column's length.
  vQry.ParamByName("N").AsDiagnostic(vTexto);
  vQry.ParamByName("C").AsDiagnostic(vTexto);
  vQry.ParamByName("O").AsDiagnostic(vTexto);
  vQry.ExecSQL();
  // Each of the two characters outside Windows-1252 became one '?', and everything else stayed.
  EXPECT_EQ(Scalar("SELECT NOME FROM CLIENTE"), "Falha ?? em “açúcar”: coluna XYZ");
  EXPECT_EQ(Scalar("SELECT CPF FROM CLIENTE"), "Falha ?? em “a");  // VARCHAR(14)
  EXPECT_EQ(Scalar("SELECT OBSERVACAO FROM CLIENTE"), "Falha ?? em “açúcar”: coluna XYZ");
  // The same text through AsString is still refused.
  EXPECT_THROW(vQry.ParamByName("C").AsString(vTexto), EDatabaseError);
}

// Past the longest VARCHAR a text cannot travel as text: an error, never a wrapped length.
TEST_F(QueryTest, TextLongerThanAVarcharFailsUnlessTheParameterIsABlob) {
  TQuery vQry(*vConn);
  vQry.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME, OBSERVACAO) VALUES (1, :N, :O)");
  vQry.ParamByName("N").AsString("x");
  // Longer than any VARCHAR, yet it goes through because OBSERVACAO takes it as a blob.
  vQry.ParamByName("O").AsString(std::string(65540, 'o'));
  vQry.ExecSQL();
  EXPECT_EQ(Scalar("SELECT CHAR_LENGTH(OBSERVACAO) FROM CLIENTE"), "65540");
  // One byte past TParam::MaxTextBytes; binding accepts it, and the error, naming the parameter,
  // comes only at ExecSQL.
  vQry.ParamByName("N").AsString(std::string(TParam::MaxTextBytes + 1, 'n'));
  try {
    vQry.ExecSQL();
    FAIL() << "a text of 32766 bytes went through";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Parameter 'N'"), std::string::npos) << E.what();
  }
  // The failed insert added nothing: the first row is still the only one.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CLIENTE"), "1");
}

}  // namespace
}  // namespace quenarde::test
