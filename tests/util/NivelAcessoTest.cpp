/*
 * Checks RetornaNivelAcesso against a temporary database holding an ACESSOS table the test
 * creates. "ADMIN" and "MESTRE" get level 3 for any option, even one with no row. Other users get
 * the NIVELACESS stored for the user and option pair, or 0 when no row exists.
 */
#include <gtest/gtest.h>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;

// ACESSOS belongs to the users' tables; the test creates the columns it reads.
TEST(RetornaNivelAcesso, MestresTemAcessoTotalDemaisOQueAcessosDiz) {
  test::TTempDatabase vBanco;
  vBanco.Execute(
      "CREATE TABLE ACESSOS (USUARIO VARCHAR(20) NOT NULL, OPCAOMENU VARCHAR(40) NOT NULL, "
      "NIVELACESS SMALLINT, PRIMARY KEY (USUARIO, OPCAOMENU))");
  vBanco.Execute("INSERT INTO ACESSOS VALUES ('JOAO', 'FCST', 2)");
  vBanco.Execute("INSERT INTO ACESSOS VALUES ('JOAO', 'FCLIENTE', 1)");
  const auto vConexao = vBanco.Connect();
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "ADMIN", "FCST"), 3);
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "MESTRE", "NENHUMA"), 3);
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "JOAO", "FCST"), 2);
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "JOAO", "FCLIENTE"), 1);
  // No row for the option gives 0, not an error; the same holds for a user with no rows at all.
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "JOAO", "FPRODUTO"), 0);
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "MARIA", "FCST"), 0);
  EXPECT_EQ(CF::RetornaNivelAcesso(*vConexao, "admin", "FCST"), 0);  // exact names only
}

}  // namespace
}  // namespace quenarde
