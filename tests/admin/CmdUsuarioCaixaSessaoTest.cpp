/*
 * Runs the read-only usuario, caixa and sessao commands against one database per suite, built from
 * the library schema and its sample rows. The database is reached through a caminho.ini written
 * into a fresh folder for each test, beside an empty registry hive. Admin appends --dir and checks
 * every call's output for leaked sample passwords. The tests compare the printed user properties,
 * the table of open tills and the session fields the login would work out, plus exit code 1 for
 * unknown rows and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::TResultado;

// The library schema with its sample rows, reached through the Caminho.ini of
// an installation folder; the registry is an empty folder.
class CmdUsuarioCaixaSessaoTest : public ::testing::Test {
 protected:
  // The tests only read the database, so it is built once per suite; TearDownTestSuite drops it.
  static void SetUpTestSuite() {
    vDb = std::make_unique<test::TTempDatabase>(
        std::vector<std::string>{"biblioteca.sql", "biblioteca-amostra.sql"});
  }
  static void TearDownTestSuite() { vDb.reset(); }

  // PreparaInstalacao points QUENARDE_REGISTRO_MAQUINA at an empty hive inside vPasta. TearDown
  // unsets it so that later suites do not inherit it.
  void SetUp() override { testadmin::PreparaInstalacao(vPasta.Caminho(), vDb->Params()); }
  void TearDown() override { ::unsetenv("QUENARDE_REGISTRO_MAQUINA"); }

  // pArgs is taken by value so that --dir can be appended. stdout.txt and stderr.txt go into the
  // installation folder itself.
  TResultado Admin(std::vector<std::string> pArgs) {
    pArgs.push_back("--dir");
    pArgs.push_back(vPasta.Caminho().string());
    const TResultado vResultado = ExecutaAdmin(pArgs, vPasta.Caminho());
    // No password of the sample ever leaves the tool.
    EXPECT_EQ(vResultado.Saida.find("Segredo"), std::string::npos) << vResultado.Saida;
    EXPECT_EQ(vResultado.Erro.find("Segredo"), std::string::npos) << vResultado.Erro;
    return vResultado;
  }

  static inline std::unique_ptr<test::TTempDatabase> vDb;
  // The folder name carries the pid and the constructor wipes it first, so each test starts from
  // an empty folder.
  testadmin::TPastaTemp vPasta{"usuario-caixa-sessao"};
};

TEST_F(CmdUsuarioCaixaSessaoTest, UsuarioMostrarTodasAsPropriedadesMenosASenha) {
  const TResultado v = Admin({"usuario", "mostrar", "ANA"});
  EXPECT_EQ(v.Codigo, 0) << v.Erro;
  // Decimals print with a comma ("7,5") and booleans as True. Access levels follow the header, one
  // per line with two spaces of indent.
  for (const char* vLinha :
       {"\nNome: Ana Lúcia Prado\n", "\nPercdescmax: 7,5\n", "\nGravarDAV: True\n",
        "\nImprimeRelOutrasFiliais: 1\n", "\nVersion: 05/03/2024 14:07:09\n",
        "\nNíveis de acesso:\n  FCAIXA: 3\n  FCLIENTE: 2\n  FPRODUTO: 1\n"}) {
    EXPECT_NE(v.Saida.find(vLinha), std::string::npos) << vLinha << "\n" << v.Saida;
  }
  // The password field is left out entirely, not just blanked.
  EXPECT_EQ(v.Saida.find("Senha"), std::string::npos);

  const TResultado vGerente = Admin({"usuario", "mostrar", "BRUNO"});
  EXPECT_NE(vGerente.Saida.find("\n  FCLIENTE: 3\n"), std::string::npos) << vGerente.Saida;
  const TResultado vSemAcessos = Admin({"usuario", "mostrar", "MESTRE"});
  EXPECT_NE(vSemAcessos.Saida.find("\nNíveis de acesso: nenhum\n"), std::string::npos);

  const TResultado vNinguem = Admin({"usuario", "mostrar", "NINGUEM"});
  EXPECT_EQ(vNinguem.Codigo, 1);
  EXPECT_EQ(vNinguem.Erro, "Usuário \"NINGUEM\" não encontrado.\n");
  // "listar" is not a usuario subcommand, so it is a usage error.
  EXPECT_EQ(Admin({"usuario", "listar"}).Codigo, 2);
}

TEST_F(CmdUsuarioCaixaSessaoTest, CaixasAbertosPorDataEHora) {
  const TResultado v = Admin({"caixa", "abertos"});
  EXPECT_EQ(v.Codigo, 0) << v.Erro;
  // Rows come in order of opening date and then hour: ANA on 04/03, BRUNO at 09:10 and CARLA at
  // 10:00 on 05/03. The output is tab-separated with a header line.
  EXPECT_EQ(v.Saida,
            "USUARIO\tCAIXA\tDT_ABERTURA\tHORA_AB\tCODTURNO\tCODEMPRESA\tABERTURAECF\n"
            "ANA\t1\t04/03/2024\t13:30:00\t2\t01\t1\n"
            "BRUNO\t3\t05/03/2024\t09:10:00\t1\t02\t0\n"
            "CARLA\t4\t05/03/2024\t10:00:00\t2\t02\t1\n");
  // --data keeps only rows opened on that date. A date with no match prints a message instead of a
  // bare header, and an impossible date such as 31/02 is a usage error.
  EXPECT_EQ(Admin({"caixa", "abertos", "--data", "04/03/2024"}).Saida,
            "USUARIO\tCAIXA\tDT_ABERTURA\tHORA_AB\tCODTURNO\tCODEMPRESA\tABERTURAECF\n"
            "ANA\t1\t04/03/2024\t13:30:00\t2\t01\t1\n");
  EXPECT_EQ(Admin({"caixa", "abertos", "--data", "01/01/2020"}).Saida, "Nenhum caixa aberto.\n");
  EXPECT_EQ(Admin({"caixa", "abertos", "--data", "31/02/2024"}).Codigo, 2);
  EXPECT_EQ(Admin({"caixa", "fechados"}).Codigo, 2);
}

TEST_F(CmdUsuarioCaixaSessaoTest, SessaoDefinidaComoNoLogin) {
  // PREVENDA.ini supplies the terminal serial. It is removed right after the call, so the ADMIN
  // session below shows an empty serial.
  std::ofstream(vPasta.Caminho() / "PREVENDA.ini") << "[fDavConf]\r\nSERIALTERMINALPOS=POS-77\r\n";
  const TResultado v = Admin({"sessao", "ANA", "02"});
  std::filesystem::remove(vPasta.Caminho() / "PREVENDA.ini");
  EXPECT_EQ(v.Codigo, 0) << v.Erro;
  for (const char* vLinha :
       {"Filial: 02 - Loja Norte\n", "\nFiliais: 2\n", "\nUsuário: ANA - Ana Lúcia Prado\n",
        "\nNíveis de acesso: FCAIXA=3 FCLIENTE=2 FPRODUTO=1\n",
        "\nData de movimento: ", "\nData do servidor: ", "\nComputador: ", "\nSerial do disco: ",
        "\nSerial do terminal: POS-77\n"}) {
    EXPECT_NE(v.Saida.find(vLinha), std::string::npos) << vLinha << "\n" << v.Saida;
  }
  // The machine hash is checked only for length: the bytes between the label and the end of the
  // line must number 30.
  const std::size_t vHash = v.Saida.find("Hash da máquina: ");
  ASSERT_NE(vHash, std::string::npos);
  const std::size_t vInicio = vHash + std::string("Hash da máquina: ").size();
  EXPECT_EQ(v.Saida.find('\n', vInicio) - vInicio, 30u);

  const TResultado vAdmin = Admin({"sessao", "ADMIN", "01"});
  EXPECT_EQ(vAdmin.Codigo, 0) << vAdmin.Erro;
  // ADMIN has no access rows in the sample, so its levels print as "nenhum".
  EXPECT_NE(vAdmin.Saida.find("\nNíveis de acesso: nenhum\n"), std::string::npos);
  EXPECT_NE(vAdmin.Saida.find("\nSerial do terminal: \n"), std::string::npos);

  // An unknown branch and an unknown user each exit 1 with a one-line message naming the missing
  // row.
  const TResultado vSemFilial = Admin({"sessao", "ANA", "99"});
  EXPECT_EQ(vSemFilial.Codigo, 1);
  EXPECT_EQ(vSemFilial.Erro, "Filial \"99\" não encontrada.\n");
  const TResultado vSemUsuario = Admin({"sessao", "NINGUEM", "01"});
  EXPECT_EQ(vSemUsuario.Codigo, 1);
  EXPECT_EQ(vSemUsuario.Erro, "Usuário \"NINGUEM\" não encontrado.\n");
}

}  // namespace
}  // namespace quenarde
