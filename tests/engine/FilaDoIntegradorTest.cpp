// The queue table is the engine's own bookkeeping: what scripts, triggers, operators or another
// drainer do to it under a batch never stalls a pair, never repeats a batch and never applies a
// row twice.

#include <chrono>
#include <future>
#include <thread>

#include "engine/EngineFixture.h"
#include <quenarde/engine/ConexaoFila.h>

namespace quenarde::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* InsereCliente = "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, 'ok')";

class FilaDoIntegradorTest : public EngineTest {
 protected:
  FilaDoIntegradorTest() { Par("01", "CX1"); }

  int Cliente(int pCodigo) {
    return Enfileira("CLIENTE", InsereCliente, {{"CODIGO", "I", std::to_string(pCodigo)}});
  }
  int Clientes() { return Inteiro("SELECT COUNT(*) FROM CLIENTE"); }
  int Pendentes() { return Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"); }
};

// A statement that writes the queue table fails its own row with a clear message; the row it
// aimed at is applied as any other, and the next pass finds nothing left.
TEST_F(FilaDoIntegradorTest, ScriptQueEscreveNaFilaFalhaSoOSeuRegistro) {
  const char* const vComandos[] = {
      "DELETE FROM FILAINTEGOFFLINE WHERE ID = %ALVO%",
      "UPDATE FILAINTEGOFFLINE SET STATUS = 1 WHERE ID = %ALVO%",
      "UPDATE \"FILAINTEGOFFLINE\" SET STATUS = 3 WHERE ID = %ALVO%",
      "update filaintegoffline f set f.status = 2 where f.id = %ALVO%",
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, STATUS) "
      "VALUES (1, '01', 'CX1', 1)",
      "EXECUTE BLOCK AS BEGIN DELETE FROM FILAINTEGOFFLINE WHERE ID = %ALVO%; END",
      // Firebird ends a line comment at a carriage return: the table name is code.
      "UPDATE --\rFILAINTEGOFFLINE SET STATUS = 1 WHERE ID = %ALVO%",
      "DELETE FROM --\rFILAINTEGOFFLINE WHERE ID = %ALVO%",
  };
  int vCodigo = 0;
  for (const std::string vModelo : vComandos) {
    SCOPED_TRACE(vModelo);
    const int vAntes = Cliente(++vCodigo);
    const int vHostil = Enfileira("CLIENTE", "x");
    const int vAlvo = Cliente(++vCodigo);
    std::string vComando = vModelo;
    if (const auto p = vComando.find("%ALVO%"); p != std::string::npos) {
      vComando.replace(p, 6, std::to_string(vAlvo));
    }
    vInstalacao.GravaScript(vHostil, MontaScript(vComando, {}));
    const int vLinhasFila = Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE");

    const TResultadoPassagem vResultado = Passagem();
    EXPECT_FALSE(vResultado.FalhaCritica) << vResultado.MensagemFalha;
    EXPECT_EQ(vResultado.Integrados, 2) << Log();
    EXPECT_EQ(vResultado.Falhados, 1);
    EXPECT_EQ(Status(vHostil), 3);
    EXPECT_NE(MsgErro(vHostil).find("Comando recusado: escrita na tabela da fila"),
              std::string::npos)
        << MsgErro(vHostil);
    EXPECT_EQ(Status(vAntes), 1);
    EXPECT_EQ(Status(vAlvo), 1);
    EXPECT_EQ(Clientes(), vCodigo);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM FILAINTEGOFFLINE"), vLinhasFila);
    EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);
  }
}

// Reading the queue is no write: a script may still look at it.
TEST_F(FilaDoIntegradorTest, ScriptQueSoLeAFilaContinuaPermitido) {
  Executa("CREATE TABLE COPIA_FILA (ID INTEGER)");
  const int vInsere =
      Enfileira("CLIENTE",
                "INSERT INTO CLIENTE (CODIGO, NOME) SELECT 7, 'lido' FROM "
                "FILAINTEGOFFLINE WHERE ID = (SELECT MAX(ID) FROM FILAINTEGOFFLINE)");
  const int vBloco = Enfileira("COPIA_FILA",
                               "EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM "
                               "FILAINTEGOFFLINE INTO :N; INSERT INTO COPIA_FILA VALUES (:N); END");
  Passagem();
  EXPECT_EQ(Status(vInsere), 1) << MsgErro(vInsere);
  EXPECT_EQ(Status(vBloco), 1) << MsgErro(vBloco);
  EXPECT_EQ(Clientes(), 1);
  EXPECT_EQ(Inteiro("SELECT ID FROM COPIA_FILA"), 2);
}

