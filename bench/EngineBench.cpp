// Throughput of the queue engine against the floor of the same work done
// directly through the db layer.
// Usage: EngineBench [ROWS [servidor]]   (default 5000, embedded)
//        EngineBench tabela-grande [FINISHED]   (default 300000)
//
// For one pair and for four pairs: queue ROWS rows (inserts and updates of
// PRODUTO, each with its script file), drain them as "quenarde --esvaziar" does
// (passes back to back on one kept attachment), and compare with executing the
// same statements plus the status update through one prepared statement each,
// 50 rows per transaction. "servidor": the databases live on the server named by
// QUENARDE_TEST_FB_HOST / QUENARDE_TEST_FB_PASSWORD (bench/engine-bench.sh starts one).
// The databases have forced writes on, as a store's has; QUENARDE_TEST_FORCED_WRITES=0 turns
// them off.
//
// "tabela-grande": the cost of a pass as the queue table grows. FINISHED integrated rows already
// in FILAINTEGOFFLINE, then 2000 rows of one pair drained, and passes that find nothing pending
// (what the scheduler runs every 5 seconds once the queue is empty), without any index on the
// queue table and with the ones "quenarde-admin indices --criar" creates.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ComparacaoPiso.h"
#include "support/Instalacao.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/queue/UFilaintegoffline.h>

using namespace quenarde;
using namespace quenarde::test;

namespace {

using TRelogio = std::chrono::steady_clock;

struct TLinha {
  int Id;
  std::string Filial, Maquina, SQL;
  std::vector<TEntrada> Entradas;
};

const char* const InsereProduto =
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ALTERACAO) VALUES (:CODIGO, :DESCRICAO, "
    ":PRECO, :ALTERACAO)";
const char* const AtualizaProduto = "UPDATE PRODUTO SET PRECO = :PRECO WHERE CODIGO = :CODIGO";

// Half inserts, half updates of rows inserted before, spread over the pairs.
std::vector<TLinha> MontaCarga(int pLinhas, int pPares) {
  std::vector<TLinha> vCarga;
  for (int i = 0; i < pLinhas; ++i) {
    const int vPar = i % pPares;
    TLinha vLinha{0, "0" + std::to_string(vPar + 1), "CX" + std::to_string(vPar + 1), "", {}};
    const int vCodigo = i / 2 + 1;
    if (i % 2 == 0) {
      vLinha.SQL = InsereProduto;
      vLinha.Entradas = {{"CODIGO", "I", std::to_string(vCodigo)},
                         {"DESCRICAO", "S", "Produto " + std::to_string(vCodigo)},
                         {"PRECO", "F", "10,5"},
                         {"ALTERACAO", "D", "05.03.2024 10:00:00"}};
    } else {
      vLinha.SQL = AtualizaProduto;
      vLinha.Entradas = {{"PRECO", "F", "11,25"}, {"CODIGO", "I", std::to_string(vCodigo)}};
    }
    vCarga.push_back(std::move(vLinha));
  }
  return vCarga;
}

void Enfileira(TConnection& pConexao, TInstalacao& pInstalacao, std::vector<TLinha>& pCarga) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) "
      "VALUES (1, :F, :M, 'I', 0, 'PRODUTO') RETURNING ID");
  pConexao.StartTransaction();
  for (TLinha& vLinha : pCarga) {
    vQry.ParamByName("F").AsString(vLinha.Filial);
    vQry.ParamByName("M").AsString(vLinha.Maquina);
    vQry.Open();
    vLinha.Id = vQry.FieldByName("ID").AsInteger();
    vQry.Close();
    pInstalacao.GravaScript(vLinha.Id, MontaScript(vLinha.SQL, vLinha.Entradas));
  }
  pConexao.Commit();
}

bool vServidor = false;

TTempDatabase NovoBanco() { return vServidor ? TTempDatabase::OnServer() : TTempDatabase(); }

struct TDreno {
  double LinhasPorSegundo = 0;
  double MsPorPassagemVazia = 0;
};

// Queues pLinhas rows over pPares pairs, drains them as "quenarde --esvaziar" does, then runs
// passes that find nothing.
TDreno Drena(TInstalacao& pInstalacao, TConnection& pConexao, int pLinhas, int pPares) {
  TConnection* vConexao = &pConexao;
  for (int p = 1; p <= pPares; ++p) {
    vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA VALUES ('0" + std::to_string(p) + "', 'CX" +
                            std::to_string(p) + "')");
  }
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  Enfileira(*vConexao, pInstalacao, vCarga);
  const auto vInicio = TRelogio::now();
  int vIntegrados = 0;
  TConexaoFila vMantida;
  for (;;) {
    TThreadFila vThread(vMantida, 50);
    vThread.Execute();
    if (vThread.Resultado().RegistrosTrabalhados == 0) break;
    vIntegrados += vThread.Resultado().Integrados;
  }
  const double vSegundos = std::chrono::duration<double>(TRelogio::now() - vInicio).count();
  if (vIntegrados != pLinhas) std::fprintf(stderr, "integrados %d de %d\n", vIntegrados, pLinhas);
  constexpr int PassagensVazias = 20;
  const auto vInicioVazias = TRelogio::now();
  for (int i = 0; i < PassagensVazias; ++i) {
    TThreadFila vThread(vMantida, 50);
    vThread.Execute();
  }
  const double vMsVazias =
      std::chrono::duration<double, std::milli>(TRelogio::now() - vInicioVazias).count();
  return {pLinhas / vSegundos, vMsVazias / PassagensVazias};
}

