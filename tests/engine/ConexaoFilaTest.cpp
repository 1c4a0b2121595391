// Passes that follow one another on the attachment their driver keeps.

#include "engine/EngineFixture.h"
#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/PortaoConfirmacao.h>
#include <quenarde/platform/TextFile.h>

#include <future>
#include <thread>

namespace quenarde::test {
namespace {

class ConexaoFilaTest : public EngineTest {
 protected:
  ConexaoFilaTest() { Par("01", "CX1"); }

  TResultadoPassagem PassagemMantida(int pLimite = 50) {
    TThreadFila vThread(vMantida, pLimite);
    vThread.Execute();
    return vThread.Resultado();
  }
  int IdDaConexaoMantida() {
    TQuery vQry(vMantida.Abre());
    vQry.SetSQL("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    vQry.Open();
    return vQry.Fields(0).AsInteger();
  }
  std::vector<int> EnfileiraClientes(int pDe, int pAte, const std::string& pFilial = "01",
                                     const std::string& pMaquina = "CX1") {
    std::vector<int> vIds;
    for (int i = pDe; i <= pAte; ++i) {
      vIds.push_back(Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')",
                               {{"C", "I", std::to_string(i)}}, pFilial, pMaquina));
    }
    return vIds;
  }

  TConexaoFila vMantida;
};

// Full batches say so, and the passes keep one attachment; the purge waits for the backlog's end.
TEST_F(ConexaoFilaTest, PassagensSeguidasUsamAMesmaConexaoEAvisamLoteCheio) {
  EnfileiraClientes(1, 25);
  const TResultadoPassagem vPrimeira = PassagemMantida(10);
  const int vConexao = IdDaConexaoMantida();
  EXPECT_EQ(vPrimeira.Integrados, 10);
  EXPECT_TRUE(vPrimeira.LoteCheio);
  EXPECT_EQ(PassagemMantida(10).Integrados, 10);
  const TResultadoPassagem vUltima = PassagemMantida(10);
  EXPECT_EQ(vUltima.Integrados, 5);
  EXPECT_FALSE(vUltima.LoteCheio);
  EXPECT_EQ(IdDaConexaoMantida(), vConexao);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 25);
  EXPECT_EQ(Ocorrencias("Iniciando Thread de Integração da Fila"), 3);
  // The first pass purged (nothing done before), the second did not, the last did.
  EXPECT_EQ(Ocorrencias("Excluindo antigos registros já sincronizados."), 2);
}

// An attachment cut from outside: a fault of the machine, not of the rows. That pass stops with
// its rows pending and drops the attachment, the next attaches anew and integrates what was left;
// nothing applied twice, and the log says when the fault was over.
TEST_F(ConexaoFilaTest, ConexaoPerdidaEDescartadaEAProximaPassagemReconecta) {
  EnfileiraClientes(1, 3);
  EXPECT_EQ(PassagemMantida(2).Integrados, 2);
  const int vPerdida = IdDaConexaoMantida();
  Executa("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + std::to_string(vPerdida));

  const TResultadoPassagem vFalha = PassagemMantida(2);
  EXPECT_TRUE(vFalha.FalhaDaMaquina) << vFalha.MensagemFalha;
  EXPECT_FALSE(vFalha.FalhaCritica);
  EXPECT_FALSE(vMantida.Aberta());
  EXPECT_EQ(Ocorrencias("Falha do ambiente, não dos registros (conexao): "), 1) << Log();
  const TResultadoPassagem vRetomada = PassagemMantida(2);
  EXPECT_EQ(vRetomada.Integrados, 1) << vRetomada.MensagemFalha;
  EXPECT_NE(IdDaConexaoMantida(), vPerdida);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 3);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1"), 0);
  EXPECT_EQ(Ocorrencias("A falha do ambiente (conexao) terminou"), 1);
}

// A full batch's pass reads the next batch's scripts while it commits. What the next pass runs is
// still each row's file: one that could not be read then is read again when its row runs.
TEST_F(ConexaoFilaTest, ScriptsDoLoteSeguinteLidosAntesEOQueFalhouELidoDeNovo) {
  const std::vector<int> vIds = EnfileiraClientes(1, 25);
  const std::string vArquivo = vInstalacao.ArquivoFila(vIds[14]);
  const std::string vScript = ReadBinaryFile(vArquivo);
  DeleteFile(vArquivo);
  EXPECT_EQ(PassagemMantida(10).Integrados, 10);
  WriteBinaryFile(vArquivo, vScript);  // back before its row runs

  EXPECT_EQ(PassagemMantida(10).Integrados, 10);
  EXPECT_EQ(Status(vIds[14]), 1);
  EXPECT_EQ(PassagemMantida(10).Integrados, 5);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 25);
  vMantida.AguardaExclusoes();
  for (const int vId : vIds) EXPECT_FALSE(TemScript(vId)) << vId;
}

