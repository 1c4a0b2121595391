// Two drainers on one store database through its server (a second copy of the program, or a
// second machine configured by mistake): every queued row is applied exactly once.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "support/Instalacao.h"
#include "support/LogDoTeste.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde::test {
namespace {

// Reads the first column of the first row as an integer. The query must return a row, which the
// COUNT and SUM checks below always do.
int Inteiro(TConnection& pConexao, const std::string& pSQL) {
  TQuery vQry(pConexao);
  vQry.SetSQL(pSQL);
  vQry.Open();
  const int vValor = vQry.Fields(0).AsInteger();
  vQry.Close();
  return vValor;
}

// Passes on one kept attachment, as the drain mode and the scheduler's back-to-back passes run
// them, until one finds nothing pending. Returns the rows it integrated and the rows of its
// batches undone because the other drainer had worked them.
std::pair<int, int> Drena(std::string& pFalha) {
  // One connection is kept across every pass of this drainer, and each thread creates its own.
  TConexaoFila vConexao;
  int vIntegrados = 0;
  int vTomados = 0;
  // The cap bounds the loop if a pass never comes back empty. Working alone, a drainer needs 40
  // passes of 50 for the 2000 rows, plus one empty pass.
  for (int vPassagem = 0; vPassagem < 2000; ++vPassagem) {
    TThreadFila vThread(vConexao, 50);
    vThread.Execute();
    const TResultadoPassagem& vResultado = vThread.Resultado();
    vIntegrados += vResultado.Integrados;
    vTomados += vResultado.Tomados;
    // Each thread appends only to its own string, so nothing is shared while the drainers run.
    if (vResultado.FalhaCritica) pFalha += vResultado.MensagemFalha + "\n";
    // An empty pass means nothing is left pending for this drainer, so it stops.
    if (vResultado.RegistrosTrabalhados == 0) break;
  }
  // Waits for the connection's queued exclusions before the connection goes out of scope and the
  // checks run.
  vConexao.AguardaExclusoes();
  return {vIntegrados, vTomados};
}

TEST(DoisDrenadoresServerTest, CadaRegistroEAplicadoUmaSoVez) {
  QUENARDE_REQUIRE_SERVER();
  LogDoTeste();
  RegistraClassesFila();
  const TTempDatabase vBanco = TTempDatabase::OnServer();
  TInstalacao vInstalacao(vBanco);
  constexpr int Registros = 2000;
  {
    auto vConexao = vBanco.Connect();
    vConexao->ExecuteDirect("CREATE TABLE CONTADOR (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)");
    // There are two pairs because rows alternate by parity: odd ids go to 01/CX1 and even ids to
    // 02/CX2, 1000 each.
    vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('01', 'CX1')");
    vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('02', 'CX2')");
    // A single commit lets both drainers see the whole queue at once rather than a growing part of
    // it.
    vConexao->StartTransaction();
    TQuery vContador(*vConexao);
    vContador.SetSQL("INSERT INTO CONTADOR (ID, N) VALUES (:ID, 0)");
    TQuery vFila(*vConexao);
    vFila.SetSQL(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
        "VALUES (:ID, 1, :F, :M, 'U', 0, 'CONTADOR')");
    // Each script increments only its own counter row. A row applied twice leaves N = 2, and one
    // never applied leaves N = 0.
    const std::string vSQL = "UPDATE CONTADOR SET N = N + 1 WHERE ID = :ID";
    for (int vId = 1; vId <= Registros; ++vId) {
      vContador.ParamByName("ID").AsInteger(vId);
      vContador.ExecSQL();
      vFila.ParamByName("ID").AsInteger(vId);
      vFila.ParamByName("F").AsString(vId % 2 ? "01" : "02");
      vFila.ParamByName("M").AsString(vId % 2 ? "CX1" : "CX2");
      vFila.ExecSQL();
      vInstalacao.GravaScript(vId, MontaScript(vSQL, {{"ID", "I", std::to_string(vId)}}));
    }
    vConexao->Commit();
  }

  std::string vFalhas[2];
  std::pair<int, int> vIntegrados[2];
  // Each thread writes only its own slot of vIntegrados and vFalhas. Both slots are read only
  // after both joins.
  std::thread vPrimeiro([&] { vIntegrados[0] = Drena(vFalhas[0]); });
  std::thread vSegundo([&] { vIntegrados[1] = Drena(vFalhas[1]); });
  vPrimeiro.join();
  vSegundo.join();
  LogArquivo().Flush();

  // An empty concatenation means neither drainer reported a critical failure.
  EXPECT_EQ(vFalhas[0] + vFalhas[1], "");
  std::cout << "integrated (undone as taken) by each drainer: " << vIntegrados[0].first << " ("
            << vIntegrados[0].second << "), " << vIntegrados[1].first << " ("
            << vIntegrados[1].second << ")\n";
  auto vConexao = vBanco.Connect();
  EXPECT_EQ(Inteiro(*vConexao, "SELECT COUNT(*) FROM CONTADOR WHERE N <> 1"), 0)
      << "rows applied twice or never";
  EXPECT_EQ(Inteiro(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1"), 0)
      << "rows failed or left pending";
  // A sum of 2000 over 2000 rows cross-checks the per-row count.
  EXPECT_EQ(Inteiro(*vConexao, "SELECT SUM(N) FROM CONTADOR"), Registros);
}

}  // namespace
}  // namespace quenarde::test
