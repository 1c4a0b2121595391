/*
 * Runs "quenarde-admin reprocessar" on an engine installation where three CLIENTE inserts with the
 * same key were queued and processed in one pass. Per the statuses checked, the first ends as
 * status 1 and the other two fail with status 3. The third then loses its queue file, so it has no
 * script to queue again. The tests check which failures go back to pending (status 0) and the exit
 * codes for partial success and for bad arguments.
 */
#include "ExecutaAdmin.h"
#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::TResultado;

class CmdReprocessarTest : public EngineTest {
 protected:
  CmdReprocessarTest() {
    Par("01", "CX1");
    vBom = Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'a')");
    vFalhaComScript = Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'b')");
    vFalhaSemScript = Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'c')");
    Passagem();
    // Without its queue file the record cannot be queued again; the tool reports this as "Não
    // reenfileirado".
    DeleteFile(vInstalacao.ArquivoFila(vFalhaSemScript));
  }
  TResultado Reprocessar(std::vector<std::string> pArgs) {
    pArgs.insert(pArgs.begin(), {"reprocessar", "--dir", vInstalacao.Pasta()});
    vConexao.reset();  // the embedded engine opens the file for one process at a time
    const TResultado vResultado = ExecutaAdmin(pArgs, vSaidas.Path());
    // The connection is opened again after the child exits so that Status and MsgErro can query
    // the database.
    vConexao = vBanco.Connect();
    return vResultado;
  }
  int vBom = 0, vFalhaComScript = 0, vFalhaSemScript = 0;
  TTempDir vSaidas;
};

TEST_F(CmdReprocessarTest, FalhasComScriptVoltamAPendentes) {
  const TResultado r = Reprocessar({"--falhas"});
  // One record queued again and one refused make the whole run exit 1, while stdout still reports
  // both.
  EXPECT_EQ(r.Codigo, 1) << r.Erro;
  EXPECT_NE(r.Saida.find("Reenfileirados: 1\n"), std::string::npos) << r.Saida;
  EXPECT_NE(r.Saida.find("Não reenfileirado: ID " + std::to_string(vFalhaSemScript)),
            std::string::npos);
  EXPECT_EQ(Status(vFalhaComScript), 0);
  // Putting a record back to pending also clears its error message, which reads back as "<null>".
  EXPECT_EQ(MsgErro(vFalhaComScript), "<null>");
  EXPECT_EQ(Status(vFalhaSemScript), 3);
  EXPECT_EQ(Status(vBom), 1);
}

TEST_F(CmdReprocessarTest, UmIdSo) {
  TResultado r = Reprocessar({"--id", std::to_string(vFalhaComScript)});
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(Status(vFalhaComScript), 0);
  // --id on a record that did not fail is refused with exit 1 rather than being reset.
  r = Reprocessar({"--id", std::to_string(vBom)});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_NE(r.Erro.find("não é um registro com falha"), std::string::npos);
}

TEST_F(CmdReprocessarTest, ArgumentosRuins) {
  for (const std::vector<std::string>& vArgs :
       {std::vector<std::string>{}, {"--id", "x"}, {"--id", "1", "--falhas"}, {"--outra"}}) {
    const TResultado r = Reprocessar(vArgs);
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_NE(r.Erro.find("uso: quenarde-admin reprocessar"), std::string::npos);
  }
  // None of the bad command lines touched the queue: the failed record still has status 3.
  EXPECT_EQ(Status(vFalhaComScript), 3);
}

}  // namespace
}  // namespace quenarde::test
