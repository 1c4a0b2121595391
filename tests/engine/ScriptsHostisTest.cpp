// Scripts written by a careless or hostile producer: statements that would control the pair's
// transaction, and script files that are not plain files of a sensible size.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/EngineFixture.h"
#include <quenarde/infra/ConfiguracaoQuenarde.h>

namespace quenarde::test {
namespace {

class ScriptsHostisTest : public EngineTest {
 protected:
  ScriptsHostisTest() { Par("01", "CX1"); }

  int InsereCliente(int pCodigo) {
    return Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, 'ok')",
                     {{"CODIGO", "I", std::to_string(pCodigo)}});
  }
  int Clientes(int pCodigo) {
    return Inteiro("SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = " + std::to_string(pCodigo));
  }
};

// A statement that ends, restarts or cuts the pair's transaction (or works outside it) fails its
// own row alone: the rows before it in the batch stay applied and integrated, the rows after it
// run, and the next pass finds nothing pending.
TEST_F(ScriptsHostisTest, ComandoQueControlaATransacaoFalhaSoOSeuRegistro) {
  const char* const vComandos[] = {
      "SET TRANSACTION READ COMMITTED",
      "COMMIT",
      "COMMIT RETAIN",
      "ROLLBACK",
      "ROLLBACK RETAIN",
      "SAVEPOINT S1",
      "RELEASE SAVEPOINT QNV_LOTE",
      "ROLLBACK TO SAVEPOINT QNV_LOTE",
      "CREATE TABLE T_NOVA (A INTEGER)",
      "SET GENERATOR G_FILAINTEGOFFLINE TO 100000",
      "ALTER SEQUENCE G_FILAINTEGOFFLINE RESTART WITH 100000",
      "EXECUTE BLOCK AS BEGIN IN AUTONOMOUS TRANSACTION DO "
      "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (999, 'autonoma'); END",
      "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'INSERT INTO CLIENTE (CODIGO, NOME) "
      "VALUES (998, ''dinamico'')' WITH AUTONOMOUS TRANSACTION; END",
      "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'UPDATE CLIENTE SET NOME = ''x'''; END",
  };
  int vCodigo = 0;
  for (const char* vComando : vComandos) {
    SCOPED_TRACE(vComando);
    const int vAntes = InsereCliente(++vCodigo);
    const int vRecusado = Enfileira("CLIENTE", vComando);
    const int vDepois = InsereCliente(++vCodigo);
    const int vIntegErro = Inteiro("SELECT COUNT(*) FROM IntegErro");

    const TResultadoPassagem vResultado = Passagem();
    EXPECT_FALSE(vResultado.FalhaCritica) << vResultado.MensagemFalha;
    EXPECT_EQ(Status(vAntes), 1);
    EXPECT_EQ(Clientes(vCodigo - 1), 1);
    EXPECT_EQ(Status(vRecusado), 3);
    EXPECT_NE(MsgErro(vRecusado).find("Comando recusado: "), std::string::npos)
        << MsgErro(vRecusado);
    EXPECT_TRUE(TemScript(vRecusado));
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM IntegErro"), vIntegErro + 1);
    EXPECT_EQ(Status(vDepois), 1);
    EXPECT_EQ(Clientes(vCodigo), 1);
    EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);
  }
  EXPECT_EQ(Clientes(999) + Clientes(998), 0);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_NOVA'"), 0);
  EXPECT_LT(Inteiro("SELECT GEN_ID(G_FILAINTEGOFFLINE, 0) FROM RDB$DATABASE"), 100000);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE WHERE NOME <> 'ok'"), "0");
}

