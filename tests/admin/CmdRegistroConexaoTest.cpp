/*
 * Runs the quenarde-admin "registro" and "conexao" commands as child processes and checks their
 * exit code, stdout and stderr. Registry keys are stored as files under the test hive, so a test
 * can read them directly, for example the valores.reg of a key. The conexao tests put connection
 * parameters in a Caminho.ini, in a caminho.dir, or in the registry key written by "conexao
 * gravar-registro". They expect the source, path and user to be printed, and the password never.
 * Exit code 0 means success, 1 a failure at run time, and 2 a bad command line.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ExecutaAdmin.h"
#include "support/RegistroDoTeste.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"

namespace quenarde::test {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::TResultado;

// The registry's machine hive and an installation folder of the test.
class CmdRegistroConexaoTest : public ::testing::Test {
 protected:
  // vSaidas is ExecutaAdmin's temp folder, so stdout.txt, stderr.txt and the default --ambiente
  // and --chave paths land there and never in vPasta.
  TResultado Admin(const std::vector<std::string>& pArgs) const {
    return ExecutaAdmin(pArgs, vSaidas.Path());
  }
  // vPasta is the folder given with --dir, where the tests drop Caminho.ini or caminho.dir and
  // later read the log folder.
  TResultado Conexao() const { return Admin({"conexao", "--dir", vPasta.Path()}); }

  // Maquina() is the folder that stands for the machine hive; a key named "Morvane" becomes
  // SOFTWARE/QNV Informatica/Morvane/valores.reg beneath it.
  test::TRegistroDoTeste vRegistro;
  TTempDir vPasta{"quenarde-admin-conexao"};
  TTempDir vSaidas;
};

TEST_F(CmdRegistroConexaoTest, GravaLeListaEApaga) {
  // A bare key name is resolved under SOFTWARE\QNV Informatica, as both the file path checked
  // below and the error messages at the end show.
  TResultado r = Admin({"registro", "gravar", "Morvane", "CaminhoBD", "texto", "/x/loja.fdb"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  r = Admin({"registro", "ler", "Morvane", "CaminhoBD"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(r.Saida, "/x/loja.fdb\n");
  EXPECT_TRUE(std::filesystem::exists(vRegistro.Maquina() +
                                      "/SOFTWARE/QNV Informatica/Morvane/valores.reg"));

  EXPECT_EQ(Admin({"registro", "gravar", "HKCU\\Software\\X", "N", "numero", "-7"}).Codigo, 0);
  EXPECT_EQ(Admin({"registro", "gravar", "HKCU\\Software\\X", "B", "binario", "00 ff"}).Codigo, 0);
  EXPECT_EQ(
      Admin({"registro", "gravar", "HKCU\\Software\\X", "D", "datahora", "13/12/2026 10:20:30"})
          .Codigo,
      0);
  // Listing prints "name (type) = value" in the order written, with hex in upper case ("00 ff"
  // becomes "00 FF"). A datahora value is stored as binario, so listing shows its eight raw bytes,
  // and only a "ler" that names the datahora type turns them back into the date text.
  r = Admin({"registro", "listar", "HKEY_CURRENT_USER\\software\\x"});
  EXPECT_EQ(r.Saida,
            "N (numero) = -7\nB (binario) = 00 FF\nD (binario) = 4A 9F F4 C9 2D A4 E6 40\n");
  EXPECT_EQ(Admin({"registro", "ler", "HKCU\\Software\\X", "D", "datahora"}).Saida,
            "13/12/2026 10:20:30\n");
  // Without a key, listar shows subkeys with a trailing backslash; the HKCU key X is absent, so
  // only the QNV Informatica key is listed.
  r = Admin({"registro", "listar"});
  EXPECT_EQ(r.Saida, "Morvane\\\n");

  // Deleting the value leaves the key, so the next read opens the key and fails with the "value
  // does not exist" message and code 1.
  EXPECT_EQ(Admin({"registro", "apagar", "Morvane", "CaminhoBD"}).Codigo, 0);
  r = Admin({"registro", "ler", "Morvane", "CaminhoBD"});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_EQ(r.Erro,
            "O valor \"CaminhoBD\" não existe na chave \"SOFTWARE\\QNV Informatica\\Morvane\".\n");
  // Deleting the whole key makes the same read fail earlier, when the key is opened.
  EXPECT_EQ(Admin({"registro", "apagar", "Morvane"}).Codigo, 0);
  r = Admin({"registro", "ler", "Morvane", "CaminhoBD"});
  EXPECT_EQ(r.Erro, "A chave \"SOFTWARE\\QNV Informatica\\Morvane\" não pôde ser aberta.\n");
}

TEST_F(CmdRegistroConexaoTest, ArgumentosRuinsECaminhoRecusado) {
  // Each case must exit 2: missing arguments, the unknown type "data", a number that is not
  // digits, a one-digit hex string, an impossible date, --dir with no folder, and any password
  // form other than a lone "-".
  const std::vector<std::string> vRuins[] = {
      {"registro"},
      {"registro", "ler", "Morvane"},
      {"registro", "gravar", "Morvane", "V", "data", "x"},
      {"registro", "gravar", "Morvane", "V", "numero", "doze"},
      {"registro", "gravar", "Morvane", "V", "binario", "0"},
      {"registro", "gravar", "Morvane", "V", "datahora", "32/13/2026"},
      {"conexao", "--dir"},
      {"conexao", "gravar-registro", "/a.fdb"},
      // A password on the command line shows in the process list: refused.
      {"conexao", "gravar-registro", "/a.fdb", "BOB", "segredo"},
      {"conexao", "gravar-registro", "/a.fdb", "BOB", "-", "x"},
  };
  for (const std::vector<std::string>& vArgs : vRuins) {
    const TResultado r = Admin(vArgs);
    EXPECT_EQ(r.Codigo, 2) << testing::PrintToString(vArgs) << r.Erro;
  }
  // Without "-" the password is asked on the terminal, and there is none.
  const TResultado vSemTerminal =
      ExecutaAdmin({"conexao", "gravar-registro", "/a.fdb", "BOB"}, vSaidas.Path(), "");
  EXPECT_EQ(vSemTerminal.Codigo, 1);
  EXPECT_NE(vSemTerminal.Erro.find("sem terminal para perguntar a senha"), std::string::npos)
      << vSemTerminal.Erro;
  const TResultado r = Admin({"registro", "gravar", "..\\..\\fora", "V", "texto", "x"});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_EQ(r.Erro,
            "A chave \"SOFTWARE\\QNV Informatica\\..\\..\\fora\" não pôde ser criada/aberta.\n");
  EXPECT_FALSE(std::filesystem::exists(vRegistro.Maquina() + "/fora"));
}

TEST_F(CmdRegistroConexaoTest, ConexaoPorCaminhoIniEmQualquerCaixa) {
  const TTempDatabase vBanco;
  const TCriptografia& c = TCriptografia::get();
  // The file is named CAMINHO.INI in upper case, while the output names it Caminho.ini, so the
  // tool finds it whatever its case. The user and password are enciphered with encriptaString(...,
  // 0), as GravaCaminhoIni does.
  std::ofstream(vPasta.File("CAMINHO.INI"))
      << "[DATABASEESTOQUE]\r\nCaminho=" << vBanco.Path()
      << "\r\nUsuario=" << c.encriptaString("ALICE", 0)
      << "\r\nSenha=" << c.encriptaString("segredo-1", 0) << "\r\n";
  const TResultado r = Conexao();
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_NE(r.Saida.find("Origem: Caminho.ini\nCaminho: " + vBanco.Path() + "\nUsuário: ALICE\n"),
            std::string::npos)
      << r.Saida;
  // The server time appears only after a query succeeds, so the connection was really opened; the
  // clear password must not appear anywhere.
  EXPECT_NE(r.Saida.find("Hora do servidor: "), std::string::npos) << r.Saida;
  EXPECT_EQ(r.Saida.find("segredo-1"), std::string::npos);
}

TEST_F(CmdRegistroConexaoTest, ConexaoSoComAChaveDoRegistro) {
  const TTempDatabase vBanco;
  // The lone "-" makes the password come from the text fed to stdin.
  TResultado r = ExecutaAdmin({"conexao", "gravar-registro", vBanco.Path(), "BOB", "-"},
                              vSaidas.Path(), "segredo-2\r\n");
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  const std::string vValores =
      testadmin::LeTudo(vRegistro.Maquina() + "/SOFTWARE/QNV Informatica/Morvane/valores.reg");
  EXPECT_EQ(vValores.find("segredo-2"), std::string::npos) << vValores;
  // The path is stored as a texto value named CaminhoBD; the password is kept out of the file in
  // clear.
  EXPECT_NE(vValores.find("\"CaminhoBD\" = texto:\"" + vBanco.Path() + "\""), std::string::npos);

  // vPasta has no ini or caminho.dir here, so the connection can only come from the registry key
  // just written.
  r = Conexao();
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_NE(r.Saida.find("Origem: Registro\nCaminho: " + vBanco.Path() + "\nUsuário: BOB\n"),
            std::string::npos)
      << r.Saida;
  // The log file names are not fixed, so every file under vPasta/log is read and joined before
  // searching.
  const std::string vLog = [&] {
    std::string vTudo;
    for (const auto& vItem : std::filesystem::directory_iterator(vPasta.File("log"))) {
      vTudo += testadmin::LeTudo(vItem.path());
    }
    return vTudo;
  }();
  EXPECT_NE(vLog.find("via Registro do Windows"), std::string::npos);
  EXPECT_EQ(vLog.find("segredo-2"), std::string::npos);
}

TEST_F(CmdRegistroConexaoTest, ConexaoSemOrigemOuComBancoInalcancavel) {
  // With no ini, no caminho.dir and an empty hive, the tool has no source for the connection and
  // exits 1.
  TResultado r = Conexao();
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_NE(r.Erro.find("Nenhum parâmetro de conexão encontrado"), std::string::npos) << r.Erro;

  // caminho.dir holds only a database path, here one that does not exist. The source is printed to
  // stdout before the connection fails, and rfind(..., 0) == 0 checks that stderr starts with the
  // connection error.
  std::ofstream(vPasta.File("caminho.dir")) << vPasta.File("nao-existe.fdb") << "\r\n";
  r = Conexao();
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_NE(r.Saida.find("Origem: Caminho.dir\n"), std::string::npos) << r.Saida;
  EXPECT_EQ(
      r.Erro.rfind("Ocorreu um erro ao ao tentar comunicar com o banco de dados.\r\nMotivo: ", 0),
      0u)
      << r.Erro;
}

}  // namespace
}  // namespace quenarde::test