// Writes no text check can see (a trigger fired by the script) make the batch's status count
// differ: the batch is redone row by row, the row whose statement changed the queue fails with a
// clear message, and every other row is applied once. The pair moves on; no batch is repeated.
TEST_F(FilaDoIntegradorTest, GatilhoQueMexeNaFilaFalhaORegistroQueODisparou) {
  const struct {
    const char* Nome;
    const char* Acao;
  } vCasos[] = {
      {"apaga o seguinte", "DELETE FROM FILAINTEGOFFLINE WHERE ID = NEW.CODIGO + 1001"},
      {"marca o seguinte", "UPDATE FILAINTEGOFFLINE SET STATUS = 1 WHERE ID = NEW.CODIGO + 1001"},
      {"marca a si", "UPDATE FILAINTEGOFFLINE SET STATUS = 3 WHERE ID = NEW.CODIGO + 1000"},
      {"marca o anterior", "UPDATE FILAINTEGOFFLINE SET STATUS = 3 WHERE ID = NEW.CODIGO + 999"},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Nome);
    Executa("DELETE FROM CLIENTE");
    Executa("DELETE FROM FILAINTEGOFFLINE");
    Executa(std::string("RECREATE TRIGGER MEXE_NA_FILA FOR CLIENTE AFTER INSERT AS BEGIN "
                        "IF (NEW.NOME = 'MEXE') THEN ") +
            vCaso.Acao + "; END");
    // Rows 1000.. in order: 1000 before, 1001 fires the trigger (aimed at 1002), 1002, 1003.
    auto Linha = [&](int pId, const std::string& pNome) {
      Executa(
          "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
          "TABELA) VALUES (" +
          std::to_string(pId) + ", 1, '01', 'CX1', 'I', 0, 'CLIENTE')");
      vInstalacao.GravaScript(pId,
                              MontaScript("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (" +
                                              std::to_string(pId - 1000) + ", '" + pNome + "')",
                                          {}));
    };
    Linha(1000, "ok");
    Linha(1001, "MEXE");
    Linha(1002, "ok");
    Linha(1003, "ok");

    const TResultadoPassagem vResultado = Passagem();
    EXPECT_FALSE(vResultado.FalhaCritica) << vResultado.MensagemFalha;
    EXPECT_EQ(vResultado.Integrados, 3) << Log();
    EXPECT_EQ(vResultado.Falhados, 1);
    EXPECT_EQ(Status(1001), 3);
    EXPECT_NE(MsgErro(1001).find("alterou registros da fila"), std::string::npos) << MsgErro(1001);
    EXPECT_TRUE(TemScript(1001));
    for (const int vId : {1000, 1002, 1003}) {
      EXPECT_EQ(Status(vId), 1) << vId;
      EXPECT_FALSE(TemScript(vId)) << vId;
    }
    EXPECT_EQ(Valor("SELECT LIST(CODIGO) FROM (SELECT CODIGO FROM CLIENTE ORDER BY CODIGO)"),
              "0,2,3");
    EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);
  }
}

