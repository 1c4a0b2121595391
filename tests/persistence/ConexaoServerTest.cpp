/*
 * Runs TConexao against a configured database server instead of the embedded engine, so a wrong
 * password is actually refused. SetUp creates the temporary server database only when a server is
 * configured, and each case calls QUENARDE_REQUIRE_SERVER before Caminho() reads through vBanco.
 * Cases point an ini file, a dir file or the registry at that database. They then check the
 * reported source, the server's date and time, the refusal message, and that no password reaches
 * the message or the log.
 */
#include <regex>

#include "ConexaoFixture.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/persistence/Util.WindowsRegistry.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde::testconexao {
namespace {

// Through the private server the credentials are really checked.
class ConexaoServerTest : public ConexaoFixture {
 protected:
  void SetUp() override {
    ConexaoFixture::SetUp();
    if (test::TTempDatabase::ServerConfigured()) {
      vBanco = std::make_unique<test::TTempDatabase>(test::TTempDatabase::OnServer());
    }
  }
  void TearDown() override {
    // Reverse of SetUp: the database is released first, then the fixture clears its environment
    // variables and the installation folder override.
    vBanco.reset();
    ConexaoFixture::TearDown();
  }
  std::string Caminho() const { return vBanco->Params().Database; }
  static std::string Senha() { return test::TTempDatabase::ServerPassword(); }

  std::unique_ptr<test::TTempDatabase> vBanco;
};

TEST_F(ConexaoServerTest, CaminhoIniComCredenciaisCifradasAbrePeloServidor) {
  QUENARDE_REQUIRE_SERVER();
  Grava("CAMINHO.ini", "[DATABASENF]\r\nCaminho=" + Caminho() + "\r\nUsuario=" + Cifra("SYSDBA") +
                           "\r\nSenha=" + Cifra(Senha()) + "\r\n");
  TConexao c;
  TConnection* vConexao = c.getConn();
  ASSERT_NE(vConexao, nullptr);
  EXPECT_EQ(c.OrigemParametros(), "Caminho.ini");
  EXPECT_TRUE(std::regex_match(c.HoraServidor(), std::regex("\\d\\d:\\d\\d:\\d\\d")));
  EXPECT_GT(c.DataServidor().Value, 46000);
  // The credentials went in encrypted and had to be decrypted to log in, yet the plain password
  // must not show up anywhere in the log.
  EXPECT_EQ(TodoOLog().find(Senha()), std::string::npos);
}

// The registry key without UsuarioBD/SenhaBD gives SYSDBA and the default
// password, which is a setting: here it is the test server's.
TEST_F(ConexaoServerTest, RegistroSemCredenciaisUsaASenhaPadraoConfigurada) {
  QUENARDE_REQUIRE_SERVER();
  TWindowsRegistryUtil::get().WriteString("Morvane", "CaminhoBD", Caminho());
  TConexao c;
  try {
    c.getConn();
    ADD_FAILURE() << "opened with the built-in default password";
  } catch (const Exception& E) {
    // rfind from position 0 can only match at 0, so this asserts that the message starts with the
    // prefix.
    EXPECT_EQ(std::string(E.what()).rfind(kPrefixoErroComunicacao, 0), 0u) << E.what();
  }
  ::setenv("QUENARDE_SENHA_PADRAO", Senha().c_str(), 1);
  TConexao d;
  ASSERT_NE(d.getConn(), nullptr);
  EXPECT_EQ(d.OrigemParametros(), "Registro");
  EXPECT_EQ(d.getConn()->Params().UserName, "SYSDBA");
}

TEST_F(ConexaoServerTest, SenhaRecusadaDaAMensagemSemASenha) {
  QUENARDE_REQUIRE_SERVER();
  Grava("caminho.ini", "[DATABASEESTOQUE]\r\nCaminho=" + Caminho() + "\r\nUsuario=" +
                           Cifra("SYSDBA") + "\r\nSenha=" + Cifra("errada-9137") + "\r\n");
  TConexao c;
  const std::string vMensagem = FalhaDeGetConn(c);
  EXPECT_EQ(vMensagem.rfind(kPrefixoErroComunicacao, 0), 0u) << vMensagem;
  // The server's own reason mentions the password and is kept in the message; only the value
  // itself is left out.
  EXPECT_NE(vMensagem.find("password"), std::string::npos) << vMensagem;
  EXPECT_EQ(vMensagem.find("errada-9137"), std::string::npos);
  EXPECT_EQ(TodoOLog().find("errada-9137"), std::string::npos) << TodoOLog();
  EXPECT_NE(TodoOLog().find("ERRO   : [TConexao] Ocorreu um erro ao ao tentar comunicar"),
            std::string::npos);
}

// Firebird 3 gives each attachment its own "address/port": two attachments
// from this machine still count as one client address (plus one group for the
// server's own attachments, which have none).
TEST_F(ConexaoServerTest, QuantidadeUsuariosConectadosContaEnderecosNaoConexoes) {
  QUENARDE_REQUIRE_SERVER();
  Grava("Caminho.dir", Caminho());
  ::setenv("QUENARDE_SENHA_PADRAO", Senha().c_str(), 1);
  TConexao c;
  const std::unique_ptr<TConnection> vSegunda = c.CreateConnection();
  ASSERT_NE(vSegunda, nullptr);
  // Counted while both the own connection and vSegunda are attached. Example: those two plus one
  // server attachment without an address give N = 3 and SEM = 1, so the count must be 2: one
  // client address plus the address-less group.
  const int vQuantidade = c.QuantidadeUsuariosConectados();
  TQuery q(*vSegunda);
  q.SetSQL(
      "SELECT COUNT(*) AS N, MAX(CASE WHEN MON$REMOTE_ADDRESS IS NULL THEN 1 ELSE 0 END) AS SEM "
      "FROM MON$ATTACHMENTS");
  q.Open();
  EXPECT_GE(q.FieldByName("N").AsInteger(), 2);
  EXPECT_EQ(vQuantidade, 1 + q.FieldByName("SEM").AsInteger());
  q.Close();
  // The count leaves the own connection reconnected, and it must still answer a time query
  // afterwards.
  EXPECT_TRUE(c.getConn()->Connected());  // reconnected, usable
  EXPECT_EQ(c.HoraServidor().size(), 8u);
}

}  // namespace
}  // namespace quenarde::testconexao