// While a backlog drains, passes reuse the pair list they read; a pair added meanwhile is served
// once the backlog ends.
TEST_F(ConexaoFilaTest, ParNovoEntraQuandoOBacklogTermina) {
  EnfileiraClientes(1, 15);
  EXPECT_TRUE(PassagemMantida(10).LoteCheio);
  Par("02", "CX2");
  const int vDoNovo = EnfileiraClientes(100, 100, "02", "CX2").front();
  EXPECT_FALSE(PassagemMantida(10).LoteCheio);  // the last 5 of the first pair
  EXPECT_EQ(Status(vDoNovo), 0);
  EXPECT_EQ(PassagemMantida(10).Integrados, 1);
  EXPECT_EQ(Status(vDoNovo), 1);
}

// While a backlog drains, a pair's look-up starts after its last full batch. A row a producer
// commits late with a lower ID (hidden here with STATUS 9 until then) waits at most until the
// rows above it run out, and is taken before the drain ends.
TEST_F(ConexaoFilaTest, RegistroTardioComIdMenorEntraAntesDoFimDoBacklog) {
  const std::vector<int> vIds = EnfileiraClientes(1, 7);
  Executa("UPDATE FILAINTEGOFFLINE SET STATUS = 9 WHERE ID = " + std::to_string(vIds[0]));
  EXPECT_EQ(PassagemMantida(2).Integrados, 2);  // 2 and 3
  Executa("UPDATE FILAINTEGOFFLINE SET STATUS = 0 WHERE ID = " + std::to_string(vIds[0]));
  EXPECT_EQ(PassagemMantida(2).Integrados, 2);  // 4 and 5: after the last batch
  EXPECT_EQ(Status(vIds[0]), 0);
  int vPassagens = 0;
  while (PassagemMantida(2).RegistrosTrabalhados > 0) ++vPassagens;
  EXPECT_EQ(vPassagens, 2);  // 6 and 7, then 1 once nothing is left above
  for (const int vId : vIds) EXPECT_EQ(Status(vId), 1) << vId;
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 7);
}

// The next look-up starts after a full batch whose rows were all written; a row of the batch left
// pending (its status refused here until the trigger goes) keeps the start at the batch's first
// row, so the backlog's next pass takes it again.
TEST_F(ConexaoFilaTest, RegistroQueFicouPendenteNoLoteCheioEVistoNaPassagemSeguinte) {
  Executa("CREATE TABLE RECUSAS (ID INTEGER)");
  Executa("CREATE EXCEPTION E_STATUS 'status recusado'");
  Executa(
      "CREATE TRIGGER RECUSA_STATUS FOR FILAINTEGOFFLINE BEFORE UPDATE AS BEGIN "
      "IF (EXISTS (SELECT 1 FROM RECUSAS WHERE ID = OLD.ID)) THEN EXCEPTION E_STATUS; END");
  const std::vector<int> vIds = EnfileiraClientes(1, 6);
  Executa("INSERT INTO RECUSAS VALUES (" + std::to_string(vIds[1]) + ")");
  EXPECT_EQ(PassagemMantida(3).Integrados, 2);  // 1 and 3; 2 undone
  EXPECT_EQ(Status(vIds[1]), 0);
  Executa("DELETE FROM RECUSAS");
  EXPECT_EQ(PassagemMantida(3).Integrados, 3);  // 2, 4 and 5
  EXPECT_EQ(Status(vIds[1]), 1);
  EXPECT_EQ(PassagemMantida(3).Integrados, 1);  // 6
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 6);
}

// An orderly stop closes the commit gate: a pass still running afterwards applies nothing, hands
// no script over (the stop has already waited for the deletions) and leaves its rows pending for
// the next start; a commit in progress is waited for.
TEST_F(ConexaoFilaTest, PortaoFechadoNaParadaNaoConfirmaNemEntregaScripts) {
  const std::vector<int> vIds = EnfileiraClientes(1, 3);
  TPortaoConfirmacao& vPortao = TPortaoConfirmacao::get();
  {
    // A pass inside its commit (another thread) holds the stop back, within the limit.
    std::promise<void> vDentro, vSaida;
    std::thread vPassagem([&] {
      const auto vEntrada = vPortao.Entra();
      vDentro.set_value();
      vSaida.get_future().wait();
    });
    vDentro.get_future().wait();
    EXPECT_FALSE(vPortao.Fecha(std::chrono::milliseconds(50)));
    vSaida.set_value();
    vPassagem.join();
  }
  EXPECT_TRUE(vPortao.Fecha(std::chrono::milliseconds(50)));
  EXPECT_FALSE(static_cast<bool>(vPortao.Entra()));

  const TResultadoPassagem vPassagem = PassagemMantida();
  vMantida.AguardaExclusoes();
  vPortao.Reabre();
  EXPECT_FALSE(vPassagem.FalhaCritica) << vPassagem.MensagemFalha;
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 0);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"), 3);
  for (int vId : vIds) EXPECT_TRUE(FileExists(vInstalacao.ArquivoFila(vId))) << vId;

  // Started again, the rows are applied once.
  EXPECT_EQ(PassagemMantida().Integrados, 3);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 3);
}

}  // namespace
}  // namespace quenarde::test
