/*
 * Drives the queue-integration pass of the engine fixture. Each test registers company/machine
 * pairs with `Par`, queues rows in FILAINTEGOFFLINE with `Enfileira` (each with a script file),
 * runs `Passagem`, and checks row STATUS, the script files, IntegErro and the log text. STATUS 0
 * means still pending, 1 integrated and 3 failed; the purge looks at rows with STATUS 2. Work is
 * done per pair in batches of at most 50 rows, and a row of an unregistered pair is never touched.
 */
#include <thread>

#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

// The named parameters :CODIGO and :NOME are filled from the entries that `Cliente` builds, so one
// SQL text serves every queued row.
constexpr const char* InsereCliente = "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)";

// Builds the parameter entries for one client: `Cliente(9)` gives CODIGO 9 and NOME "Cliente 9",
// the name the CHECK constraint in the failing-row test refuses.
std::vector<TEntrada> Cliente(int pCodigo) {
  return {{"CODIGO", "I", std::to_string(pCodigo)},
          {"NOME", "S", "Cliente " + std::to_string(pCodigo)}};
}

class ThreadFilaTest : public EngineTest {};

// With no pair registered, the pass logs its start once, works on no row and skips the purge of
// old rows, even though a row is queued.
TEST_F(ThreadFilaTest, SemParesNaoIniciaTransacaoNemExpurga) {
  Enfileira("CLIENTE", InsereCliente, Cliente(1));
  const TResultadoPassagem vResultado = Passagem();
  EXPECT_EQ(vResultado.RegistrosTrabalhados, 0);
  EXPECT_EQ(Ocorrencias("Iniciando Thread de Integração da Fila"), 1);
  EXPECT_EQ(Ocorrencias("Excluindo antigos registros"), 0);
}

// The batch limit is 50 per pair per pass. Of 51 rows, indexes 0..49 are integrated and lose their
// script, while index 50 stays pending with its script for the next pass. All rows share one SQL
// text, so every row after the first logs one reuse: 49 lines.
TEST_F(ThreadFilaTest, ParCom51RegistrosIntegra50AgoraEOUltimoNaProximaPassagem) {
  Par("01", "CX1");
  std::vector<int> vIds;
  for (int i = 1; i <= 51; ++i) vIds.push_back(Enfileira("CLIENTE", InsereCliente, Cliente(i)));

  EXPECT_EQ(Passagem().Integrados, 50);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 50);
  EXPECT_EQ(Status(vIds[49]), 1);
  EXPECT_EQ(Status(vIds[50]), 0);
  EXPECT_FALSE(TemScript(vIds[0]));
  EXPECT_TRUE(TemScript(vIds[50]));
  EXPECT_EQ(Ocorrencias("Integrando 50 registros na fila para Filial/Maquina: 01:CX1"), 1);
  EXPECT_EQ(Ocorrencias("Reaproveitando SQL... "), 49);
  EXPECT_NE(
      Valor("SELECT DATA_EXECUCAO FROM FILAINTEGOFFLINE WHERE ID = " + std::to_string(vIds[0])),
      "<null>");

  EXPECT_EQ(Passagem().Integrados, 1);
  EXPECT_EQ(Status(vIds[50]), 1);
  // A third pass finds nothing pending and works on no row.
  EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);
}

