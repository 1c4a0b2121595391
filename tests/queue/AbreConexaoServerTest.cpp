/*
 * Runs AbreConexao against a database on a server, using the fixture that writes caminho.ini and
 * reads back the log. One test uses a wrong password, and the other opens the same database by two
 * spellings of the host.
 */
#include "AbreConexaoFixture.h"
#include "support/TempDatabase.h"

namespace quenarde::testqueue {
namespace {

using AbreConexaoServerTest = AbreConexaoFixture;

TEST_F(AbreConexaoServerTest, SenhaErradaNaoApareceNoLog) {
  QUENARDE_REQUIRE_SERVER();
  const test::TTempDatabase vBanco = test::TTempDatabase::OnServer();
  const std::string vCaminho = vBanco.Params().Database;
  GravaIni(vCaminho, "SYSDBA", "senha-errada-42");
  const std::string vMensagem = MensagemDeFalha();
  const std::vector<std::string> vLinhas = LinhasDoLog();
  ASSERT_EQ(vLinhas.size(), 4u) << testing::PrintToString(vLinhas);
  // The first log line starts with "ERRO   : [*] ", which is 13 characters. What follows is the
  // server's cause, and the raised message must quote it.
  const std::string vCausa = vLinhas[0].substr(13);
  EXPECT_NE(vCausa.find("password"), std::string::npos) << vCausa;
  EXPECT_EQ(vMensagem, MensagemAbertura(vCaminho, vCausa));
  EXPECT_EQ(vLinhas[1], "INFO   : [*] DataBase: " + vCaminho);
  EXPECT_EQ(vLinhas[2], "INFO   : [*] User_Name: SYSDBA");
  EXPECT_EQ(vLinhas[3], "INFO   : [*] PassWord: ****");
  for (const std::string& vLinha : vLinhas) {
    EXPECT_EQ(vLinha.find("senha-errada-42"), std::string::npos) << vLinha;
  }
}

TEST_F(AbreConexaoServerTest, AbrePeloServidorComIpEComLocalhost) {
  QUENARDE_REQUIRE_SERVER();
  const test::TTempDatabase vBanco = test::TTempDatabase::OnServer();
  std::string vPorLocalhost = test::TTempDatabase::ServerHost() + ":" + vBanco.Path();
  if (vPorLocalhost.rfind("127.0.0.1", 0) == 0) vPorLocalhost.replace(0, 9, "localhost");
  for (const std::string& vCaminho : {vBanco.Params().Database, vPorLocalhost}) {
    SCOPED_TRACE(vCaminho);
    GravaIni(vCaminho, "SYSDBA", test::TTempDatabase::ServerPassword());
    TConnection vConexao;
    AbreConexao(vConexao);
    EXPECT_TRUE(vConexao.Connected());
    // WHERE 1 = 0 touches no row, so a result of 0 only proves the table exists and the connection
    // can run statements.
    EXPECT_EQ(vConexao.ExecuteDirect("UPDATE FILAINTEGOFFLINE SET STATUS = 0 WHERE 1 = 0"), 0);
  }
  EXPECT_TRUE(LinhasDoLog().empty());
}

}  // namespace
}  // namespace quenarde::testqueue