double Motor(int pLinhas, int pPares) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  auto vConexao = vBanco.Connect();
  return Drena(vInstalacao, *vConexao, pLinhas, pPares).LinhasPorSegundo;
}

// Integrated rows of long ago, as a queue table holds them after months without a purge.
void PreencheConcluidos(TConnection& pConexao, int pQuantidade) {
  pConexao.StartTransaction();
  pConexao.ExecuteDirect(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(pQuantidade) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA, DATA_INCLUSAO, DATA_EXECUCAO) VALUES (1, '01', 'CX1', 'I', 1, 'PRODUTO', "
      "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP); I = I + 1; END END");
  pConexao.Commit();
}

void TabelaGrande(int pConcluidos) {
  constexpr int Linhas = 2000;
  std::printf("tabela-grande: %d registros concluídos, %d a integrar (1 par)\n", pConcluidos,
              Linhas);
  std::printf("%-22s %12s %18s\n", "índices", "motor l/s", "passagem vazia ms");
  for (const bool vComIndices : {false, true}) {
    TTempDatabase vBanco = NovoBanco();
    TInstalacao vInstalacao(vBanco);
    auto vConexao = vBanco.Connect();
    vConexao->ExecuteDirect("DROP INDEX IX_FILA_PAR");
    vConexao->ExecuteDirect("DROP INDEX IX_FILA_STATUS");
    if (vComIndices) {  // the ones "quenarde-admin indices --criar" creates
      vConexao->ExecuteDirect(
          "CREATE INDEX IX_FILAINTEGOFFLINE_PAR ON FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS)");
      vConexao->ExecuteDirect(
          "CREATE INDEX IX_FILAINTEGOFFLINE_STATUS ON FILAINTEGOFFLINE (STATUS)");
      vConexao->ExecuteDirect(
          "CREATE INDEX IX_FILAINTEGOFFLINE_EXECUCAO ON FILAINTEGOFFLINE (DATA_EXECUCAO)");
    }
    PreencheConcluidos(*vConexao, pConcluidos);
    const TDreno vDreno = Drena(vInstalacao, *vConexao, Linhas, 1);
    std::printf("%-22s %12.0f %18.1f\n", vComIndices ? "recomendados" : "nenhum",
                vDreno.LinhasPorSegundo, vDreno.MsPorPassagemVazia);
  }
}

// The same statements and status updates, each prepared once, 50 rows per transaction.
double Piso(int pLinhas, int pPares) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  auto vConexao = vBanco.Connect();
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  Enfileira(*vConexao, vInstalacao, vCarga);
  TQuery vInsere(*vConexao), vAtualiza(*vConexao), vStatus(*vConexao);
  vInsere.SetSQL(InsereProduto);
  vAtualiza.SetSQL(AtualizaProduto);
  vStatus.SetSQL(
      "UPDATE FILAINTEGOFFLINE set STATUS = :STATUS, DATA_EXECUCAO = :DATAEXECUCAO, MSG_ERRO = "
      ":MSGERRO WHERE ID = :ID");
  const auto vInicio = TRelogio::now();
  for (std::size_t i = 0; i < vCarga.size(); ++i) {
    if (i % 50 == 0) vConexao->StartTransaction();
    const TLinha& vLinha = vCarga[i];
    TQuery& vQry = vLinha.SQL == InsereProduto ? vInsere : vAtualiza;
    for (const TEntrada& vEntrada : vLinha.Entradas) {
      TParam& vParam = vQry.ParamByName(vEntrada.Nome);
      if (vEntrada.Tipo == "I")
        vParam.AsInteger(std::stoi(vEntrada.Valor));
      else if (vEntrada.Tipo == "F")
        vParam.AsFloat(StrToFloat(vEntrada.Valor));
      else
        vParam.AsString(vEntrada.Valor);
    }
    vQry.ExecSQL();
    vStatus.ParamByName("STATUS").AsInteger(1);
    vStatus.ParamByName("DATAEXECUCAO").AsDateTime(Now());
    vStatus.ParamByName("MSGERRO").AsString("");
    vStatus.ParamByName("ID").AsInteger(vLinha.Id);
    vStatus.ExecSQL();
    if (i % 50 == 49 || i + 1 == vCarga.size()) vConexao->Commit();
  }
  const double vSegundos = std::chrono::duration<double>(TRelogio::now() - vInicio).count();
  return pLinhas / vSegundos;
}

}  // namespace

int main(int argc, char** argv) {
  const bool vTabelaGrande = argc > 1 && std::string(argv[1]) == "tabela-grande";
  const int vLinhas = argc > 1 && !vTabelaGrande ? std::atoi(argv[1]) : 5000;
  vServidor = argc > 2 && std::string(argv[2]) == "servidor";
  setenv("QUENARDE_TEST_FORCED_WRITES", "1", 0);  // unless the caller chose
  const bool vEscritaForcada = std::string(std::getenv("QUENARDE_TEST_FORCED_WRITES")) == "1";
  RegistraClassesFila();
  if (std::getenv("SEM_LOG")) LogArquivo().LogAtivo(false);
  LogArquivo();  // the log beside the benchmark, not in the temporary installations
  if (vTabelaGrande) {
    TabelaGrande(argc > 2 ? std::atoi(argv[2]) : 300000);
    LogArquivo().Flush();
    return 0;
  }
  std::printf("%s, %d linhas, forced writes %s\n", vServidor ? "servidor" : "embarcado", vLinhas,
              vEscritaForcada ? "on" : "off");
  bench::ComparaComOPiso(
      3, [&](int pPares) { return Motor(vLinhas, pPares); },
      [&](int pPares) { return Piso(vLinhas, pPares); });
  LogArquivo().Flush();
  return 0;
}
