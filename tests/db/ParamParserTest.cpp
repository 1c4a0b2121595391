/*
 * Table-driven test of ParseParams. Each case gives an SQL text, the text to send with every real
 * :name turned into '?', the distinct names in order of first appearance, and the index into that
 * name list for each '?'. The cases cover names inside string literals, quoted identifiers, both
 * comment kinds, q-quoted strings, '::' casts, a bare colon, an unterminated quote, and PSQL
 * bodies, where the text goes through unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quenarde/db/ParamParser.h>

namespace quenarde::fbdetail {
namespace {

struct TCase {
  std::string Sql;
  std::string Sent;                // text sent to Firebird
  // A name keeps the spelling of its first occurrence: :X followed by :x is listed once, as "X".
  std::vector<std::string> Names;  // distinct parameters
  // One entry per '?' in Sent, in order; for example {0, 0, 1} binds name 0 at the first two
  // places and name 1 at the third.
  std::vector<int> Places;         // parameter of each '?'
};

class ParamParserTest : public ::testing::TestWithParam<TCase> {};

TEST_P(ParamParserTest, RewritesOnlyRealParameters) {
  const TCase& C = GetParam();
  // All three parts are compared, so a case also fails when the text is right but the binding map
  // is wrong.
  const TParsedSql vParsed = ParseParams(C.Sql);
  EXPECT_EQ(C.Sent, vParsed.Sql) << C.Sql;
  EXPECT_EQ(C.Names, vParsed.Names) << C.Sql;
  EXPECT_EQ(C.Places, vParsed.Places) << C.Sql;
}

// Each TCase becomes its own parameterised test, and a failure prints that case's SQL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamParserTest,
    ::testing::Values(
        TCase{"SELECT 1 FROM RDB$DATABASE", "SELECT 1 FROM RDB$DATABASE", {}, {}},
        TCase{"UPDATE T SET A = :A, B = :b WHERE ID = :Id",
              "UPDATE T SET A = ?, B = ? WHERE ID = ?",
              {"A", "b", "Id"},
              {0, 1, 2}},
        // one name in any letter case is one parameter, bound at every place
        TCase{"SELECT * FROM T WHERE A = :X OR B = :x OR C = :Y",
              "SELECT * FROM T WHERE A = ? OR B = ? OR C = ?",
              {"X", "Y"},
              {0, 0, 1}},
        TCase{"SELECT ':NAO', 'it''s :nao' FROM T WHERE A = :SIM",
              "SELECT ':NAO', 'it''s :nao' FROM T WHERE A = ?",
              {"SIM"},
              {0}},
        TCase{"SELECT \"COL:NAO\" FROM T WHERE A=:SIM",
              "SELECT \"COL:NAO\" FROM T WHERE A=?",
              {"SIM"},
              {0}},
        TCase{"SELECT A -- :nao\nFROM T /* :nao\n :nao */ WHERE A = :SIM",
              "SELECT A -- :nao\nFROM T /* :nao\n :nao */ WHERE A = ?",
              {"SIM"},
              {0}},
        // a line comment ends at a carriage return too, as Firebird reads it
        TCase{"INSERT INTO T (K) -- c\rVALUES (:K)",
              "INSERT INTO T (K) -- c\rVALUES (?)",
              {"K"},
              {0}},
        TCase{"SELECT q'{it's :nao}', Q'[x]' FROM T WHERE A = :SIM",
              "SELECT q'{it's :nao}', Q'[x]' FROM T WHERE A = ?",
              {"SIM"},
              {0}},
        TCase{"SELECT A::INTEGER, :P FROM T", "SELECT A::INTEGER, ? FROM T", {"P"}, {0}},
        TCase{"SELECT A FROM T WHERE B = ': ' AND C = :",
              "SELECT A FROM T WHERE B = ': ' AND C = :",
              {},
              {}},
        TCase{"INSERT INTO T VALUES (:P_1,:p$2)",
              "INSERT INTO T VALUES (?,?)",
              {"P_1", "p$2"},
              {0, 1}},
        // PSQL: ":name" are variables of the body, the text goes as written
        TCase{"EXECUTE BLOCK AS DECLARE X INT; BEGIN SELECT 1 FROM RDB$DATABASE INTO :X; END",
              "EXECUTE BLOCK AS DECLARE X INT; BEGIN SELECT 1 FROM RDB$DATABASE INTO :X; END",
              {},
              {}},
        TCase{"  /* c */ execute\n block as begin end",
              "  /* c */ execute\n block as begin end",
              {},
              {}},
        TCase{"CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.ID = :X; END",
              "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.ID = :X; END",
              {},
              {}},
        TCase{"ALTER PROCEDURE P AS BEGIN :A = 1; END",
              "ALTER PROCEDURE P AS BEGIN :A = 1; END",
              {},
              {}},
        // an unterminated quote swallows the rest, it never invents parameters
        TCase{"SELECT 'abc :X", "SELECT 'abc :X", {}, {}}));

}  // namespace
}  // namespace quenarde::fbdetail
