// Throughput of the queue engine against the floor of the same work done
// directly through the db layer. Usage: EngineBench [ROWS [servidor]]  (default 5000, embedded)
//
// For one pair and for four pairs: queue ROWS rows (inserts and updates of
// PRODUTO, each with its script file), drain them as "quenarde --esvaziar" does
// (passes back to back on one kept attachment), and compare with executing the
// same statements plus the status update through one prepared statement each,
// 50 rows per transaction. "servidor": the databases live on the server named by
// QUENARDE_TEST_FB_HOST / QUENARDE_TEST_FB_PASSWORD (bench/engine-bench.sh starts one).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Query.h"
#include "engine/ConexaoFila.h"
#include "engine/ThreadFila.h"
#include "infra/Util.LogArquivo.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "queue/UFilaintegoffline.h"
#include "support/Instalacao.h"
#include "support/TempDatabase.h"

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

double Motor(int pLinhas, int pPares) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  auto vConexao = vBanco.Connect();
  for (int p = 1; p <= pPares; ++p) {
    vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA VALUES ('0" + std::to_string(p) + "', 'CX" +
                            std::to_string(p) + "')");
  }
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  Enfileira(*vConexao, vInstalacao, vCarga);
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
  return pLinhas / vSegundos;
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
  const int vLinhas = argc > 1 ? std::atoi(argv[1]) : 5000;
  vServidor = argc > 2 && std::string(argv[2]) == "servidor";
  RegistraClassesFila();
  if (std::getenv("SEM_LOG")) LogArquivo().LogAtivo(false);
  LogArquivo();  // the log beside the benchmark, not in the temporary installations
  std::printf("%s, %d linhas\n", vServidor ? "servidor" : "embarcado", vLinhas);
  std::printf("%-8s %12s %12s %12s\n", "pares", "motor l/s", "piso l/s", "motor/piso");
  for (const int vPares : {1, 4}) {
    const double vMotor = Motor(vLinhas, vPares);
    const double vPiso = Piso(vLinhas, vPares);
    std::printf("%-8d %12.0f %12.0f %12.2f\n", vPares, vMotor, vPiso, vMotor / vPiso);
  }
  LogArquivo().Flush();
  return 0;
}
