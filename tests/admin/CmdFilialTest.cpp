/*
 * Tests the listar, mostrar and validar subcommands of the filial command against one database
 * built once for the whole suite from biblioteca.sql. It holds branch 01, with complete data and
 * secrets, and branch 12, whose CNPJ and state registration fail validation. Each test gets a
 * fresh installation folder through PreparaInstalacao, and Filial runs the command with --dir
 * pointing at it. Exit codes are 0 for success, 1 for a missing branch, a failed validation or no
 * connection parameters, and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/domain/filiais/UFiliaisDao.h>

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::TResultado;

// A database from the library schema with two branches, reached through the
// Caminho.ini of an installation folder; the registry is an empty folder, so
// nothing outside the test can answer for the connection.
class CmdFilialTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The database is static and shared: every test sees the rows written here, and none of the
    // tests modifies them.
    vDb = std::make_unique<test::TTempDatabase>(std::vector<std::string>{"biblioteca.sql"});
    // The city row gives mostrar its Cidade line. The special-regime row for branch 12 has a
    // period long past, so validar reports it as not in force.
    vDb->Execute("INSERT INTO ESTADOS (ESTADO, ALIQICM) VALUES ('SP', 18)");
    vDb->Execute(
        "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('3550308', 'São Paulo', 'SP')");
    vDb->Execute(
        "INSERT INTO REGIMEESPECIAL (ID, CODEMPRESA, CODREGIMEESPECIAL, TIPO, "
        "PERIODOINICIAL, PERIODOFINAL) VALUES (1, '12', 'RE1', 1, '2020-01-01', "
        "'2020-12-31')");
    auto vConn = vDb->Connect();
    const TFiliaisDao vDao(*vConn);
    TFiliais vMatriz;
    vMatriz.SetCodempresa("01");
    vMatriz.SetNomeempresa("Matriz Centro");
    vMatriz.SetCgc("11222333000181");
    vMatriz.SetInscest("110042490114");
    vMatriz.SetEstado("SP");
    vMatriz.SetCodcidade("3550308");
    vMatriz.SetRegimetributario("S");
    vMatriz.SetSenhaISSDigital("iss-senha");
    vMatriz.SetToken_AutoCenter("tok-auto");
    vMatriz.SetUsuarioSmartTEF("operador");
    vMatriz.SetSenhaSmartTEF("tef-senha");
    vMatriz.SetChaveSmartTEF("tef-chave");
    // An ASSERT here returns from SetUpTestSuite early, leaving the rows after it uninserted.
    ASSERT_TRUE(vDao.FInsere(vMatriz));
    // Branch 12 has no city and a state registration of 123, which validar rejects for RJ along
    // with its CNPJ.
    TFiliais vLoja;
    vLoja.SetCodempresa("12");
    vLoja.SetNomeempresa("Loja Norte");
    vLoja.SetCgc("11222333000182");
    vLoja.SetInscest("123");
    vLoja.SetEstado("RJ");
    vLoja.SetRegimetributario("R");
    ASSERT_TRUE(vDao.FInsere(vLoja));
  }
  static void TearDownTestSuite() { vDb.reset(); }

  void SetUp() override { testadmin::PreparaInstalacao(vPasta.Caminho(), vDb->Params()); }
  // Removes QUENARDE_REGISTRO_MAQUINA after each test so its value does not reach the next one.
  void TearDown() override { ::unsetenv("QUENARDE_REGISTRO_MAQUINA"); }

  // Puts --dir and the folder after the caller's arguments, so the subcommand and branch code come
  // first.
  TResultado Filial(std::vector<std::string> pArgs) {
    pArgs.insert(pArgs.begin(), "filial");
    pArgs.push_back("--dir");
    pArgs.push_back(vPasta.Caminho().string());
    return ExecutaAdmin(pArgs, vPasta.Caminho());
  }

  static inline std::unique_ptr<test::TTempDatabase> vDb;
  testadmin::TPastaTemp vPasta{"filial"};
};

TEST_F(CmdFilialTest, ListarMostraCadaFilialPorCodigo) {
  const TResultado vResultado = Filial({"listar"});
  EXPECT_EQ(vResultado.Codigo, 0) << vResultado.Erro;
  // Tab-separated: one header line, then each branch in code order.
  EXPECT_EQ(vResultado.Saida,
            "CODEMPRESA\tNOMEEMPRESA\tCGC\tESTADO\tREGIMETRIBUTARIO\n"
            "01\tMatriz Centro\t11222333000181\tSP\tS\n"
            "12\tLoja Norte\t11222333000182\tRJ\tR\n");
}

TEST_F(CmdFilialTest, MostrarTrazCadaPropriedadeNumaLinha) {
  const TResultado vResultado = Filial({"mostrar", "01"});
  EXPECT_EQ(vResultado.Codigo, 0) << vResultado.Erro;
  for (const char* vLinha : {"\nNomeempresa: Matriz Centro\n", "\nCidade: São Paulo\n",
                             "\nUF: SP\n", "\nAbertoinicio: \n", "\nCodcaps: 0\n"}) {
    EXPECT_NE(vResultado.Saida.find(vLinha), std::string::npos) << vLinha << vResultado.Saida;
  }
  // Codes are matched as stored text, so 1 does not find branch 01.
  const TResultado vNenhuma = Filial({"mostrar", "1"});
  EXPECT_EQ(vNenhuma.Codigo, 1);
  EXPECT_EQ(vNenhuma.Erro, "Filial \"1\" não encontrada.\n");
}

TEST_F(CmdFilialTest, ValidarSaiComUmEOsMotivosQuandoAlgoFalha) {
  const TResultado vMatriz = Filial({"validar", "01"});
  EXPECT_EQ(vMatriz.Codigo, 0) << vMatriz.Erro;
  // Branch 01 passes every check and exits 0. Its regime S gives CT-e CRT 1, while branch 12's R
  // gives 3.
  EXPECT_EQ(vMatriz.Saida,
            "CNPJ 11222333000181: ok\nInscrição estadual 110042490114 (SP): ok\n"
            "CRT do CT-e: 1\nRegime especial: nenhum\n");

  const TResultado vLoja = Filial({"validar", "12"});
  EXPECT_EQ(vLoja.Codigo, 1);
  EXPECT_NE(vLoja.Saida.find("CRT do CT-e: 3\n"), std::string::npos) << vLoja.Saida;
  // Each failure reason goes to standard error on its own line, while the report stays on standard
  // output.
  EXPECT_EQ(vLoja.Erro,
            "CNPJ \"11222333000182\" inválido.\n"
            "Inscrição estadual \"123\" inválida para \"RJ\".\n"
            "O regime especial da filial não tem código ou não está vigente hoje.\n");
}

TEST_F(CmdFilialTest, ArgumentosEConfiguracaoAusente) {
  // No subcommand, mostrar without a code and an unknown subcommand are usage errors. Without
  // caminho.ini there are no connection parameters, and the exit is 1.
  EXPECT_EQ(Filial({}).Codigo, 2);
  EXPECT_EQ(Filial({"mostrar"}).Codigo, 2);
  EXPECT_EQ(Filial({"apagar", "01"}).Codigo, 2);
  std::filesystem::remove(vPasta.Caminho() / "caminho.ini");
  const TResultado vSemIni = Filial({"listar"});
  EXPECT_EQ(vSemIni.Codigo, 1);
  EXPECT_NE(vSemIni.Erro.find("Nenhum parâmetro de conexão encontrado"), std::string::npos)
      << vSemIni.Erro;
}

// Passwords, tokens and keys are masked unless asked for; an empty one stays empty.
TEST_F(CmdFilialTest, MostrarMascaraSegredosSalvoComOpcao) {
  const TResultado vMascarado = Filial({"mostrar", "01"});
  EXPECT_EQ(vMascarado.Codigo, 0) << vMascarado.Erro;
  const TResultado vAberto = Filial({"mostrar", "01", "--mostrar-segredos"});
  EXPECT_EQ(vAberto.Codigo, 0) << vAberto.Erro;
  const struct {
    std::string Nome, Valor;
  } vSegredos[] = {{"SenhaISSDigital", "iss-senha"},
                   {"Token_AutoCenter", "tok-auto"},
                   {"SenhaSmartTEF", "tef-senha"},
                   {"ChaveSmartTEF", "tef-chave"}};
  for (const auto& vSegredo : vSegredos) {
    SCOPED_TRACE(vSegredo.Nome);
    // A masked value prints as eight asterisks, and the real value appears nowhere in the output.
    EXPECT_NE(vMascarado.Saida.find("\n" + vSegredo.Nome + ": ********\n"), std::string::npos);
    EXPECT_EQ(vMascarado.Saida.find(vSegredo.Valor), std::string::npos) << vMascarado.Saida;
    EXPECT_NE(vAberto.Saida.find("\n" + vSegredo.Nome + ": " + vSegredo.Valor + "\n"),
              std::string::npos);
  }
  // The user name is not masked.
  EXPECT_NE(vMascarado.Saida.find("\nUsuarioSmartTEF: operador\n"), std::string::npos);
  const TResultado vSemSegredo = Filial({"mostrar", "12"});
  EXPECT_NE(vSemSegredo.Saida.find("\nSenhaSmartTEF: \n"), std::string::npos) << vSemSegredo.Saida;
  // The option belongs to mostrar only; validar rejects it as a usage error.
  EXPECT_EQ(Filial({"validar", "01", "--mostrar-segredos"}).Codigo, 2);
}

}  // namespace
}  // namespace quenarde