// A store may hold rows with IDs the generator never gave (imported, or a generator set below
// zero): the pass takes every pending row of the pair, in ID order, whatever its ID.
TEST_F(ThreadFilaTest, IdsNegativosTambemSaoIntegradosEmOrdem) {
  // These rows bypass the generator: they are inserted with chosen negative IDs, and their scripts
  // are written straight into the store.
  Par("01", "CX1");
  for (const int vId : {-7, -3}) {
    Executa(
        "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
        "TABELA) VALUES (" +
        std::to_string(vId) + ", 1, '01', 'CX1', 'I', 0, 'CLIENTE')");
    // `Cliente(-vId)` turns IDs -7 and -3 into client codes 7 and 3, so the codes do not clash
    // with the positive row's code 10.
    vInstalacao.GravaScript(vId, MontaScript(InsereCliente, Cliente(-vId)));
  }
  const int vPositivo = Enfileira("CLIENTE", InsereCliente, Cliente(10));
  // The total of 3 is two negative rows plus the positive one.
  EXPECT_EQ(Passagem().Integrados, 3) << Log();
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1"), 3);
  // Log position shows the order: the row with ID -7 is integrated before the generator's positive
  // ID.
  EXPECT_LT(Log().find("Registro de ID -7 integrado"),
            Log().find("Registro de ID " + std::to_string(vPositivo)));
}

// A store's indexes are built on a table of finished rows: their statistics say one key, and the
// optimizer then serves a look-up in ID order by walking every finished row. The pass finds
// where the pair's pending rows start through the index instead (record reads counted by the
// monitoring tables; the walk would read every finished row).
TEST_F(ThreadFilaTest, IndicesCriadosSobreConcluidosNaoFazemAPassagemLerOsConcluidos) {
  Par("01", "CX1");
  // Dropping the fixture's indexes leaves only the two indexes created below, after the 20 000
  // finished rows exist.
  Executa("DROP INDEX IX_FILA_PAR");
  Executa("DROP INDEX IX_FILA_STATUS");
  // One transaction, so the 20 000 finished rows of the block commit together before the indexes
  // are built.
  vConexao->StartTransaction();
  Executa(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN INSERT INTO "
      "FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA) VALUES (1, "
      "'01', 'CX1', 'I', 1, 'CLIENTE'); I = I + 1; END END");
  vConexao->Commit();
  Executa("CREATE INDEX IX_PAR_LOJA ON FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS)");
  Executa("CREATE INDEX IX_STATUS_LOJA ON FILAINTEGOFFLINE (STATUS)");
  // 60 pending rows take two passes, 50 then 10, so the read count covers both look-ups.
  for (int i = 1; i <= 60; ++i) Enfileira("CLIENTE", InsereCliente, Cliente(i));
  const std::string vLeituras =
      "SELECT R.MON$RECORD_IDX_READS + R.MON$RECORD_SEQ_READS FROM MON$DATABASE D JOIN "
      "MON$RECORD_STATS R ON R.MON$STAT_ID = D.MON$STAT_ID";
  vConexao->StartTransaction();  // a monitoring snapshot of its own
  const int vAntes = Inteiro(vLeituras);
  vConexao->Commit();

  EXPECT_EQ(Passagem().Integrados, 50);
  EXPECT_EQ(Passagem().Integrados, 10);
  vConexao->StartTransaction();
  // The monitoring counters are cumulative, so the pass's reads are the difference from the
  // snapshot taken before it.
  const int vLidos = Inteiro(vLeituras) - vAntes;
  vConexao->Commit();
  EXPECT_LT(vLidos, 5000);  // about 1 200; walking the finished rows reads over 40 000
}

