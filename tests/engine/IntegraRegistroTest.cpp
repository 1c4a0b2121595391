/*
 * Tests how the engine integrates queued rows: how each parameter type code is bound, how dates
 * are read, reuse of a prepared command across rows, how malformed scripts fail, retries on
 * conflicts, and which failures are kept out of IntegErro. Each test enqueues rows with Enfileira,
 * runs one pass with Passagem, then checks the row's status, its MSG_ERRO, the log and the tables.
 * In these assertions status 1 means integrated and 3 means failed. DeadlockTest and IsencaoTest
 * add triggers that make the database refuse an insert with a message the test chooses.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/EngineFixture.h"
#include <quenarde/infra/Util.Criptografia.h>

namespace quenarde::test {
namespace {

class IntegraRegistroTest : public EngineTest {
 protected:
  // The constructor sets up the pair ("01", "CX1") before any test body enqueues rows.
  IntegraRegistroTest() { Par("01", "CX1"); }
};

TEST_F(IntegraRegistroTest, CadaCodigoDeTipoEVinculadoEPodeSerLidoDeVolta) {
  // The string is built with an explicit length, so every byte of the literal is kept.
  const std::string vFoto = std::string("\x00\x01\xFF\x80", 4);
  // One parameter per type code. FOTO goes in as base64 and must come back as the raw bytes.
  // NAOEXISTE matches no parameter in the SQL, yet the row still integrates, because the code X is
  // never bound.
  Enfileira("PRODUTO",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE, CADASTRO, ALTERACAO, "
            "DETALHES, FOTO, ATIVO) VALUES (:CODIGO, :DESCRICAO, :PRECO, :ESTOQUE, :CADASTRO, "
            ":ALTERACAO, :DETALHES, :FOTO, :ATIVO)",
            {{"CODIGO", "I", "7"},
             {"DESCRICAO", "S", "Pão de açúcar"},
             {"PRECO", "F", "12,5"},
             {"ESTOQUE", "F", "1.5"},  // wrong decimal format for the locale: 0
             {"CADASTRO", "D", "30.12.1899 00:00:00"},
             {"ALTERACAO", "D", "05.03.2024 10:20:30"},
             {"DETALHES", "B", "Observação"},
             {"FOTO", "BI", TCriptografia::get().EncriptaBase64(vFoto)},
             {"ATIVO", "X", "9"},  // unknown code: not bound (NULL), not logged
             {"NAOEXISTE", "X", ""}});
  EXPECT_EQ(Passagem().Integrados, 1) << Log();
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM PRODUTO"), "Pão de açúcar");
  EXPECT_EQ(Valor("SELECT PRECO FROM PRODUTO"), "12,5");
  EXPECT_EQ(Valor("SELECT ESTOQUE FROM PRODUTO"), "0");
  // The producer's zero date, 30.12.1899 00:00:00, is stored as NULL, the same as an empty date.
  EXPECT_EQ(Valor("SELECT CADASTRO FROM PRODUTO"), "<null>");
  EXPECT_EQ(Valor("SELECT ALTERACAO FROM PRODUTO"), "05/03/2024 10:20:30");
  EXPECT_EQ(Valor("SELECT DETALHES FROM PRODUTO"), "Observação");
  EXPECT_EQ(Valor("SELECT ATIVO FROM PRODUTO"), "<null>");
  // The blob is read through TQuery rather than Valor so it can be compared byte for byte.
  TQuery vQry(*vConexao);
  vQry.SetSQL("SELECT FOTO FROM PRODUTO");
  vQry.Open();
  EXPECT_EQ(vQry.FieldByName("FOTO").AsBytes(), vFoto);
}

TEST_F(IntegraRegistroTest, DataDoProdutorServeParaColunaDate) {
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME, NASCIMENTO) VALUES (1, 'x', :D)",
            {{"D", "D", "12.03.1980 00:00:00"}});
  EXPECT_EQ(Passagem().Integrados, 1) << Log();
  // A D value with a midnight time fits a DATE column and reads back with the date only.
  EXPECT_EQ(Valor("SELECT NASCIMENTO FROM CLIENTE"), "12/03/1980");
}

TEST_F(IntegraRegistroTest, DataVaziaOuZeroViraNullEOutroTextoPassaComoEsta) {
  const std::string vSQL = "INSERT INTO CLIENTE (CODIGO, NOME, CADASTRO) VALUES (:C, 'x', :D)";
  Enfileira("CLIENTE", vSQL, {{"C", "I", "1"}, {"D", "D", ""}});
  Enfileira("CLIENTE", vSQL, {{"C", "I", "2"}, {"D", "D", "30.12.1899 00:00:00"}});
  Enfileira("CLIENTE", vSQL, {{"C", "I", "3"}, {"D", "D", "24.12.2025 18:30:15"}});
  // Text that is not in the producer's dd.mm.yyyy form is passed through unchanged. In contrast,
  // 31.02.2025 below is in that form but is not a real date, so its row fails with status 3.
  Enfileira("CLIENTE", vSQL, {{"C", "I", "4"}, {"D", "D", "2025-12-24 18:30"}});  // server reads it
  const int vInvalida =
      Enfileira("CLIENTE", vSQL, {{"C", "I", "5"}, {"D", "D", "31.02.2025 00:00:00"}});
  Passagem();
  // LIST joins the dates in CODIGO order, with N standing for NULL. Rows 1 and 2 give N|N, then
  // come rows 3 and 4.
  EXPECT_EQ(Valor("SELECT LIST(COALESCE(CAST(CADASTRO AS VARCHAR(30)), 'N'), '|') FROM "
                  "(SELECT CADASTRO FROM CLIENTE ORDER BY CODIGO)"),
            "N|N|2025-12-24 18:30:15.0000|2025-12-24 18:30:00.0000");
  EXPECT_EQ(Status(vInvalida), 3);
}

TEST_F(IntegraRegistroTest, ComandoReaproveitadoNaoHerdaParametroDoRegistroAnterior) {
  const std::string vSQL =
      "UPDATE OR INSERT INTO CLIENTE (CODIGO, NOME, CPF) VALUES (:CODIGO, :NOME, :CPF) MATCHING "
      "(CODIGO)";
  // The second row has no CPF. Even though it reuses the first row's prepared command (one reuse
  // line), CPF must be NULL, not "111".
  Enfileira("CLIENTE", vSQL, {{"CODIGO", "I", "1"}, {"NOME", "S", "Ana"}, {"CPF", "S", "111"}});
  Enfileira("CLIENTE", vSQL, {{"CODIGO", "I", "2"}, {"NOME", "S", "Bia"}});
  Passagem();
  EXPECT_EQ(Ocorrencias("Reaproveitando SQL... "), 1);
  EXPECT_EQ(Valor("SELECT CPF FROM CLIENTE WHERE CODIGO = 2"), "<null>");
}

TEST_F(IntegraRegistroTest, ComandoComQuebrasDeLinhaTambemEReaproveitado) {
  // The command is still recognized as the same one, and reused, when it contains CRLF line
  // breaks.
  const std::string vSQL = "INSERT INTO CLIENTE (CODIGO, NOME)\r\nVALUES (:CODIGO, :NOME)";
  Enfileira("CLIENTE", vSQL, {{"CODIGO", "I", "1"}, {"NOME", "S", "Ana"}});
  Enfileira("CLIENTE", vSQL, {{"CODIGO", "I", "2"}, {"NOME", "S", "Bia"}});
  EXPECT_EQ(Passagem().Integrados, 2);
  EXPECT_EQ(Ocorrencias("Reaproveitando SQL... "), 1);
}

TEST_F(IntegraRegistroTest, ScriptsInvalidosFalhamComAMensagemDoCaso) {
  struct TCaso {
    std::string Conteudo;
    std::string Mensagem;  // prefix of MSG_ERRO
  };
  // rfind(prefix, 0) == 0 tests that MSG_ERRO starts with the expected text. In the last case the
  // command entry has no "tipo" and is still taken as the command. The failure then comes from the
  // database client, because OUTRO is not a parameter of that SQL.
  const std::vector<TCaso> vCasos = {
      {"isto não é json", "Não foi possível ler o script SQL do registro de ID: "},
      {"[]", "Script em branco."},
      {R"js([{"nome":"X","tipo":"S","valor":"1"}])js", "Script em branco."},
      {R"js([{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":""}])js", "Script em branco."},
      {R"js([{"nome":"SQLMORVANEOFFLINE","valor":"DELETE FROM CLIENTE WHERE CODIGO = :C"},
           {"nome":"OUTRO","tipo":"I","valor":"1"}])js",
       "Parameter 'OUTRO' not found"},
  };
  for (const TCaso& vCaso : vCasos) {
    // The row is enqueued with placeholder text, and GravaScript then replaces its script file
    // with the case's content.
    const int vId = Enfileira("CLIENTE", "x");
    vInstalacao.GravaScript(vId, vCaso.Conteudo);
    Passagem();
    EXPECT_EQ(Status(vId), 3) << vCaso.Conteudo;
    EXPECT_EQ(MsgErro(vId).rfind(vCaso.Mensagem, 0), 0u) << MsgErro(vId);
  }
}

TEST_F(IntegraRegistroTest, SoOPrimeiroComandoDoScriptExecuta) {
  const int vId = Enfileira("CLIENTE", "x");
  // Two SQLMORVANEOFFLINE entries: only the first runs, and the row still counts as integrated.
  vInstalacao.GravaScript(vId, R"js([
    {"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'um')"},
    {"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'dois')"}])js");
  Passagem();
  EXPECT_EQ(Status(vId), 1);
  EXPECT_EQ(Valor("SELECT LIST(CODIGO) FROM CLIENTE"), "1");
}

// A trigger refuses the first N executions with a conflict message; the count
// lives in a table the refusals write in autonomous transactions.
class DeadlockTest : public IntegraRegistroTest {
 protected:
  DeadlockTest() {
    Executa("CREATE TABLE RECUSAS (N INTEGER)");
    Executa("CREATE EXCEPTION E_DEADLOCK 'deadlock'");
    // The decrement runs in an autonomous transaction, so it survives the rollback of the refused
    // insert. Each refusal therefore uses up one of the N. The exception text carries the conflict
    // wording that the engine treats as a deadlock.
    Executa(
        "CREATE TRIGGER RECUSA_CLIENTE FOR CLIENTE BEFORE INSERT AS DECLARE N INTEGER; BEGIN "
        "SELECT N FROM RECUSAS INTO :N; IF (N > 0) THEN BEGIN "
        "IN AUTONOMOUS TRANSACTION DO UPDATE RECUSAS SET N = N - 1; "
        "EXCEPTION E_DEADLOCK 'deadlock update conflicts with concurrent update'; END END");
  }
  // Stores the number of refusals, then enqueues a single insert that will hit the trigger.
  int Enfileira1(int pRecusas) {
    Executa("INSERT INTO RECUSAS VALUES (" + std::to_string(pRecusas) + ")");
    return Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'x')");
  }
};

// With 2 refusals, the third execution succeeds. That means two retry lines, status 1, and nothing
// written to IntegErro.
TEST_F(DeadlockTest, DoisDeadlocksETerceiraExecucaoIntegra) {
  const int vId = Enfileira1(2);
  Passagem();
  EXPECT_EQ(Status(vId), 1);
  EXPECT_EQ(Ocorrencias("Tentando novamente."), 2);
  // The pass reads its rows without SCRIPT; the retry line still shows the row's text.
  EXPECT_EQ(Ocorrencias("Erro de DeadLock ao executar Script [INSERT INTO CLIENTE (CODIGO, NOME) "
                        "VALUES (1, 'x')] do id [" +
                        std::to_string(vId) + "]"),
            2)
      << Log();
  EXPECT_EQ(Ocorrencias("Registro de ID " + std::to_string(vId) + " integrado com sucesso."), 1);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), 0);
}

TEST_F(DeadlockTest, CincoDeadlocksMarcamFalhaSemIntegErro) {
  // With 9 refusals the engine stops after five executions, so N ends at 9 - 5 = 4. There are four
  // retry lines, then status 3, and still no IntegErro row.
  const int vId = Enfileira1(9);
  Passagem();
  EXPECT_EQ(Status(vId), 3);
  EXPECT_EQ(Ocorrencias("Tentando novamente."), 4);
  EXPECT_EQ(Inteiro("SELECT N FROM RECUSAS"), 4);  // five executions in all
  EXPECT_NE(MsgErro(vId).find("deadlock"), std::string::npos);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), 0);
}

// A real conflict: a second connection holds the row until the worker waits for it.
TEST_F(IntegraRegistroTest, ConflitoComOutraConexaoERepetidoEIntegra) {
  Executa("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'original')");
  const int vId = Enfileira("CLIENTE", "UPDATE CLIENTE SET NOME = :NOME WHERE CODIGO = 1",
                            {{"NOME", "S", "da fila"}});
  auto vOutra = vBanco.Connect();
  vOutra->StartTransaction();
  vOutra->ExecuteDirect("UPDATE CLIENTE SET NOME = 'outra' WHERE CODIGO = 1");

  // The pass runs on its own thread because its update blocks on the row held by vOutra.
  std::thread vPassagem([this] { Passagem(); });
  // Polls for at most 200 × 25 ms = 5 s until the worker's statement is waiting. The literal is
  // split with || so that this polling query's own text does not match itself.
  for (int i = 0; i < 200; ++i) {  // until the worker's update waits on the lock
    if (Inteiro("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                "MON$SQL_TEXT CONTAINING 'SET NOME' || ' = ?'") > 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Committing releases the row. The worker's waiting update then ends in a conflict, and one
  // retry integrates the row's value.
  vOutra->Commit();
  vPassagem.join();
  EXPECT_EQ(Status(vId), 1);
  EXPECT_EQ(Ocorrencias("Tentando novamente."), 1);
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE"), "da fila");
}

class IsencaoTest : public IntegraRegistroTest {
 protected:
  IsencaoTest() {
    Executa("CREATE TABLE FALHA (MSG VARCHAR(200))");
    Executa("CREATE EXCEPTION E_FALHA 'falha'");
    // The trigger raises E_FALHA with the inserted MSG as its text, so each case chooses the
    // failure message.
    Executa(
        "CREATE TRIGGER FALHA_BI FOR FALHA BEFORE INSERT AS BEGIN EXCEPTION E_FALHA NEW.MSG; END");
  }
};

TEST_F(IsencaoTest, FrasesConhecidasNaoGravamIntegErroSoComADaZSemCaixa) {
  struct TCaso {
    std::string Mensagem;
    bool Grava;
  };
  const std::vector<TCaso> vCasos = {
      {"erro: duplicidade na chave primária", false},
      {"O campo precisa ter um valor", false},
      {"VIOLAçãO DE CHAVE ESTRANGEIRA", false},
      {"VIOLAÇÃO DE CHAVE ESTRANGEIRA", true},  // accented capitals are other letters
      {"exceção aritmética", false},
      {"EXCEÇÃO ARITMÉTICA", true},
      {"Tentativa de atualizar um registro que está travado", false},
      {"ERRO NA CONVERSÃO DE UMA STRING", true},
      {"Tempo limite de conexão excedido", false},
      {"qualquer outra falha", true},
  };
  // IntegErro is never cleared between passes, so the expected count accumulates across cases.
  int vEsperado = 0;
  for (const TCaso& vCaso : vCasos) {
    Enfileira("FALHA", "INSERT INTO FALHA (MSG) VALUES (:MSG)", {{"MSG", "S", vCaso.Mensagem}});
    Passagem();
    if (vCaso.Grava) ++vEsperado;
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), vEsperado) << vCaso.Mensagem;
  }
}

// The client writes the database's own complaints in its language (English here), not in the
// phrases above: they are known by their error codes. Other complaints are still recorded.
TEST_F(IsencaoTest, QueixasConhecidasDoBancoNaoGravamIntegErroEmQualquerLingua) {
  // Row 1 already exists, for the duplicate key case and for the UPDATE cases.
  Executa("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'existente')");
  Executa("CREATE DOMAIN D_POSITIVO INTEGER CHECK (VALUE > 0)");
  Executa("CREATE TABLE MEDIDA (VALOR D_POSITIVO)");
  struct TCaso {
    std::string SQL;
    std::string Trecho;  // of the row's message
    bool Grava;
  };
  const std::vector<TCaso> vCasos = {
      {"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'outro')",
       "violation of PRIMARY or UNIQUE KEY", false},
      {"INSERT INTO CLIENTE (CODIGO) VALUES (2)", "\"*** null ***\"", false},
      {"INSERT INTO VENDA (ID, CLIENTE, PRODUTO) VALUES (1, 1, 999)", "violation of FOREIGN KEY",
       false},
      {"UPDATE CLIENTE SET LIMITE = 1e20 WHERE CODIGO = 1", "numeric overflow", false},
      {"UPDATE CLIENTE SET LIMITE = 1 / 0 WHERE CODIGO = 1", "divide by zero", false},
      {"UPDATE CLIENTE SET CPF = '123456789012345678' WHERE CODIGO = 1", "string right truncation",
       false},
      {"UPDATE CLIENTE SET LIMITE = 'abc' WHERE CODIGO = 1", "conversion error from string", false},
      {"INSERT INTO NAO_EXISTE (X) VALUES (1)", "NAO_EXISTE", true},
      {"INSERT INTO MEDIDA (VALOR) VALUES (-1)", "validation error", true},  // the domain's CHECK
  };
  int vEsperado = 0;
  for (const TCaso& vCaso : vCasos) {
    // Every row is enqueued for CLIENTE whatever table its SQL touches. The name given to
    // Enfileira does not restrict what the SQL does.
    const int vId = Enfileira("CLIENTE", vCaso.SQL);
    Passagem();
    if (vCaso.Grava) ++vEsperado;
    EXPECT_EQ(Status(vId), 3) << vCaso.SQL;
    EXPECT_NE(MsgErro(vId).find(vCaso.Trecho), std::string::npos) << vCaso.SQL << "\n"
                                                                  << MsgErro(vId);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), vEsperado) << vCaso.SQL;
  }
  // Of the two rows that are recorded, one belongs to the missing table.
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro WHERE MsgErro CONTAINING 'NAO_EXISTE'"), 1);
}

TEST_F(IsencaoTest, DataErroUsaMinutoSemZeroEsquerda) {
  // A fixed clock makes DataErro predictable. It is reset with SetClock({}) right after the pass,
  // so later tests use the real clock.
  SetClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
  Enfileira("FALHA", "INSERT INTO FALHA (MSG) VALUES (:MSG)", {{"MSG", "S", "x"}});
  Passagem();
  SetClock({});
  EXPECT_EQ(Valor("SELECT CAST(DataErro AS VARCHAR(30)) FROM IntegErro"),
            "2024-03-05 14:07:09.0000");
}

}  // namespace
}  // namespace quenarde::test
