/*
 * Exercises TConexao on an embedded temporary database. It covers which source supplies the
 * connection parameters and in what order, and how failures are reported and logged without
 * passwords. It also covers how transactions run on the manager's own connection or on one the
 * caller passes. Each case writes ini or dir files into the fixture's installation folder and
 * values into its registry, then builds a fresh TConexao whose getConn loads the parameters on
 * first use and keeps the connection. Module codes set with SetCodigoModulo change which sources
 * are read, so those cases reset the code right after the call.
 */
#include "ConexaoFixture.h"

#include <functional>
#include <optional>
#include <regex>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/persistence/Util.WindowsRegistry.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>

namespace quenarde::testconexao {
namespace {

// The embedded engine trusts the user name it is given and ignores the
// password, so each source's credentials can be seen on the opened connection.
class ConexaoTest : public ConexaoFixture {
 protected:
  // Values for one registry key. An empty optional leaves that value unwritten, which is how cases
  // reach the SYSDBA user and the default password.
  struct TRegistroMorvane {
    std::string Caminho;
    std::optional<std::string> Usuario, Senha;
  };

  // User and password are stored encrypted with Cifra, the form TConexao decrypts on reading; the
  // path is stored as plain text.
  void GravaRegistro(const TRegistroMorvane& pRegistro) const {
    const TWindowsRegistryUtil& r = TWindowsRegistryUtil::get();
    r.WriteString("Morvane", "CaminhoBD", pRegistro.Caminho);
    if (pRegistro.Usuario) r.WriteString("Morvane", "UsuarioBD", Cifra(*pRegistro.Usuario));
    if (pRegistro.Senha) r.WriteString("Morvane", "SenhaBD", Cifra(*pRegistro.Senha));
  }

  std::string Banco() const { return vBanco.Path(); }
  // A path that no file ever takes. A source pointing here would fail to open, so a passing case
  // proves that source was never used.
  std::string Inexistente() const { return vPasta.File("nao-existe.fdb"); }