TEST_F(ThreadFilaTest, RegistroComFalhaNoMeioNaoImpedeOsOutros) {
  Par("01", "CX1");
  // An ordinary refusal: a known complaint (a duplicate key, say) writes no IntegErro row.
  Executa("ALTER TABLE CLIENTE ADD CONSTRAINT CK_CLIENTE_NOME CHECK (NOME <> 'Cliente 9')");
  const int vAntes = Enfileira("CLIENTE", InsereCliente, Cliente(1));
  const int vFalha = Enfileira("CLIENTE", InsereCliente, Cliente(9));
  const int vDepois = Enfileira("CLIENTE", InsereCliente, Cliente(2));
  // The generator is set to 41 so that the IntegErro row written for the failure gets ID 42, the
  // value checked below.
  Executa("SET GENERATOR G_IntegErro TO 41");

  const TResultadoPassagem vResultado = Passagem();
  EXPECT_EQ(vResultado.Integrados, 2);
  EXPECT_EQ(vResultado.Falhados, 1);
  EXPECT_EQ(Status(vAntes), 1);
  EXPECT_EQ(Status(vDepois), 1);
  // The refused row ends with STATUS 3 and an error message, and keeps its script, while its
  // neighbours on either side are integrated.
  EXPECT_EQ(Status(vFalha), 3);
  EXPECT_NE(MsgErro(vFalha).find("CK_CLIENTE_NOME"), std::string::npos) << MsgErro(vFalha);
  EXPECT_TRUE(TemScript(vFalha));
  EXPECT_FALSE(TemScript(vAntes));
  EXPECT_EQ(Valor("SELECT IdIntegErro || '|' || CodEmpresa || '|' || MaquinaECF FROM IntegErro"),
            "42|01|CX1");
  // A failed row keeps the execution date it was read with: the zero date-time, not NULL.
  EXPECT_EQ(Valor("SELECT CAST(DATA_EXECUCAO AS DATE) FROM FILAINTEGOFFLINE WHERE ID = " +
                  std::to_string(vFalha)),
            "30/12/1899");
  // Log entries separate their fields with a bare \r, and the failed row's data is listed as
  // column names, then values.
  const std::string vLog = Log();
  EXPECT_NE(vLog.find("Registro de ID " + std::to_string(vFalha) +
                      " executado com erro. Dados utilizados: \r, CODIGO, NOME\r9, 'Cliente 9', "),
            std::string::npos);
  EXPECT_NE(
      vLog.find("Integração do registro de ID " + std::to_string(vFalha) +
                " falhou: \rTabela: CLIENTE\rFilial Origem: 01\rMaquina ORigem: CX1\rMotivo: "),
      std::string::npos);
}

// Deleting the script before the pass makes the row fail with STATUS 3 and a message naming the
// path. It writes one IntegErro row and logs empty data, with nothing between the two \r.
TEST_F(ThreadFilaTest, ScriptAusenteFalhaComMensagemERegistroEmIntegErro) {
  Par("01", "CX1");
  const int vId = Enfileira("CLIENTE", InsereCliente, Cliente(1));
  DeleteFile(vInstalacao.ArquivoFila(vId));
  Passagem();
  EXPECT_EQ(Status(vId), 3);
  EXPECT_EQ(MsgErro(vId), "Erro ao carregar arquivo de script: " + vInstalacao.ArquivoFila(vId) +
                              " Motivo: Arquivo não encontrado.");
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), 1);
  EXPECT_NE(Log().find("executado com erro. Dados utilizados: \r\r"), std::string::npos);
}

TEST_F(ThreadFilaTest, FalhaNoCommitDesfazOParMantemScriptsEInterrompeAPassagem) {
  Executa("CREATE EXCEPTION E_COMMIT 'commit recusado'");
  // The commit-time trigger refuses any commit while CLIENTE holds a client named 'RECUSA'. So
  // pair 01's whole batch is undone, and `FalhaCritica` ends the pass before pair 02 is reached.
  Executa(
      "CREATE TRIGGER RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
      "IF (EXISTS(SELECT 1 FROM CLIENTE WHERE NOME = 'RECUSA')) THEN EXCEPTION E_COMMIT; END");
  Par("01", "CX1");
  Par("02", "CX2");
  const int vRecusado =
      Enfileira("CLIENTE", InsereCliente, {{"CODIGO", "I", "1"}, {"NOME", "S", "RECUSA"}});
  const int vOutroPar = Enfileira("CLIENTE", InsereCliente, Cliente(2), "02", "CX2");

  const TResultadoPassagem vResultado = Passagem();
  EXPECT_TRUE(vResultado.FalhaCritica);
  EXPECT_EQ(vResultado.Integrados, 0);  // nothing of the undone pair counts as integrated
  EXPECT_EQ(Ocorrencias("FALHA CRITICA: Não foi possível confirmar a transação. \r\n"), 1);
  EXPECT_EQ(Status(vRecusado), 0);
  EXPECT_TRUE(TemScript(vRecusado));
  EXPECT_EQ(Status(vOutroPar), 0);  // later pairs wait for the next pass
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 0);
}

