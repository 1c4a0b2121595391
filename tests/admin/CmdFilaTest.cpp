/*
 * Tests the fila command of quenarde-admin, and in one test LeEstadoFila called directly, against
 * a temporary local database. Each test inserts queue rows through Linha and runs the command
 * through Fila, whose --dir names the fixture folder holding Caminho.ini. It then checks the JSON
 * or text report and the exit code: 0 for a report, 1 when the database cannot be opened, 2 for
 * bad arguments, 3 when --alerta-minutos finds a pending row too old. STATUS 0 to 3 are pending,
 * integrated, synchronised and failed, as the text report names them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Query.h>
#include <quenarde/engine/EstadoFila.h>

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

// Queue rows stamped relative to the database's clock, as a producer would have queued them.
class CmdFilaTest : public ::testing::Test {
 protected:
  // Registers pair 01/CX1 in IGFMAQUINA; the alert test shows that a row of a pair missing from it
  // still counts as waiting.
  void SetUp() override {
    GravaCaminhoIni(vPasta.Caminho(), vBanco.Path(), "SYSDBA", "masterkey");
    vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('01', 'CX1')");
  }
  // pPar is the two quoted SQL literals for CODEMPRESA and MAQUINA, and pInclusao and pExecucao
  // are SQL expressions pasted as they stand, so dates need their own quotes. Only pMensagem is
  // quoted here, and TABELA is always 'CLIENTE'.
  void Linha(const std::string& pPar, int pStatus, const std::string& pInclusao,
             const std::string& pExecucao = "NULL", const std::string& pMensagem = "") const {
    vBanco.Execute(
        "INSERT INTO FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS, TABELA, DATA_INCLUSAO, "
        "DATA_EXECUCAO, MSG_ERRO) VALUES (" +
        pPar + ", " + std::to_string(pStatus) + ", 'CLIENTE', " + pInclusao + ", " + pExecucao +
        ", '" + pMensagem + "')");
  }
  // Builds fila --dir <fixture folder> followed by pExtras, so the caller's options always come
  // after --dir.
  TResultado Fila(std::vector<std::string> pExtras = {}) const {
    std::vector<std::string> vArgs = {"fila", "--dir", vPasta.Caminho().string()};
    vArgs.insert(vArgs.end(), pExtras.begin(), pExtras.end());
    return ExecutaAdmin(vArgs, vPasta.Caminho());
  }

  const test::TTempDatabase vBanco;
  TPastaTemp vPasta{"admin-fila"};
};

// SQL evaluated by the database when the row is inserted, so ages are measured against the
// database's clock rather than the test machine's.
const std::string Ha90Minutos = "DATEADD(-90 MINUTE TO CURRENT_TIMESTAMP)";
const std::string Ha5Minutos = "DATEADD(-5 MINUTE TO CURRENT_TIMESTAMP)";

TEST_F(CmdFilaTest, JsonMostraParesIdadesEUltimosEventos) {
  // Pair 01/CX1 gets two pending rows (the oldest 90 minutes), one integrated, one synchronised
  // and one failed. Pair 02/CX9 gets one pending row with no queue time and one failed row, for 3
  // pending and 2 failures in all.
  Linha("'01', 'CX1'", 0, Ha90Minutos);
  Linha("'01', 'CX1'", 0, Ha5Minutos);
  Linha("'01', 'CX1'", 1, Ha90Minutos, "'2026-12-01 10:20:30'");
  Linha("'01', 'CX1'", 2, Ha90Minutos, "'2026-12-02 08:00:05'");  // synchronised: integrated too
  Linha("'01', 'CX1'", 3, Ha90Minutos, "'1899-12-30 00:00:00'", "erro antigo");
  Linha("'02', 'CX9'", 0, "NULL");  // no queue time: no age
  Linha("'02', 'CX9'", 3, Ha5Minutos, "'1899-12-30 00:00:00'", "violação de chave \"x\"");
  // What the engine wrote with the last failure.
  vBanco.Execute(
      "INSERT INTO IntegErro (CodEmpresa, IdIntegErro, DataErro, MsgErro, MaquinaECF) VALUES "
      "('02', 1, '2026-12-03 07:06:05', 'violação de chave \"x\"', 'CX9')");

  const TResultado r = Fila({"--json"});
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  // ordered_json keeps the keys in the order the command wrote them, which the key list below
  // checks.
  const auto j = nlohmann::ordered_json::parse(r.Saida);
  std::vector<std::string> vChaves;
  for (const auto& [vChave, vValor] : j.items()) vChaves.push_back(vChave);
  EXPECT_EQ(vChaves, (std::vector<std::string>{"pendentes", "falhas", "ultima_integracao",
                                               "ultima_falha", "pares", "indices_ausentes"}));
  EXPECT_EQ(j["pendentes"], 3);
  EXPECT_EQ(j["falhas"], 2);
  // Newest DATA_EXECUCAO among STATUS 1 and 2 rows, here the synchronised row's, printed in ISO
  // 8601 form without fractional seconds.
  EXPECT_EQ(j["ultima_integracao"], "2026-12-02T08:00:05");
  // The date and message come from the IntegErro row written for the failure;
  // FalhaSemIntegErroNaoTemData shows the date turns null when IntegErro is absent.
  EXPECT_EQ(j["ultima_falha"],
            nlohmann::ordered_json::parse(R"({"id":7,"data":"2026-12-03T07:06:05",)"
                                          R"("mensagem":"violação de chave \"x\""})"));
  ASSERT_EQ(j["pares"].size(), 2u);
  const auto& vPar1 = j["pares"][0];
  EXPECT_EQ(vPar1["filial"], "01");
  EXPECT_EQ(vPar1["maquina"], "CX1");
  EXPECT_EQ(vPar1["pendentes"], 2);
  EXPECT_EQ(vPar1["falhas"], 1);
  // The pair's oldest pending row is 90 minutes old, so the age is at least 5400 seconds and under
  // 5460, allowing for the time the command takes.
  EXPECT_GE(vPar1["pendente_mais_antigo_segundos"].get<long long>(), 90 * 60);
  EXPECT_LT(vPar1["pendente_mais_antigo_segundos"].get<long long>(), 90 * 60 + 60);
  // Pair 02/CX9's only pending row has no DATA_INCLUSAO, so its age is null rather than zero.
  EXPECT_EQ(j["pares"][1], nlohmann::ordered_json::parse(
                               R"({"filial":"02","maquina":"CX9","pendentes":1,"falhas":1,)"
                               R"("pendente_mais_antigo_segundos":null})"));
}

// The last integration through the DATA_EXECUCAO index (searched, as Firebird serves MAX only
// from a descending index) and without it: the newest finished row's, whatever a failed row keeps.
TEST_F(CmdFilaTest, UltimaIntegracaoComESemIndice) {
  // Every row gets a 5-minute DATA_INCLUSAO; only STATUS and DATA_EXECUCAO vary. The cases check
  // that the newest wins whatever the insert order, that a later failure is ignored, and that an
  // old integration is still found behind a newer failure. They also check that fractions are
  // truncated (.900 still gives :05) and that the answer is null when nothing finished.
  const struct {
    const char* Caso;
    std::vector<std::pair<int, std::string>> Linhas;  // STATUS, DATA_EXECUCAO
    nlohmann::json Esperada;
  } vCasos[] = {
      {"a mais recente",
       {{1, "'2025-01-01 00:00:00'"}, {2, "'2026-12-02 08:00:05'"}, {1, "'2026-12-02 08:00:04'"}},
       "2026-12-02T08:00:05"},
      {"uma falha mais recente não conta",
       {{1, "'2026-12-02 08:00:05'"}, {3, "'2026-12-03 07:00:00'"}},
       "2026-12-02T08:00:05"},
      {"anos antes da última falha",
       {{1, "'2020-05-05 05:05:05'"}, {3, "'2026-12-03 07:00:00'"}},
       "2020-05-05T05:05:05"},
      {"fração de segundo",
       {{1, "'2026-12-02 08:00:05.900'"}, {1, "'2026-12-02 08:00:05.100'"}},
       "2026-12-02T08:00:05"},
      {"nenhuma integrada", {{3, "'2026-12-03 07:00:00'"}, {0, "NULL"}}, nullptr},
  };
  // Each case asks twice, first without the DATA_EXECUCAO index and then with it. The index is
  // dropped again so the next case starts without it, and both paths must give the same answer.
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Caso);
    vBanco.Execute("DELETE FROM FILAINTEGOFFLINE");
    for (const auto& [vStatus, vExecucao] : vCaso.Linhas) {
      Linha("'01', 'CX1'", vStatus, Ha5Minutos, vExecucao);
    }
    EXPECT_EQ(nlohmann::json::parse(Fila({"--json"}).Saida)["ultima_integracao"], vCaso.Esperada);
    vBanco.Execute("CREATE INDEX IX_FILAINTEGOFFLINE_EXECUCAO ON FILAINTEGOFFLINE (DATA_EXECUCAO)");
    EXPECT_EQ(nlohmann::json::parse(Fila({"--json"}).Saida)["ultima_integracao"], vCaso.Esperada)
        << "pelo índice";
    vBanco.Execute("DROP INDEX IX_FILAINTEGOFFLINE_EXECUCAO");
  }
}

// Records of FILAINTEGOFFLINE this attachment has read so far.
long long LidosDaFila(TConnection& pConexao) {
  // Sums the sequential and indexed record reads of FILAINTEGOFFLINE for CURRENT_CONNECTION from
  // the monitoring tables. COALESCE turns the NULL sum of no statistics rows into 0, and callers
  // compare two readings.
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) AS LIDOS "
      "FROM MON$ATTACHMENTS A JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
      "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
      "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'FILAINTEGOFFLINE'");
  vQry.Open();
  return vQry.FieldByName("LIDOS").AsInt64();
}

// The id of the transaction this statement runs in; the difference between two calls bounds how
// many transactions were started in between.
long long Transacao(TConnection& pConexao) {
  TQuery vQry(pConexao);
  vQry.SetSQL("SELECT CURRENT_TRANSACTION AS T FROM RDB$DATABASE");
  vQry.Open();
  return vQry.FieldByName("T").AsInt64();
}

// What the service reads every minute for its publication, and fila for monitoring, must not
// read the finished rows: a store's table holds millions. Counted by the engine itself (the
// records this attachment read), so no timing is involved; the full count on demand shows the
// measure sees a whole-table read.
TEST_F(CmdFilaTest, EstadoNaoLeAsLinhasConcluidas) {
  // 5000 finished rows alternate STATUS 1 and 2 (2500 each) across machines CX0 to CX99. They are
  // stamped one minute apart going back, so only about 60 fall in the last hour.
  constexpr int Concluidas = 5000;
  vBanco.Execute("CREATE INDEX IX_FILAINTEGOFFLINE_EXECUCAO ON FILAINTEGOFFLINE (DATA_EXECUCAO)");
  vBanco.Execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Concluidas) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS, TABELA, "
      "DATA_INCLUSAO, DATA_EXECUCAO) VALUES ('01', 'CX' || MOD(:I, 100), 1 + MOD(:I, 2), 'T', "
      "DATEADD(-:I MINUTE TO CURRENT_TIMESTAMP), DATEADD(-:I MINUTE TO CURRENT_TIMESTAMP)); "
      "I = I + 1; END END");
  // These are the rows LeEstadoFila must actually read: two pending, on CX1 and CX2, and one
  // failed, on CX2.
  Linha("'01', 'CX1'", 0, Ha90Minutos);
  Linha("'01', 'CX2'", 0, Ha5Minutos);
  Linha("'01', 'CX2'", 3, Ha5Minutos, "'1899-12-30 00:00:00'", "erro");
  auto vConexao = vBanco.Connect();
  const long long vAntes = LidosDaFila(*vConexao);
  const long long vTransacaoAntes = Transacao(*vConexao);
  const TEstadoFila vEstado = LeEstadoFila(*vConexao);
  // One transaction for the reading, not one per statement (each start writes the header page,
  // at once with forced writes): with those of the queries that ask, a few.
  EXPECT_LE(Transacao(*vConexao) - vTransacaoAntes, 3);
  const long long vLidos = LidosDaFila(*vConexao) - vAntes;
  EXPECT_EQ(vEstado.TotalPendentes, 2);
  EXPECT_EQ(vEstado.TotalFalhas, 1);
  // Only the pairs with pending or failed rows are listed (CX1 and CX2), not the hundred machines
  // holding finished rows.
  EXPECT_EQ(vEstado.Pares.size(), 2u);
  // By default the per-status count is off and the last integration is on.
  EXPECT_FALSE(vEstado.PorStatus);
  ASSERT_TRUE(vEstado.UltimaIntegracao);
  // The pending and failed rows, the newest finished ones (the last hour's) and a few descents.
  EXPECT_LT(vLidos, 200) << "registros de FILAINTEGOFFLINE lidos";

  const long long vAntesDaContagem = LidosDaFila(*vConexao);
  // The options are reversed: no last integration and counts per status, which must read every
  // finished row.
  const TEstadoFila vCompleto =
      LeEstadoFila(*vConexao, {.UltimaIntegracao = false, .PorStatus = true});
  EXPECT_GE(LidosDaFila(*vConexao) - vAntesDaContagem, Concluidas);
  // Indexed by STATUS: 2 pending, 2500 integrated, 2500 synchronised and 1 failed.
  EXPECT_EQ(*vCompleto.PorStatus, (std::array<long long, 4>{2, Concluidas / 2, Concluidas / 2, 1}));
}

TEST_F(CmdFilaTest, CompletoContaAsConcluidas) {
  // One pending, two integrated, one synchronised and no failed row give [1, 2, 1, 0] by STATUS.
  Linha("'01', 'CX1'", 0, Ha5Minutos);
  Linha("'01', 'CX1'", 1, Ha90Minutos, "'2026-12-01 10:20:30'");
  Linha("'01', 'CX1'", 1, Ha90Minutos, "'2026-12-01 10:20:31'");
  Linha("'01', 'CX1'", 2, Ha90Minutos, "'2026-12-02 08:00:05'");
  const TResultado vJson = Fila({"--json", "--completo"});
  ASSERT_EQ(vJson.Codigo, 0) << vJson.Erro;
  EXPECT_EQ(nlohmann::json::parse(vJson.Saida)["por_status"],
            nlohmann::json::parse("[1, 2, 1, 0]"));
  // Without --completo the JSON has no por_status key at all.
  EXPECT_FALSE(nlohmann::json::parse(Fila({"--json"}).Saida).contains("por_status"));
  const TResultado vTexto = Fila({"--completo"});
  EXPECT_NE(vTexto.Saida.find("  0 pendente: 1\n  1 integrado: 2\n  2 sincronizado: 1\n"
                              "  3 falhou: 0\n"),
            std::string::npos)
      << vTexto.Saida;
  // Without --completo the text report still prints the pending and failed counts, and a hint in
  // place of the two counts that need the whole table.
  const TResultado vSemContar = Fila({});
  EXPECT_NE(vSemContar.Saida.find("  0 pendente: 1\n  3 falhou: 0\n  (integrados e "
                                  "sincronizados: --completo conta a tabela inteira, devagar)\n"),
            std::string::npos)
      << vSemContar.Saida;
}

TEST_F(CmdFilaTest, FilaVaziaDaNulos) {
  const TResultado r = Fila({"--json"});
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  // Compact JSON on one line ending in a newline, with nulls for the last integration and the last
  // failure. IX_FILAINTEGOFFLINE_EXECUCAO is listed as missing because the test schema has no
  // DATA_EXECUCAO index.
  EXPECT_EQ(r.Saida, R"({"pendentes":0,"falhas":0,"ultima_integracao":null,"ultima_falha":null,)"
                     R"("pares":[],"indices_ausentes":["IX_FILAINTEGOFFLINE_EXECUCAO"]})"
                     "\n");
}

// Without the queue table's indexes every count reads the whole table: monitoring sees it.
TEST_F(CmdFilaTest, IndicesAusentesListados) {
  // Only the pair index is gone and the DATA_EXECUCAO one is added, so the single missing index is
  // reported. It is named IX_FILAINTEGOFFLINE_PAR, not the dropped IX_FILA_PAR, and IX_FILA_STATUS
  // still serves STATUS.
  vBanco.Execute("DROP INDEX IX_FILA_PAR");
  vBanco.Execute("CREATE INDEX IX_FILAINTEGOFFLINE_EXECUCAO ON FILAINTEGOFFLINE (DATA_EXECUCAO)");
  const TResultado r = Fila({"--json"});
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(nlohmann::ordered_json::parse(r.Saida)["indices_ausentes"],
            nlohmann::ordered_json::parse(R"(["IX_FILAINTEGOFFLINE_PAR"])"));
  const TResultado vTexto = Fila({});
  EXPECT_NE(vTexto.Saida.find("Índices ausentes (quenarde-admin indices --criar): "
                              "IX_FILAINTEGOFFLINE_PAR\n"),
            std::string::npos)
      << vTexto.Saida;
}

TEST_F(CmdFilaTest, FalhaSemIntegErroNaoTemData) {
  // A failure exempt from IntegErro (or with no such table) has no known time.
  Linha("'01', 'CX1'", 3, Ha5Minutos, "'1899-12-30 00:00:00'", "Violação de chave estrangeira");
  vBanco.Execute("DROP TABLE IntegErro");
  const TResultado r = Fila({"--json"});
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  const auto j = nlohmann::ordered_json::parse(r.Saida);
  // The date is null, while the message still comes from the queue row's MSG_ERRO.
  EXPECT_TRUE(j["ultima_falha"]["data"].is_null());
  EXPECT_EQ(j["ultima_falha"]["mensagem"], "Violação de chave estrangeira");
}

TEST_F(CmdFilaTest, AlertaSaiComTresQuandoUmPendenteEstaVelho) {
  Linha("'01', 'CX1'", 0, Ha5Minutos);
  Linha("'09', 'CX9'", 0, Ha90Minutos);  // outside IGFMAQUINA: still a row waiting
  Linha("'01', 'CX1'", 3, "DATEADD(-900 MINUTE TO CURRENT_TIMESTAMP)");  // failed: not pending
  Linha("'01', 'CX1'", 0, "NULL");
  // The oldest pending age is 90 minutes (CX9); the 900-minute row has failed and the NULL-dated
  // row has no age. Thresholds 120 and 91 are above that age, while 89, 60 and 0 are not. With no
  // --alerta-minutos there is no alert, and neither the option order nor --json matters.
  const struct {
    std::vector<std::string> Args;
    int Codigo;
  } vCasos[] = {
      {{}, 0},
      {{"--alerta-minutos", "120"}, 0},
      {{"--alerta-minutos", "91"}, 0},
      {{"--alerta-minutos", "89"}, 3},
      {{"--alerta-minutos", "0", "--json"}, 3},
      {{"--json", "--alerta-minutos", "60"}, 3},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(testing::PrintToString(vCaso.Args));
    const TResultado r = Fila(vCaso.Args);
    EXPECT_EQ(r.Codigo, vCaso.Codigo) << r.Erro;
    EXPECT_NE(r.Saida, "");  // the state is shown also when alerting
  }
  // Marking the CX9 row integrated leaves a 5-minute oldest pending row, under the 60-minute
  // threshold.
  vBanco.Execute("UPDATE FILAINTEGOFFLINE SET STATUS = 1 WHERE CODEMPRESA = '09'");
  EXPECT_EQ(Fila({"--alerta-minutos", "60"}).Codigo, 0);
}

TEST_F(CmdFilaTest, BancoQueNaoAbreSaiComUm) {
  // Rewrites Caminho.ini to the database path with .nao appended, a file that does not exist.
  GravaCaminhoIni(vPasta.Caminho(), vBanco.Path() + ".nao", "SYSDBA", "masterkey");
  const TResultado r = Fila({"--json", "--alerta-minutos", "5"});
  EXPECT_EQ(r.Codigo, 1);
  // Nothing reaches standard output even with --json; the error is checked as a prefix, with rfind
  // at position 0.
  EXPECT_EQ(r.Saida, "");
  EXPECT_EQ(
      r.Erro.rfind("Não foi possível abrir o banco de dados " + vBanco.Path() + ".nao : <BR>", 0),
      0u)
      << r.Erro;
}

TEST_F(CmdFilaTest, ArgumentosRuinsSaemComDois) {
  // The cases are a missing, negative, suffixed or empty alert value, a stray positional argument
  // and --dir with no folder. They also pair --json with --prometheus, and --prometheus with
  // --completo in either order.
  const std::vector<std::vector<std::string>> vCasos = {
      {"--alerta-minutos"},
      {"--alerta-minutos", "-1"},
      {"--alerta-minutos", "5m"},
      {"--alerta-minutos", ""},
      {"--json", "extra"},
      {"--dir"},
      {"--json", "--prometheus"},
      {"--prometheus", "--completo"},
      {"--completo", "--prometheus"},
  };
  for (const auto& vArgs : vCasos) {
    SCOPED_TRACE(testing::PrintToString(vArgs));
    std::vector<std::string> vLinha = {"fila"};
    vLinha.insert(vLinha.end(), vArgs.begin(), vArgs.end());
    const TResultado r = ExecutaAdmin(vLinha, vPasta.Caminho());
    EXPECT_EQ(r.Codigo, 2);
    // Every bad argument gets the same single usage line on standard error.
    EXPECT_EQ(r.Erro,
              "uso: quenarde-admin fila [--dir PASTA] [--json|--prometheus] [--completo] "
              "[--alerta-minutos N]\n");
  }
}

}  // namespace
}  // namespace quenarde