// Another party (an operator, another drainer) changes rows of the batch and commits while the
// pass waits to write their statuses: those rows are left as it left them, the others are
// applied and committed, and nothing fails. With every row taken, nothing is left to redo.
TEST_F(FilaDoIntegradorTest, StatusMudadoPorOutroDuranteOLoteFicaComoOOutroDeixou) {
  const struct {
    const char* Nome;
    int Tomados;  // the first rows of the batch
  } vCasos[] = {{"todos", 3}, {"um", 1}};
  int vCodigo = 0;
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Nome);
    std::vector<int> vIds;
    for (int i = 0; i < 3; ++i) vIds.push_back(Cliente(++vCodigo));
    const int vClientesAntes = Clientes();
    auto vOutro = vBanco.Connect();
    vOutro->StartTransaction();
    vOutro->ExecuteDirect(
        "UPDATE FILAINTEGOFFLINE SET STATUS = 3, MSG_ERRO = 'operador' WHERE ID "
        "BETWEEN " +
        std::to_string(vIds[0]) + " AND " + std::to_string(vIds[vCaso.Tomados - 1]));

    std::future<TResultadoPassagem> vPassagem =
        std::async(std::launch::async, [this] { return Passagem(); });
    // The pass waits on the rows the other transaction holds once it writes their statuses.
    const auto vPrazo = std::chrono::steady_clock::now() + 60s;
    while (Inteiro("SELECT COUNT(*) FROM MON$STATEMENTS S JOIN MON$ATTACHMENTS A ON "
                   "A.MON$ATTACHMENT_ID = S.MON$ATTACHMENT_ID WHERE S.MON$STATE = 1 AND "
                   "S.MON$SQL_TEXT STARTING WITH 'UPDATE FILAINTEGOFFLINE' AND "
                   "S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION") == 0 &&
           std::chrono::steady_clock::now() < vPrazo) {
      std::this_thread::sleep_for(10ms);
    }
    vOutro->Commit();
    vOutro.reset();
    const TResultadoPassagem vResultado = vPassagem.get();

    EXPECT_FALSE(vResultado.FalhaCritica) << vResultado.MensagemFalha;
    EXPECT_EQ(vResultado.Tomados, vCaso.Tomados) << Log();
    EXPECT_EQ(vResultado.Integrados, 3 - vCaso.Tomados);
    EXPECT_EQ(vResultado.Falhados, 0);
    for (int i = 0; i < 3; ++i) {
      const bool vTomado = i < vCaso.Tomados;
      EXPECT_EQ(Status(vIds[i]), vTomado ? 3 : 1) << i;
      EXPECT_EQ(MsgErro(vIds[i]), vTomado ? "operador" : "") << i;
      EXPECT_EQ(TemScript(vIds[i]), vTomado) << i;
    }
    EXPECT_EQ(Clientes(), vClientesAntes + 3 - vCaso.Tomados);
    EXPECT_EQ(Pendentes(), 0);
    EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);
  }
}

// A row whose status can never be written (a trigger refuses it) stays pending; the rows behind
// it move on. A full batch that moved nothing asks for no pass at once, and its condition leaves
// one line however many passes meet it.
TEST_F(FilaDoIntegradorTest, ParTravadoNaoPedePassagemImediataNemRepeteOLog) {
  Executa("CREATE EXCEPTION E_STATUS 'status recusado'");
  Executa(
      "CREATE TRIGGER RECUSA_STATUS FOR FILAINTEGOFFLINE BEFORE UPDATE AS BEGIN "
      "IF (OLD.TABELA = 'RECUSA') THEN EXCEPTION E_STATUS; END");
  const int vRecusado = Enfileira("RECUSA", InsereCliente, {{"CODIGO", "I", "1"}});
  const int vAceito = Cliente(2);
  TConexaoFila vMantida;
  auto Passa = [&vMantida] {
    TThreadFila vThread(vMantida, 1);
    vThread.Execute();
    return vThread.Resultado();
  };
  TResultadoPassagem vResultado = Passa();
  EXPECT_EQ(vResultado.Integrados + vResultado.Falhados + vResultado.Tomados, 0);
  EXPECT_FALSE(vResultado.LoteCheio) << "a full batch that moved nothing";
  for (int i = 0; i < 3; ++i) {
    vResultado = Passa();
    EXPECT_FALSE(vResultado.LoteCheio);
  }
  EXPECT_EQ(Status(vRecusado), 0);
  EXPECT_EQ(Status(vAceito), 0);  // behind the stuck row in a batch of one: not reached
  EXPECT_EQ(Ocorrencias("Registro de ID " + std::to_string(vRecusado) + " desfeito"), 1) << Log();
  EXPECT_EQ(Ocorrencias("Falha na atualização do lote na fila: "), 1);

  // With room in the batch the row behind it is applied.
  TThreadFila vMaior(vMantida, 50);
  vMaior.Execute();
  EXPECT_EQ(vMaior.Resultado().Integrados, 1);
  EXPECT_EQ(Status(vAceito), 1);
}

}  // namespace
}  // namespace quenarde::test
