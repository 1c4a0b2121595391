// The program against a Firebird server, where the test can hold a lock that a running pass
// waits for.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include "support/Texto.h"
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

// A drain stopped while a row waits on a lock a terminal holds: the wait is cancelled at once, the
// pair is undone (nothing is failed by a stop) and the drain exits within seconds, not at the
// wait's bound; the terminal's value stands and the rows wait, pending, for the next run.
TEST(ProgramaServidor, ParadaDoEsvaziarDuranteEsperaPorTravaSaiLogoComOsRegistrosPendentes) {
  QUENARDE_REQUIRE_SERVER();
  for (const int vSinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(vSinal);
    TTempDatabase vBanco = TTempDatabase::OnServer();
    vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
    vBanco.Execute("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'Original')");
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, TABELA) "
        "VALUES (1, 1, '001', 'CX01', 0, 'CLIENTE')");
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, TABELA) "
        "VALUES (2, 2, '001', 'CX01', 0, 'CLIENTE')");
    TInstalacaoPrograma vInstalacao("qnd_paradatrava");
    vInstalacao.ApontaPara(vBanco);
    test::GravaArquivo(vInstalacao.Arquivo("FILA/1.json"),
                       R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                       R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'novo')"}])j");
    test::GravaArquivo(vInstalacao.Arquivo("FILA/2.json"),
                       R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                       R"j("valor":"UPDATE CLIENTE SET NOME = 'Da fila' WHERE CODIGO = 1"}])j");
    auto vTrava = vBanco.Connect();
    vTrava->StartTransaction();
    vTrava->ExecuteDirect("UPDATE CLIENTE SET NOME = 'Travado' WHERE CODIGO = 1");

    TProcesso vProcesso(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    ASSERT_TRUE(test::Aguarda(
        [&] { return vInstalacao.Log().find("Integrando Registro de ID 2,") != std::string::npos; },
        20s))
        << vInstalacao.Log();
    std::this_thread::sleep_for(300ms);  // into the wait
    vProcesso.Sinal(vSinal);
    // The wait's bound is 60 s: an exit within 5 s is the stop's own.
    ASSERT_EQ(vProcesso.Espera(5s), 128 + vSinal) << test::LeArquivo(vInstalacao.Arquivo("err"));
    vTrava->Commit();
    vTrava->Close();
    auto vConexao = vBanco.Connect();
    EXPECT_EQ(Valor(*vConexao, "SELECT NOME FROM CLIENTE WHERE CODIGO = 1"), "Travado");
    EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM CLIENTE"), "1") << "the pair was not undone";
    EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"), "2");
    EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM INTEGERRO"), "0");
    EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")));
    EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("FILA/2.json")));
  }
}