TEST_F(ThreadFilaTest, FalhaAoGravarStatusDesfazORegistroEMantemSeuScript) {
  Executa("CREATE EXCEPTION E_STATUS 'status recusado'");
  // Refuses an UPDATE of a queue row whose TABELA is 'RECUSA', which makes writing that row's
  // status fail.
  Executa(
      "CREATE TRIGGER RECUSA_STATUS FOR FILAINTEGOFFLINE BEFORE UPDATE AS BEGIN "
      "IF (OLD.TABELA = 'RECUSA') THEN EXCEPTION E_STATUS; END");
  Par("01", "CX1");
  // The table name 'RECUSA' only triggers the status refusal; the script still inserts client 1.
  // That insert is undone with the row, which is why CLIENTE lists only 2.
  const int vRecusado = Enfileira("RECUSA", InsereCliente, Cliente(1));
  const int vAceito = Enfileira("CLIENTE", InsereCliente, Cliente(2));

  Passagem();
  EXPECT_EQ(Status(vRecusado), 0);
  EXPECT_TRUE(TemScript(vRecusado));
  EXPECT_EQ(Valor("SELECT LIST(CODIGO) FROM CLIENTE"), "2");
  EXPECT_EQ(Status(vAceito), 1);
  EXPECT_FALSE(TemScript(vAceito));
  // The batch's statuses failed together; redone row by row, only the refused row stays.
  EXPECT_EQ(Ocorrencias("Falha na atualização do lote na fila: "), 1);
  EXPECT_EQ(Ocorrencias("Falha na atualização do registro na fila: "), 1);
}

TEST_F(ThreadFilaTest, DoisParesApagamCadaUmSoOsSeusScripts) {
  Par("01", "CX1");
  Par("02", "CX2");
  const int vPrimeiro = Enfileira("CLIENTE", InsereCliente, Cliente(1));
  const int vSegundo = Enfileira("CLIENTE", InsereCliente, Cliente(2), "02", "CX2");
  // Pair 09/CX9 is never registered, so its row stays pending with its script.
  const int vSemPar = Enfileira("CLIENTE", InsereCliente, Cliente(3), "09", "CX9");
  EXPECT_EQ(Passagem().Integrados, 2);
  EXPECT_FALSE(TemScript(vPrimeiro));
  EXPECT_FALSE(TemScript(vSegundo));
  EXPECT_TRUE(TemScript(vSemPar));
  EXPECT_EQ(Status(vSemPar), 0);
}

TEST_F(ThreadFilaTest, ExpurgoRemoveSoStatus2ComDataDeExecucao) {
  Par("01", "CX1");
  // With a pair registered the pass purges old rows. Of these four, only 901 goes: STATUS 2 with
  // an execution date. 902 (NULL date), 903 (STATUS 1) and 904 (STATUS 3) remain.
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS, DATA_EXECUCAO) VALUES "
      "(901, '01', 'CX1', 2, '01.01.2001 10:00:00')");
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS, DATA_EXECUCAO) VALUES "
      "(902, '01', 'CX1', 2, NULL)");
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS, DATA_EXECUCAO) VALUES "
      "(903, '01', 'CX1', 1, '01.01.2001 10:00:00')");
  Executa(
      "INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, STATUS, DATA_EXECUCAO) VALUES "
      "(904, '01', 'CX1', 3, '01.01.2001 10:00:00')");
  Passagem();
  EXPECT_EQ(Valor("SELECT LIST(ID) FROM (SELECT ID FROM FILAINTEGOFFLINE ORDER BY ID)"),
            "902,903,904");
  EXPECT_EQ(Ocorrencias("Excluindo antigos registros já sincronizados."), 1);
}

}  // namespace
}  // namespace quenarde::test
