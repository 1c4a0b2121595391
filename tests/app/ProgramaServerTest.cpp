// The program against a Firebird server, where the test can hold a lock that a running pass
// waits for.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::TInstalacaoPrograma;
using test::TProcesso;
using test::TTempDatabase;

std::string Valor(TConnection& pConexao, const std::string& pSql) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(pSql);
  vQuery.Open();
  return vQuery.Fields(0).AsString();
}

// Closing does not wait for a running pass: the pass below waits for a lock that the test holds,
// SIGTERM ends the program at once, and nothing of that pass is applied.
TEST(ProgramaServidor, SigtermNaoEsperaAPassagemEmCursoQueNaoEAplicada) {
  QUENARDE_REQUIRE_SERVER();
  TTempDatabase vBanco = TTempDatabase::OnServer();
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vBanco.Execute("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'Original')");
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, TABELA) "
      "VALUES (1, 1, '001', 'CX01', 0, 'CLIENTE')");
  TInstalacaoPrograma vInstalacao("qnd_naoespera");
  vInstalacao.ApontaPara(vBanco);
  test::GravaArquivo(vInstalacao.Arquivo("FILA/1.json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                     R"j("valor":"UPDATE CLIENTE SET NOME = :NOME WHERE CODIGO = 1"},)j"
                     R"j({"nome":"NOME","tipo":"S","valor":"Da fila"}])j");

  auto vTrava = vBanco.Connect();
  vTrava->StartTransaction();
  vTrava->ExecuteDirect("UPDATE CLIENTE SET NOME = 'Travado' WHERE CODIGO = 1");

  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  ASSERT_TRUE(test::Aguarda(
      [&] { return vInstalacao.Log().find("Integrando 1 registros") != std::string::npos; }, 20s))
      << vInstalacao.Log();
  std::this_thread::sleep_for(300ms);  // the pass is now waiting for the lock
  const auto vInicio = std::chrono::steady_clock::now();
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(10s), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - vInicio, 3s);
  EXPECT_NE(vInstalacao.Log().find("**** Log finalizado ****"), std::string::npos);

  vTrava->Rollback();
  vTrava->Close();
  // The server notices the dead attachment and undoes its transaction.
  auto vConexao = vBanco.Connect();
  EXPECT_EQ(Valor(*vConexao, "SELECT NOME FROM CLIENTE WHERE CODIGO = 1"), "Original");
  EXPECT_EQ(Valor(*vConexao, "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = 1"), "0");
  EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")));
}

}  // namespace
}  // namespace quenarde