// A lock a terminal never lets go: each wait cut by the bound leaves the row's pair pending and is
// counted; the other pair is applied at once, the rows before the locked one go on alone, and the
// locked row is failed, naming its tries, only past the bound and the minimum time since its first
// cut wait. The terminal's value stands; no row is applied twice.
TEST(ProgramaServidor, TravaQueNaoSaiFalhaORegistroSoDepoisDoLimiteDeTentativas) {
  QUENARDE_REQUIRE_SERVER();
  for (const char* vMinimo : {"0", "10"}) {
    SCOPED_TRACE(vMinimo);
    TTempDatabase vBanco = TTempDatabase::OnServer();
    vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
    vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('002', 'CX02')");
    vBanco.Execute("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'Original')");
    TInstalacaoPrograma vInstalacao("qnd_travaeterna");
    vInstalacao.ApontaPara(vBanco, std::string("ESPERA_COMANDO_S=1\r\nTENTATIVAS_POR_REGISTRO=2\r\n"
                                               "ESPERA_MINIMA_FALHA_MIN=") +
                                       vMinimo + "\r\n");
    const struct {
      int Id;
      const char* Filial;
      const char* Maquina;
      const char* Comando;
    } vLinhas[] = {
        {1, "001", "CX01", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'antes')"},
        {2, "001", "CX01", "UPDATE CLIENTE SET NOME = 'Da fila' WHERE CODIGO = 1"},
        {3, "001", "CX01", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (3, 'depois')"},
        {4, "002", "CX02", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (4, 'outro par')"},
    };
    for (const auto& vLinha : vLinhas) {
      vBanco.Execute(
          "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, "
          "TABELA) VALUES (" +
          std::to_string(vLinha.Id) + ", 1, '" + vLinha.Filial + "', '" + vLinha.Maquina +
          "', 0, 'CLIENTE')");
      test::GravaArquivo(vInstalacao.Arquivo("FILA/" + std::to_string(vLinha.Id) + ".json"),
                         std::string(R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":")j") +
                             vLinha.Comando + "\"}]");
    }
    auto vTrava = vBanco.Connect();
    vTrava->StartTransaction();
    vTrava->ExecuteDirect("UPDATE CLIENTE SET NOME = 'Travado' WHERE CODIGO = 1");

    TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                        vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
    auto vStatus = [&](int pId) {
      auto vConexao = vBanco.Connect();
      return Valor(*vConexao,
                   "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = " + std::to_string(pId));
    };
    ASSERT_TRUE(test::Aguarda([&] { return vStatus(4) == "1" && vStatus(1) == "1"; }, 30s))
        << vInstalacao.Log();
    EXPECT_NE(vInstalacao.Log().find("Registro de ID 2 (Filial/Maquina 001:CX01, tabela CLIENTE) "
                                     "parou o par, aguardando trava"),
              std::string::npos)
        << vInstalacao.Log();
    if (std::string(vMinimo) == "0") {
      ASSERT_TRUE(test::Aguarda([&] { return vStatus(2) == "3" && vStatus(3) == "1"; }, 40s))
          << vInstalacao.Log();
      auto vConexao = vBanco.Connect();
      EXPECT_NE(Valor(*vConexao, "SELECT MSG_ERRO FROM FILAINTEGOFFLINE WHERE ID = 2")
                    .find("Registro de ID 2 falhou 2 vezes com "),
                std::string::npos);
    } else {
      // Tried again and again, never failed before the minimum time.
      ASSERT_TRUE(test::Aguarda(
          [&] { return test::Ocorrencias(vInstalacao.Log(), "Integrando Registro de ID 2,") >= 4; },
          40s))
          << vInstalacao.Log();
      EXPECT_EQ(vStatus(2), "0");
      EXPECT_EQ(vStatus(3), "0");
    }
    vProcesso.Sinal(SIGTERM);
    EXPECT_EQ(vProcesso.Espera(20s), 0);
    vTrava->Commit();
    vTrava->Close();
    auto vConexao = vBanco.Connect();
    EXPECT_EQ(Valor(*vConexao, "SELECT NOME FROM CLIENTE WHERE CODIGO = 1"), "Travado");
    EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 2"), "1");
    EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 4"), "1");
  }
}

// A commit that does not end within the stop's wait (its commit trigger waits here for a lock the
// test holds): the stop says so in the log, once, and ends the program. The server then finishes
// that commit or undoes it, never half of it; the script stays, and the next start applies the
// row or, when it was committed, deletes its script.
TEST(ProgramaServidor, ConfirmacaoQueNaoTerminaNaEsperaDaParadaFicaNoLog) {
  QUENARDE_REQUIRE_SERVER();
  TTempDatabase vBanco = TTempDatabase::OnServer();
  vBanco.Execute("CREATE TABLE TRAVA (ID INTEGER NOT NULL PRIMARY KEY)");
  vBanco.Execute("INSERT INTO TRAVA (ID) VALUES (1)");
  vBanco.Execute("CREATE TABLE MARCA (ID INTEGER)");
  // The first commit of the row's pair marks that it began, then waits for the lock.
  vBanco.Execute(
      "CREATE TRIGGER ESPERA ON TRANSACTION COMMIT AS BEGIN "
      "IF (EXISTS (SELECT 1 FROM CLIENTE WHERE NOME = 'ESPERA') AND "
      "NOT EXISTS (SELECT 1 FROM MARCA)) THEN BEGIN "
      "IN AUTONOMOUS TRANSACTION DO INSERT INTO MARCA (ID) VALUES (1); "
      "UPDATE TRAVA SET ID = ID WHERE ID = 1; END END");
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS, TABELA) "
      "VALUES (1, 1, '001', 'CX01', 0, 'CLIENTE')");
  TInstalacaoPrograma vInstalacao("qnd_esperaconfirmacao");
  vInstalacao.ApontaPara(vBanco);
  test::GravaArquivo(vInstalacao.Arquivo("FILA/1.json"),
                     R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                     R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'ESPERA')"}])j");

  auto vTrava = vBanco.Connect();
  vTrava->StartTransaction();
  vTrava->ExecuteDirect("UPDATE TRAVA SET ID = ID WHERE ID = 1");

  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  auto vObservador = vBanco.Connect();
  ASSERT_TRUE(
      test::Aguarda([&] { return Valor(*vObservador, "SELECT COUNT(*) FROM MARCA") != "0"; }, 60s))
      << vInstalacao.Log();
  const auto vInicio = std::chrono::steady_clock::now();
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(40s), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - vInicio, 9s);
  const std::string vLog = vInstalacao.Log();
  const std::string vAlerta = "terminou em 10 s; o programa termina sem esper";  // ASCII of it
  EXPECT_NE(vLog.find(vAlerta), std::string::npos) << vLog;
  EXPECT_EQ(vLog.find(vAlerta), vLog.rfind(vAlerta));
  EXPECT_NE(vLog.find("**** Log finalizado ****"), std::string::npos);

  vTrava->Rollback();
  vTrava->Close();
  vObservador->Close();
  auto vConexao = vBanco.Connect();
  ASSERT_TRUE(test::Aguarda(
      [&] {
        return Valor(*vConexao,
                     "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
                     "MON$ATTACHMENT_ID <> CURRENT_CONNECTION") == "0";
      },
      60s));
  const std::string vStatus = Valor(*vConexao, "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = 1");
  EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM CLIENTE"), vStatus == "1" ? "1" : "0");
  EXPECT_TRUE(std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")));

  TProcesso vDeNovo(vInstalacao.Executavel(), {"--esvaziar"}, test::SemDisplay(),
                    vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  EXPECT_EQ(vDeNovo.Espera(60s), 0) << test::LeArquivo(vInstalacao.Arquivo("err"));
  EXPECT_EQ(Valor(*vConexao, "SELECT COUNT(*) FROM CLIENTE"), "1");
  EXPECT_EQ(Valor(*vConexao, "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = 1"), "1");
  EXPECT_FALSE(std::filesystem::exists(vInstalacao.Arquivo("FILA/1.json")));
}

}  // namespace
}  // namespace quenarde