  // Counts through a separate connection, so it sees only committed rows and can tell a commit
  // from a rollback.
  int ContaClientes() const {
    const auto vOutra = vBanco.Connect();
    TQuery q(*vOutra);
    q.SetSQL("SELECT COUNT(*) AS N FROM CLIENTE");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  static void InsereCliente(TConnection& pConexao, int pCodigo) {
    TQuery q(pConexao);
    q.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')");
    q.ParamByName("C").AsInteger(pCodigo);
    q.ExecSQL();
  }

  test::TTempDatabase vBanco;
};

TEST_F(ConexaoTest, OrigensNaOrdemComSeusCasos) {
  struct TCaso {
    const char* Nome;
    std::vector<std::pair<std::string, std::string>> Arquivos;
    std::optional<TRegistroMorvane> Registro;
    std::string Origem, Usuario, Senha;
  };
  const std::string b = Banco(), x = Inexistente();
  const std::string vEstoque = "[DATABASEESTOQUE]\r\nCaminho=" + b +
                               "\r\nUsuario=" + Cifra("ALICE") + "\r\nSenha=" + Cifra("s1-alice") +
                               "\r\n";
  // The cases pin the order: Caminho.ini beats Caminho.dir, which beats the registry. Inside the
  // ini, a DATABASENF section beats DATABASEESTOQUE even when it has only a path, and then falls
  // back to SYSDBA and the default password. A dir file uses only its first line. Morvane.ini
  // replaces only user and password, leaves the path alone, and is appended to the origin after ",
  // ". File names are written in mixed case, while the origin keeps its own spelling.
  const TCaso vCasos[] = {
      {"ini so com DATABASEESTOQUE",
       {{"caminho.ini", vEstoque}},
       {},
       "Caminho.ini",
       "ALICE",
       "s1-alice"},
      {"DATABASENF so com caminho vence DATABASEESTOQUE",
       {{"CAMINHO.INI", "[databasenf]\r\ncaminho=" + b + "\r\n" + vEstoque}},
       {},
       "Caminho.ini",
       "SYSDBA",
       "pinhoduro"},
      {"ini vence dir e registro",
       {{"Caminho.ini", vEstoque}, {"Caminho.dir", x}},
       TRegistroMorvane{x, "BOB", "s2-bob"},
       "Caminho.ini",
       "ALICE",
       "s1-alice"},
      {"dir usa a primeira linha e vence o registro",
       {{"caminho.DIR", b + "\r\n/outra/linha.fdb\r\n"}},
       TRegistroMorvane{x, "BOB", "s2-bob"},
       "Caminho.dir",
       "SYSDBA",
       "pinhoduro"},
      {"registro com usuario e senha",
       {},
       TRegistroMorvane{b, "BOB", "s2-bob"},
       "Registro",
       "BOB",
       "s2-bob"},
      {"registro sem UsuarioBD e SenhaBD",
       {},
       TRegistroMorvane{b, {}, {}},
       "Registro",
       "SYSDBA",
       "pinhoduro"},
      {"Morvane.ini troca usuario e senha, nao o caminho",
       {{"Caminho.ini", vEstoque},
        {"morvane.ini", "[CONEXAO]\r\nCaminho=" + x + "\r\nUsuario=" + Cifra("CAROL") +
                            "\r\nSenha=" + Cifra("s3-carol") + "\r\n"}},
       {},
       "Caminho.ini, Morvane.ini",
       "CAROL",
       "s3-carol"},
      {"Morvane.ini vazio volta aos padroes",
       {{"Morvane.INI", "[Conexao]\r\nUsuario=\r\nSenha=\r\n"}},
       TRegistroMorvane{b, "BOB", "s2-bob"},
       "Registro, Morvane.ini",
       "SYSDBA",
       "pinhoduro"},
  };
  for (const TCaso& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Nome);
    // Both folders are emptied first. Without this, files or registry values from the previous
    // case would stay and could change which source wins.
    Limpa();
    for (const auto& [vNome, vConteudo] : vCaso.Arquivos) Grava(vNome, vConteudo);
    if (vCaso.Registro) GravaRegistro(*vCaso.Registro);
    TConexao c;
    TConnection* vConexao = c.getConn();
    ASSERT_NE(vConexao, nullptr);
    EXPECT_TRUE(vConexao->Connected());
    EXPECT_EQ(c.OrigemParametros(), vCaso.Origem);
    // The database is b in every case, including the one whose Morvane.ini names the missing path
    // x.
    EXPECT_EQ(vConexao->Params().Database, b);
    EXPECT_EQ(vConexao->Params().UserName, vCaso.Usuario);
    EXPECT_EQ(vConexao->Params().Password, vCaso.Senha);
    EXPECT_EQ(vConexao->Params().CharSet, "WIN1252");
    EXPECT_EQ(vConexao->Params().Dialect, 3);
    // A second getConn returns the same pointer, so the parameters were loaded only once.
    EXPECT_EQ(c.getConn(), vConexao);  // kept, not loaded again
  }
  const std::string vLog = TodoOLog();
  // No password used by any case, not even the built-in default, may appear in the log.
  for (const char* vSenha : {"s1-alice", "s2-bob", "s3-carol", "pinhoduro"}) {
    EXPECT_EQ(vLog.find(vSenha), std::string::npos) << vSenha;
  }
}

TEST_F(ConexaoTest, RegistraNoLogDeOndeVieramOsParametros) {
  Grava("Caminho.dir", Banco());
  Grava("Morvane.ini", "[Conexao]\r\n");
  TConexao c;
  ASSERT_NE(c.getConn(), nullptr);
  // Exactly these DEBUG lines and no others: the current folder with a trailing slash, then one
  // line per source that was used, in the order they were read.
  EXPECT_EQ(LinhasDoLog(),
            (std::vector<std::string>{
                "DEBUG  : [TConexao] CarregaParametros",
                "DEBUG  : [TConexao] Caminho atual: " + vPasta.Path() + "/",
                "DEBUG  : [TConexao] Carregando parâmetros de conexão via Caminho.dir",
                "DEBUG  : [TConexao] Carregando parâmetros de conexão via Morvane.ini",
            }));
}

TEST_F(ConexaoTest, SenhaPadraoVemDaConfiguracao) {
  ::setenv("QUENARDE_SENHA_PADRAO", "outra-senha", 1);
  Grava("Caminho.dir", Banco());
  TConexao c;
  ASSERT_NE(c.getConn(), nullptr);
  EXPECT_EQ(c.getConn()->Params().Password, "outra-senha");
  // CreateConnection given an empty password takes the configured default as well, not only
  // getConn.
  EXPECT_EQ(c.CreateConnection(Banco(), "", "")->Params().Password, "outra-senha");
}

// With no source at all, getConn and CreateConnection return null without throwing. Commit and
// rollback report true because there is nothing to do, while iniciaTransacao and DataServidor
// throw because they need a connection.
TEST_F(ConexaoTest, SemNenhumaOrigemNaoHaConexaoNemErro) {
  TConexao c;
  EXPECT_EQ(c.getConn(), nullptr);
  EXPECT_EQ(c.CreateConnection(), nullptr);
  EXPECT_EQ(c.CaminhoBD(), "");
  EXPECT_EQ(c.CreateConnection("", "SYSDBA", "x"), nullptr);
  EXPECT_TRUE(c.confirmaTransacao());
  EXPECT_TRUE(c.cancelaTransacao());
  EXPECT_THROW(c.iniciaTransacao(), Exception);
  EXPECT_THROW(c.DataServidor(), Exception);
  // A registry key without CaminhoBD is no source either.
  TWindowsRegistryUtil::get().WriteString("Morvane", "UsuarioBD", Cifra("BOB"));
  // The key exists but has no CaminhoBD, so it counts as no source and getConn stays null.
  EXPECT_FALSE(c.VerificaParametrosConexaoRegistroWindows("Morvane"));
  EXPECT_EQ(c.getConn(), nullptr);
  EXPECT_EQ(c.CaminhoBDRegistroWindows(), "");
}

TEST_F(ConexaoTest, BancoInalcancavelDaAMensagemENaoGuardaConexaoMeioAberta) {
  Grava("caminho.ini", "[DATABASEESTOQUE]\r\nCaminho=" + Inexistente() + "\r\nUsuario=" +
                           Cifra("SYSDBA") + "\r\nSenha=" + Cifra("segredo-77") + "\r\n");
  TConexao c;
  const std::string vMensagem = FalhaDeGetConn(c);
  ASSERT_EQ(vMensagem.rfind(kPrefixoErroComunicacao, 0), 0u) << vMensagem;
  EXPECT_GT(vMensagem.size(), kPrefixoErroComunicacao.size());
  // The half-opened connection was not kept. The next call loads and tries again, and
  // CreateConnection fails the same way.
  EXPECT_THROW(c.getConn(), Exception);  // tries again, fails again
  EXPECT_THROW(c.CreateConnection(), Exception);
  std::string vNoLog = "ERRO   : [TConexao] " + vMensagem + "\n";
  // The log writes the message's first CRLF as a single line break, so the expected text swaps it
  // before searching.
  vNoLog.replace(vNoLog.find("\r\n"), 2, "\n");
  EXPECT_NE(TodoOLog().find(vNoLog), std::string::npos) << TodoOLog();
  EXPECT_EQ(TodoOLog().find("segredo-77"), std::string::npos);
  EXPECT_EQ(vMensagem.find("segredo-77"), std::string::npos);

  // Then the path is fixed: the next call opens.
  Grava("caminho.ini", "[DATABASEESTOQUE]\r\nCaminho=" + Banco() + "\r\n");
  // The rewritten ini has no credentials and still opens with the defaults, which shows the
  // parameters are reloaded after a failure.
  EXPECT_NE(c.getConn(), nullptr);
}

TEST_F(ConexaoTest, TransacoesNaPropriaOuNumaDada) {
  Grava("Caminho.dir", Banco());
  TConexao c;
  // With no transaction open, commit does nothing and reports true.
  EXPECT_TRUE(c.confirmaTransacao());  // none yet
  EXPECT_TRUE(c.iniciaTransacao());
  EXPECT_TRUE(c.iniciaTransacao());  // already active: no second one
  TConnection& vPropria = *c.getConn();
  EXPECT_TRUE(vPropria.InTransaction());
  InsereCliente(vPropria, 1);
  // Rollback discards client 1, so the separate count sees 0.
  EXPECT_TRUE(c.cancelaTransacao());
  EXPECT_FALSE(vPropria.InTransaction());
  EXPECT_EQ(ContaClientes(), 0);

  EXPECT_TRUE(c.iniciaTransacao());
  InsereCliente(vPropria, 2);
  EXPECT_TRUE(c.confirmaTransacao());
  // Commit and rollback repeated with nothing open still report true.
  EXPECT_TRUE(c.confirmaTransacao());
  EXPECT_TRUE(c.cancelaTransacao());
  EXPECT_EQ(ContaClientes(), 1);

  // A caller-owned connection: its transaction, not the manager's.
  std::unique_ptr<TConnection> vOutra = c.CreateConnection();
  ASSERT_NE(vOutra, nullptr);
  EXPECT_NE(vOutra.get(), &vPropria);
  EXPECT_TRUE(c.iniciaTransacao(vOutra.get()));
  EXPECT_TRUE(vOutra->InTransaction());
  EXPECT_FALSE(vPropria.InTransaction());
  InsereCliente(*vOutra, 3);
  EXPECT_TRUE(c.cancelaTransacao(vOutra.get()));
  EXPECT_EQ(ContaClientes(), 1);
  EXPECT_TRUE(c.iniciaTransacao(vOutra.get()));
  InsereCliente(*vOutra, 4);
  EXPECT_TRUE(c.confirmaTransacao(vOutra.get()));
  EXPECT_EQ(ContaClientes(), 2);
}

TEST_F(ConexaoTest, TransacaoAbertaSobreviveAsPerguntasEATrocaDeConexao) {
  Grava("Caminho.dir", Banco());
  TConexao c;
  // Each call runs inside an open transaction, which must still be open afterwards. Changing the
  // parameters is refused with an exception instead of dropping the transaction.
  const std::function<void()> vChamadas[] = {
      [&] { EXPECT_GE(c.QuantidadeUsuariosConectados(), 1); },
      [&] { EXPECT_THROW(c.DefineParametrosConexaoTemp(Banco(), "OUTRO", "x"), Exception); },
      [&] { EXPECT_THROW(c.DefineParametrosPadrao(), Exception); },
  };
  int vCodigo = 0;
  for (const auto& vChamada : vChamadas) {
    ASSERT_TRUE(c.iniciaTransacao());
    InsereCliente(*c.getConn(), ++vCodigo);
    vChamada();
    EXPECT_TRUE(c.getConn()->InTransaction()) << vCodigo;
    EXPECT_TRUE(c.confirmaTransacao());
    // Example: on the third pass vCodigo is 3 and three committed clients are counted.
    EXPECT_EQ(ContaClientes(), vCodigo);
  }
  // Still SYSDBA, so neither refused call changed the parameters.
  EXPECT_EQ(c.getConn()->Params().UserName, "SYSDBA");

  // A transaction lost all the same (its connection closed) is no success.
  ASSERT_TRUE(c.iniciaTransacao());
  InsereCliente(*c.getConn(), 99);
  // Closing the connection loses the transaction and client 99 with it, so commit must throw
  // instead of reporting success.
  c.getConn()->Close();
  try {
    c.confirmaTransacao();
    ADD_FAILURE() << "a lost transaction was reported committed";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Não foi possível confirmar a transação. \r\n", 0), 0u)
        << E.what();
  }
  // vCodigo is still 3 from the loop, so client 99 was never stored.
  EXPECT_EQ(ContaClientes(), vCodigo);
  EXPECT_TRUE(c.cancelaTransacao());
  EXPECT_TRUE(c.iniciaTransacao());  // a new one starts clean
  EXPECT_TRUE(c.confirmaTransacao());
  EXPECT_TRUE(c.confirmaTransacao());
}

TEST_F(ConexaoTest, FalhasDeTransacaoTemAsMensagensDoComponente) {
  Grava("Caminho.dir", Banco());
  TConexao c;
  // Passes only if the operation throws an Exception whose message starts with the prefix and
  // carries a reason after it.
  const auto Prefixo = [](const std::function<void()>& pOperacao, const std::string& pPrefixo) {
    try {
      pOperacao();
    } catch (const Exception& E) {
      const std::string vMensagem = E.what();
      EXPECT_EQ(vMensagem.rfind(pPrefixo, 0), 0u) << vMensagem;
      EXPECT_GT(vMensagem.size(), pPrefixo.size()) << vMensagem;
      return;
    }
    ADD_FAILURE() << "sem erro: " << pPrefixo;
  };
  // Never opened, so starting a transaction on it must fail.
  TConnection vFechada;
  Prefixo([&] { c.iniciaTransacao(&vFechada); }, "Não foi possível iniciar a transação. \r\n");

  // The attachment killed under an open transaction: commit and rollback fail.
  auto vVitima = c.CreateConnection();
  ASSERT_TRUE(c.iniciaTransacao(vVitima.get()));
  InsereCliente(*vVitima, 1);
  std::string vId;
  {
    TQuery q(*vVitima);
    q.SetSQL("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    q.Open();
    vId = q.Fields(0).AsString();
  }
  // Deleting the victim's row in MON$ATTACHMENTS from another connection ends its attachment while
  // its transaction is still open.
  vBanco.Connect()->ExecuteDirect("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + vId);
  Prefixo([&] { c.confirmaTransacao(vVitima.get()); },
          "Não foi possível confirmar a transação. \r\n");
  Prefixo([&] { c.cancelaTransacao(vVitima.get()); },
          "Não foi possível cancelar a transação. \r\n");
  // Client 1 belonged to the killed attachment's transaction, so nothing was stored.
  EXPECT_EQ(ContaClientes(), 0);
}

TEST_F(ConexaoTest, ModuloVHMComSenhaIlegivelNaoConecta) {
  // Under module VHM only MorvaneCheckout.ini is read. A password value it cannot decode ends in
  // the connect-failure prefix instead of a communication error.
  SetCodigoModulo("VHM");
  Grava("MorvaneCheckout.ini",
        "[CONEXAO]\r\nCaminho=" + Banco() + "\r\nUsuario=CAIXA\r\nSenha=12x456\r\n");
  TConexao c;
  const std::string vMensagem = FalhaDeGetConn(c);
  // Reset straight after the call, before any assertion, so the process-wide module code cannot
  // carry into later tests.
  SetCodigoModulo("");
  const std::string vPrefixo = "Não foi possível conectar ao banco de dados. \r\n";
  EXPECT_EQ(vMensagem.rfind(vPrefixo, 0), 0u) << vMensagem;
  EXPECT_GT(vMensagem.size(), vPrefixo.size()) << vMensagem;
}

TEST_F(ConexaoTest, PerguntasAoServidor) {
  Grava("Caminho.dir", Banco());
  TConexao c;
  const TDateTime vAntes = Date();
  const TDateTime vData = c.DataServidor();
  // Date() is read before and after the query, so the check still holds when midnight passes in
  // between.
  EXPECT_TRUE(vData == vAntes || vData == Date()) << vData.Value;
  const std::string vHora = c.HoraServidor();
  EXPECT_TRUE(std::regex_match(vHora, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << vHora;
  const int vSegundos = std::stoi(vHora.substr(0, 2)) * 3600 + std::stoi(vHora.substr(3, 2)) * 60 +
                        std::stoi(vHora.substr(6, 2));
  // Example: "10:20:30" gives 36000 + 1200 + 30 = 37230 seconds, which must be within 5 of the
  // local time of day.
  EXPECT_NEAR(vSegundos, Time().Value * SecsPerDay, 5);

  // Embedded attachments have no client address: one row, and the own
  // connection works after its reconnection.
  const auto vOutra = c.CreateConnection();
  // Embedded attachments have no client address, so the count is at least one group.
  EXPECT_GE(c.QuantidadeUsuariosConectados(), 1);
  EXPECT_TRUE(c.getConn()->Connected());
  EXPECT_EQ(c.HoraServidor().size(), 8u);
}

TEST_F(ConexaoTest, ParametrosTemporariosEVoltaAosPadroes) {
  Grava("Caminho.dir", Banco());
  TConexao c;
  // The temporary parameters replace the user on the own connection and keep the same path.
  EXPECT_TRUE(c.DefineParametrosConexaoTemp(Banco(), "TEMPORARIO", "t"));
  EXPECT_EQ(c.getConn()->Params().UserName, "TEMPORARIO");
  EXPECT_EQ(c.CaminhoBD(), Banco());
  try {
    c.DefineParametrosConexaoTemp(Inexistente(), "SYSDBA", "t");
    ADD_FAILURE() << "opened a missing database";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind(kPrefixoErroComunicacao, 0), 0u) << E.what();
  }
  // DefineParametrosPadrao reloads from the sources, here Caminho.dir, which gives back SYSDBA and
  // the origin.
  EXPECT_TRUE(c.DefineParametrosPadrao());
  EXPECT_EQ(c.getConn()->Params().UserName, "SYSDBA");
  EXPECT_EQ(c.getConn()->Params().Database, Banco());
  EXPECT_EQ(c.OrigemParametros(), "Caminho.dir");
}

TEST_F(ConexaoTest, RegistroGuardaCifradoEMantemSenhaQuandoVazia) {
  TConexao c;
  EXPECT_TRUE(
      c.AtualizaOuInsereParametrosConexaoRegistroWindows("Morvane", Banco(), "BOB", "s2-bob"));
  EXPECT_EQ(c.CaminhoBDRegistroWindows(), Banco());
  const TWindowsRegistryUtil& r = TWindowsRegistryUtil::get();
  const std::string vSenhaGuardada = r.ReadString("Morvane", "SenhaBD");
  // The stored value is twice as long as the plain text: 6 characters become 12.
  EXPECT_EQ(vSenhaGuardada.size(), 2 * std::string("s2-bob").size());
  EXPECT_EQ(TCriptografia::get().decriptaString(vSenhaGuardada), "s2-bob");
  EXPECT_EQ(TCriptografia::get().decriptaString(r.ReadString("Morvane", "UsuarioBD")), "BOB");

  // An empty user and password update only the path; the stored SenhaBD stays exactly as it was.
  EXPECT_TRUE(c.AtualizaOuInsereParametrosConexaoRegistroWindows("Morvane", "/nova.fdb", "", ""));
  EXPECT_EQ(r.ReadString("Morvane", "CaminhoBD"), "/nova.fdb");
  EXPECT_EQ(r.ReadString("Morvane", "SenhaBD"), vSenhaGuardada);
  EXPECT_TRUE(c.VerificaParametrosConexaoRegistroWindows("Morvane"));
  EXPECT_EQ(c.CaminhoBDRegistroWindows(), "/nova.fdb");

  const std::string vArquivo = vRegistro.Path() + "/SOFTWARE/QNV Informatica/Morvane/valores.reg";
  std::ifstream vEntrada(vArquivo);
  const std::string vConteudo((std::istreambuf_iterator<char>(vEntrada)), {});
  // The file behind the registry folder must not contain the plain password.
  EXPECT_EQ(vConteudo.find("s2-bob"), std::string::npos) << vConteudo;
}

TEST_F(ConexaoTest, RegistroComFalhaRespondeFalsoEAnota) {
  const TWindowsRegistryUtil& r = TWindowsRegistryUtil::get();
  r.WriteString("Morvane", "CaminhoBD", Banco());
  // An integer where a string is expected makes the check fail. The result is false and a logged
  // error, not an exception.
  r.WriteInteger("Morvane", "SenhaBD", 1);  // not a string
  TConexao c;
  EXPECT_FALSE(c.VerificaParametrosConexaoRegistroWindows("Morvane"));
  EXPECT_NE(TodoOLog().find("ERRO   : [TConexao] Não foi possível verificar os parâmetros  de "
                            "conexão no Registro do Windows para a chave: Morvane. Motivo: "),
            std::string::npos)
      << TodoOLog();

  // A machine hive that cannot be a folder: nothing can be created.
  const std::string vArquivo = vPasta.File("nao-e-pasta");
  Grava("nao-e-pasta", "x");
  ::setenv("QUENARDE_REGISTRO_MAQUINA", vArquivo.c_str(), 1);
  EXPECT_FALSE(c.AtualizaOuInsereParametrosConexaoRegistroWindows("Morvane", "/a.fdb", "u", "s"));
}

TEST_F(ConexaoTest, ModuloVHMLeSoMorvaneCheckout) {
  SetCodigoModulo("VHM");
  // Points at the missing database; under VHM this file is ignored, otherwise getConn would throw.
  Grava("Caminho.dir", Inexistente());
  // User is read as plain text. The password is the EncriptaASCII form, which TConexao decodes
  // back to "abc".
  Grava("MorvaneCheckout.ini", "[CONEXAO]\r\nCaminho=" + Banco() + "\r\nUsuario=CAIXA\r\nSenha=" +
                                   TCriptografia::get().EncriptaASCII("abc", 3) + "\r\n");
  TConexao c;
  TConnection* vConexao = nullptr;
  EXPECT_NO_THROW(vConexao = c.getConn());
  SetCodigoModulo("");
  ASSERT_NE(vConexao, nullptr);
  EXPECT_EQ(c.OrigemParametros(), "MorvaneCheckout.ini");
  EXPECT_EQ(vConexao->Params().UserName, "CAIXA");
  EXPECT_EQ(vConexao->Params().Password, "abc");
}

TEST_F(ConexaoTest, ModuloXDULeSoSuaChaveDoRegistroEmDialeto1) {
  SetCodigoModulo("XDU");
  Grava("Caminho.ini", "[DATABASEESTOQUE]\r\nCaminho=" + Inexistente() + "\r\n");
  // The ini and this key both point at the missing database. Under XDU they are ignored, and only
  // the XDU key is read.
  GravaRegistro({Inexistente(), "BOB", "s2-bob"});  // "Morvane" is not its key
  TWindowsRegistryUtil::get().WriteString("XDU", "CaminhoBD", Banco());
  TConexao c;
  TConnection* vConexao = nullptr;
  EXPECT_NO_THROW(vConexao = c.getConn());
  SetCodigoModulo("");
  ASSERT_NE(vConexao, nullptr);
  EXPECT_EQ(c.OrigemParametros(), "Registro");
  EXPECT_EQ(vConexao->Params().Database, Banco());
  // The XDU key yields dialect 1 where every other source gives 3.
  EXPECT_EQ(vConexao->Params().Dialect, 1);
  EXPECT_EQ(vConexao->Params().UserName, "SYSDBA");
}

}  // namespace
}  // namespace quenarde::testconexao
