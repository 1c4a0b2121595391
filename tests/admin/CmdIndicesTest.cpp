/*
 * Tests how quenarde-admin reports and creates the indexes of the queue table FILAINTEGOFFLINE.
 * verificar tells which index each queue query can use, and indices lists the three expected
 * indexes, creating the missing ones with --criar. Each test starts from the test schema, which
 * has IX_FILA_PAR and IX_FILA_STATUS but nothing on DATA_EXECUCAO, alters it with DDL and then
 * runs the command through Admin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

class CmdIndicesTest : public ::testing::Test {
 protected:
  void SetUp() override { GravaCaminhoIni(vPasta.Caminho(), vBanco.Path(), "SYSDBA", "masterkey"); }
  // Runs <pComando> --dir <folder> followed by pExtras, where the folder holds the Caminho.ini
  // written in SetUp.
  TResultado Admin(const std::string& pComando, std::vector<std::string> pExtras = {}) const {
    std::vector<std::string> vArgs = {pComando, "--dir", vPasta.Caminho().string()};
    vArgs.insert(vArgs.end(), pExtras.begin(), pExtras.end());
    return ExecutaAdmin(vArgs, vPasta.Caminho());
  }
  // What verificar says of the indexes (after the connection and the tables).
  std::string Indices() const {
    const TResultado r = Admin("verificar");
    EXPECT_EQ(r.Codigo, 0) << r.Erro;
    // Keeps the output from the Índices heading to the end.
    return r.Saida.substr(r.Saida.find("Índices de "));
  }

  const test::TTempDatabase vBanco;
  TPastaTemp vPasta{"admin-indices"};
};

// The hint verificar prints after the index section in both states checked below.
const std::string Dica = "Para criar os índices que faltam: quenarde-admin indices --criar\n";

TEST_F(CmdIndicesTest, VerificarDizQualIndiceCadaConsultaUsa) {
  // The test schema has (CODEMPRESA, MAQUINA, STATUS) and (STATUS), not DATA_EXECUCAO.
  EXPECT_EQ(Indices(),
            "Índices de FILAINTEGOFFLINE:\n"
            "  pendentes de um par em ordem de ID: usa o índice IX_FILA_PAR\n"
            "  exclusão dos registros sincronizados: usa o índice IX_FILA_STATUS\n"
            "  contagem de pendentes (STATUS = 0): usa o índice IX_FILA_STATUS\n"
            "  contagem da janela (DATA_EXECUCAO nula): sem índice\n" +
                Dica);

  // An inactive index serves nothing; an index led by another column does not serve STATUS.
  vBanco.Execute("ALTER INDEX IX_FILA_STATUS INACTIVE");
  // With IX_FILA_STATUS inactive and IX_FILA_PAR gone, IX_ID_STATUS is the only usable index. It
  // leads with ID, so every query is reported without an index.
  vBanco.Execute("DROP INDEX IX_FILA_PAR");
  vBanco.Execute("CREATE INDEX IX_ID_STATUS ON FILAINTEGOFFLINE (ID, STATUS)");
  EXPECT_EQ(Indices(),
            "Índices de FILAINTEGOFFLINE:\n"
            "  pendentes de um par em ordem de ID: sem índice\n"
            "  exclusão dos registros sincronizados: sem índice\n"
            "  contagem de pendentes (STATUS = 0): sem índice\n"
            "  contagem da janela (DATA_EXECUCAO nula): sem índice\n" +
                Dica);
}

TEST_F(CmdIndicesTest, CriarCriaSoOsQueFaltam) {
  vBanco.Execute("DROP INDEX IX_FILA_STATUS");
  // A longer index with the same leading columns already does the job.
  vBanco.Execute(
      "CREATE DESCENDING INDEX IX_PAR_ID ON FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS, ID)");
  // IX_PAR_ID starts with CODEMPRESA, MAQUINA and STATUS, so it covers the pair index despite its
  // extra column and descending order. The listing names it in parentheses.
  vBanco.Execute("DROP INDEX IX_FILA_PAR");
  const std::string vAntes =
      "IX_FILAINTEGOFFLINE_PAR (CODEMPRESA, MAQUINA, STATUS): presente (IX_PAR_ID)\n"
      "IX_FILAINTEGOFFLINE_STATUS (STATUS): ausente\n"
      "IX_FILAINTEGOFFLINE_EXECUCAO (DATA_EXECUCAO): ausente\n";
  const TResultado vLista = Admin("indices");
  ASSERT_EQ(vLista.Codigo, 0) << vLista.Erro;
  EXPECT_EQ(vLista.Saida, vAntes);

  // Only the two missing indexes are created, under their expected names.
  const TResultado vCria = Admin("indices", {"--criar"});
  ASSERT_EQ(vCria.Codigo, 0) << vCria.Erro;
  EXPECT_EQ(vCria.Saida,
            "IX_FILAINTEGOFFLINE_PAR (CODEMPRESA, MAQUINA, STATUS): presente (IX_PAR_ID)\n"
            "IX_FILAINTEGOFFLINE_STATUS (STATUS): criado\n"
            "IX_FILAINTEGOFFLINE_EXECUCAO (DATA_EXECUCAO): criado\n");
  // A second --criar creates nothing and reports all three indexes as present.
  EXPECT_EQ(Admin("indices", {"--criar"}).Saida,
            "IX_FILAINTEGOFFLINE_PAR (CODEMPRESA, MAQUINA, STATUS): presente (IX_PAR_ID)\n"
            "IX_FILAINTEGOFFLINE_STATUS (STATUS): presente (IX_FILAINTEGOFFLINE_STATUS)\n"
            "IX_FILAINTEGOFFLINE_EXECUCAO (DATA_EXECUCAO): presente "
            "(IX_FILAINTEGOFFLINE_EXECUCAO)\n");
  // After the creation, verificar finds an index for every query.
  EXPECT_EQ(Indices().find("sem índice"), std::string::npos) << Indices();
}

TEST_F(CmdIndicesTest, ErrosSaemComUmOuDois) {
  // A name taken by an index of another table: the creation fails and says why.
  vBanco.Execute("DROP INDEX IX_FILA_STATUS");
  // Takes the name IX_FILAINTEGOFFLINE_STATUS on IGFMAQUINA, so creating that index on the queue
  // table fails; the exit is 1 and the error names the index.
  vBanco.Execute("CREATE INDEX IX_FILAINTEGOFFLINE_STATUS ON IGFMAQUINA (MAQUINAECF)");
  const TResultado vFalha = Admin("indices", {"--criar"});
  EXPECT_EQ(vFalha.Codigo, 1);
  EXPECT_NE(vFalha.Erro.find("IX_FILAINTEGOFFLINE_STATUS"), std::string::npos) << vFalha.Erro;

  // A stray argument, --dir with no folder and an unknown option each give exit 2 and the usage
  // line.
  for (const std::vector<std::string>& vArgs :
       {std::vector<std::string>{"--criar", "x"}, {"--dir"}, {"--todos"}}) {
    std::vector<std::string> vLinha = {"indices"};
    vLinha.insert(vLinha.end(), vArgs.begin(), vArgs.end());
    const TResultado r = ExecutaAdmin(vLinha, vPasta.Caminho());
    EXPECT_EQ(r.Codigo, 2) << testing::PrintToString(vArgs);
    EXPECT_EQ(r.Erro, "uso: quenarde-admin indices [--dir PASTA] [--criar]\n");
  }
  // A Caminho.ini naming a file that does not exist gives exit 1, with the open-failure message as
  // the error's prefix.
  GravaCaminhoIni(vPasta.Caminho(), vBanco.Path() + ".nao", "SYSDBA", "masterkey");
  const TResultado vSemBanco = Admin("indices");
  EXPECT_EQ(vSemBanco.Codigo, 1);
  EXPECT_EQ(vSemBanco.Erro.rfind("Não foi possível abrir o banco de dados ", 0), 0u);
}

}  // namespace
}  // namespace quenarde