// What producers legitimately write still runs: the check looks at what a statement does, not
// at words inside its literals.
TEST_F(ScriptsHostisTest, ComandosDeDadosEProcedimentosContinuamPermitidos) {
  Executa(
      "CREATE PROCEDURE P_CLIENTE (C INTEGER) AS BEGIN "
      "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'procedimento'); END");
  const char* const vComandos[] = {
      "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'IN AUTONOMOUS TRANSACTION; COMMIT')",
      "UPDATE OR INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'x') MATCHING (CODIGO)",
      "MERGE INTO CLIENTE C USING RDB$DATABASE ON C.CODIGO = 3 "
      "WHEN NOT MATCHED THEN INSERT (CODIGO, NOME) VALUES (3, 'merge')",
      "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (4, 'r') RETURNING CODIGO",
      "EXECUTE PROCEDURE P_CLIENTE 5",
      "EXECUTE BLOCK AS BEGIN INSERT INTO CLIENTE (CODIGO, NOME) VALUES (6, 'bloco'); END",
      "DELETE FROM CLIENTE WHERE CODIGO = 1 /* EXECUTE STATEMENT */",
      "SELECT 1 FROM RDB$DATABASE",
  };
  std::vector<int> vIds;
  for (const char* vComando : vComandos) vIds.push_back(Enfileira("CLIENTE", vComando));
  Passagem();
  for (std::size_t i = 0; i < vIds.size(); ++i) {
    EXPECT_EQ(Status(vIds[i]), 1) << vComandos[i] << "\n" << MsgErro(vIds[i]);
  }
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 5);
}

// In place of a script: something that is not a plain file, or one too large. Each fails its own
// row at once with a message that says what was found (never read: a FIFO would block the pass
// and the read-ahead for good, a device or a huge file would fill the memory).
TEST_F(ScriptsHostisTest, ArquivoQueNaoEScriptComumFalhaSemSerLido) {
  const std::string vLimite = std::to_string(TConfiguracaoQuenarde::get().LimiteScriptBytes());
  const int vComum = InsereCliente(100);
  const struct {
    const char* Nome;
    void (*Troca)(const std::string& pCaminho, const std::string& pComum);
    std::string Motivo;
  } vCasos[] = {
      {"FIFO",
       [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "O script é um FIFO, não um arquivo comum."},
      {"link para /dev/zero",
       [](const std::string& p, const std::string&) {
         std::filesystem::create_symlink("/dev/zero", p);
       },
       "O script é um link simbólico"},
      {"link para outro script",
       [](const std::string& p, const std::string& c) { std::filesystem::create_symlink(c, p); },
       "O script é um link simbólico"},
      {"pasta",
       [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); },
       "O script é uma pasta, não um arquivo comum."},
      {"grande demais",
       [](const std::string& p, const std::string&) {
         std::filesystem::resize_file(p, TConfiguracaoQuenarde::get().LimiteScriptBytes() + 1);
       },
       "acima do limite de " + vLimite + " bytes"},
  };
  std::vector<int> vIds;
  for (const auto& vCaso : vCasos) {
    vIds.push_back(InsereCliente(static_cast<int>(vIds.size()) + 1));
    const std::string vCaminho = vInstalacao.ArquivoFila(vIds.back());
    if (std::string(vCaso.Nome) != "grande demais") std::filesystem::remove(vCaminho);
    vCaso.Troca(vCaminho, vInstalacao.ArquivoFila(vComum));
  }
  const int vDepois = InsereCliente(200);

  const TResultadoPassagem vResultado = Passagem();
  EXPECT_EQ(vResultado.Falhados, static_cast<int>(vIds.size())) << Log();
  for (std::size_t i = 0; i < vIds.size(); ++i) {
    SCOPED_TRACE(vCasos[i].Nome);
    EXPECT_EQ(Status(vIds[i]), 3);
    const std::string vMensagem = MsgErro(vIds[i]);
    EXPECT_NE(vMensagem.find("Erro ao carregar arquivo de script: " +
                             vInstalacao.ArquivoFila(vIds[i]) + " Motivo: "),
              std::string::npos)
        << vMensagem;
    EXPECT_NE(vMensagem.find(vCasos[i].Motivo), std::string::npos) << vMensagem;
    std::error_code vErro;
    EXPECT_TRUE(std::filesystem::exists(
        std::filesystem::symlink_status(vInstalacao.ArquivoFila(vIds[i]), vErro)));
  }
  EXPECT_EQ(Status(vComum), 1);
  EXPECT_EQ(Status(vDepois), 1);
  EXPECT_EQ(Clientes(100) + Clientes(200), 2);
}

}  // namespace
}  // namespace quenarde::test
