// DATA_EXECUCAO as a pass leaves it: an integrated row's own execution time, a failed row's the
// value it was read with, whichever way the pass writes the statuses.

#include "engine/EngineFixture.h"
#include <quenarde/engine/ConexaoFila.h>

namespace quenarde::test {
namespace {

enum class TModo { Lote, ConexaoMantida, RegistroARegistro };

struct TCasoModo {
  const char* Nome;
  TModo Modo;
};

constexpr TCasoModo Modos[] = {{"lote", TModo::Lote},
                               {"conexão mantida", TModo::ConexaoMantida},
                               {"registro a registro", TModo::RegistroARegistro}};

class DataExecucaoTest : public EngineTest {
 protected:
  DataExecucaoTest() {
    Par("01", "CX1");
    // Holds the statement that inserts into it for 1.5 s of the server's clock.
    Executa("CREATE TABLE DEMORA (X INTEGER)");
    Executa(
        "CREATE TRIGGER DEMORA_BI FOR DEMORA BEFORE INSERT AS DECLARE T TIMESTAMP; BEGIN "
        "T = DATEADD(1500 MILLISECOND TO CAST('NOW' AS TIMESTAMP)); "
        "WHILE (CAST('NOW' AS TIMESTAMP) < T) DO T = T; END");
    // Its statement changes another row's status: the batch's status count differs and the batch
    // is redone row by row.
    Executa("CREATE TABLE MEXE (ALVO INTEGER)");
    Executa(
        "CREATE TRIGGER MEXE_BI FOR MEXE BEFORE INSERT AS BEGIN "
        "UPDATE FILAINTEGOFFLINE SET STATUS = 3 WHERE ID = NEW.ALVO; END");
  }

  void Limpa() {
    Executa("DELETE FROM FILAINTEGOFFLINE");
    Executa("DELETE FROM CLIENTE");
  }

  int Cliente(int pCodigo) {
    return Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, 'ok')",
                     {{"CODIGO", "I", std::to_string(pCodigo)}});
  }

  // A row at the end that sends the batch row by row (its own row fails), for that mode.
  void TalvezRefaz(TModo pModo, int pAlvo) {
    if (pModo != TModo::RegistroARegistro) return;
    Enfileira("MEXE", "INSERT INTO MEXE (ALVO) VALUES (:ALVO)",
              {{"ALVO", "I", std::to_string(pAlvo)}});
  }

  TResultadoPassagem Passa(TModo pModo) {
    if (pModo != TModo::ConexaoMantida) return Passagem();
    TConexaoFila vMantida;
    TThreadFila vThread(vMantida, 50);
    vThread.Execute();
    return vThread.Resultado();
  }

  std::string DataExecucao(int pId) {
    return Valor("SELECT CAST(DATA_EXECUCAO AS VARCHAR(30)) FROM FILAINTEGOFFLINE WHERE ID = " +
                 std::to_string(pId));
  }
  long long Milissegundos(int pDe, int pAte) {
    return std::stoll(
        Valor("SELECT DATEDIFF(MILLISECOND FROM A.DATA_EXECUCAO TO B.DATA_EXECUCAO) FROM "
              "FILAINTEGOFFLINE A, FILAINTEGOFFLINE B WHERE A.ID = " +
              std::to_string(pDe) + " AND B.ID = " + std::to_string(pAte)));
  }
};

// A slow statement in the middle of the batch: the row before it was done 1.5 s before the rows
// after it, and the table says so.
TEST_F(DataExecucaoTest, CadaRegistroIntegradoGuardaASuaHora) {
  for (const TCasoModo& vCaso : Modos) {
    SCOPED_TRACE(vCaso.Nome);
    Limpa();
    const int vPrimeiro = Cliente(1);
    const int vLento = Enfileira("DEMORA", "INSERT INTO DEMORA (X) VALUES (1)");
    const int vTerceiro = Cliente(2);
    TalvezRefaz(vCaso.Modo, vPrimeiro);
    const TResultadoPassagem vResultado = Passa(vCaso.Modo);
    EXPECT_EQ(vResultado.Integrados, 3) << Log();
    for (const int vId : {vPrimeiro, vLento, vTerceiro}) EXPECT_EQ(Status(vId), 1) << vId;
    EXPECT_GE(Milissegundos(vPrimeiro, vLento), 1400);
    EXPECT_GE(Milissegundos(vLento, vTerceiro), 0);
    EXPECT_GT(Milissegundos(vPrimeiro, vTerceiro), Milissegundos(vLento, vTerceiro));
  }
  EXPECT_EQ(Ocorrencias("Refazendo registro a registro."), 1) << Log();
}

// A failed row writes back the DATA_EXECUCAO it was read with; NULL becomes the zero date-time.
TEST_F(DataExecucaoTest, RegistroComFalhaGuardaADataComQueFoiLido) {
  for (const TCasoModo& vCaso : Modos) {
    SCOPED_TRACE(vCaso.Nome);
    Limpa();
    const int vIntegrado = Cliente(1);
    const int vComData = Enfileira("CLIENTE", "INSERT INTO NAO_EXISTE (X) VALUES (1)");
    const int vSemData = Enfileira("CLIENTE", "INSERT INTO NAO_EXISTE (X) VALUES (2)");
    Executa("UPDATE FILAINTEGOFFLINE SET DATA_EXECUCAO = '2024-01-02 03:04:05' WHERE ID = " +
            std::to_string(vComData));
    TalvezRefaz(vCaso.Modo, vIntegrado);
    Passa(vCaso.Modo);
    EXPECT_EQ(Status(vIntegrado), 1) << Log();
    EXPECT_EQ(Status(vComData), 3);
    EXPECT_EQ(Status(vSemData), 3);
    EXPECT_EQ(DataExecucao(vComData), "2024-01-02 03:04:05.0000");
    EXPECT_EQ(DataExecucao(vSemData), "1899-12-30 00:00:00.0000");
  }
}

}  // namespace
}  // namespace quenarde::test
