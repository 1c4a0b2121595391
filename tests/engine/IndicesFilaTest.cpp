// The queue table's indexes, checked and created at the start of the service and of a drain.

#include <quenarde/engine/IndicesFila.h>

#include <chrono>
#include <future>

#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

class IndicesFilaTest : public EngineTest {
 protected:
  int IndicesDaFila() {
    return Inteiro(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'FILAINTEGOFFLINE' AND "
        "RDB$INDEX_NAME STARTING WITH 'IX_'");
  }
};

// The fixture has the pair's and the status' indexes under other names, not the one on
// DATA_EXECUCAO: only that one is missing, created once, then left alone.
TEST_F(IndicesFilaTest, CriaSoOQueFaltaUmaVez) {
  EXPECT_EQ(GaranteIndicesFila(*vConexao, false),
            std::vector<std::string>{"IX_FILAINTEGOFFLINE_EXECUCAO"});
  EXPECT_EQ(IndicesDaFila(), 2);
  EXPECT_EQ(Ocorrencias("FILAINTEGOFFLINE sem o índice IX_FILAINTEGOFFLINE_EXECUCAO "
                        "(DATA_EXECUCAO): as contagens e as passagens leem a tabela inteira."),
            1);

  EXPECT_TRUE(GaranteIndicesFila(*vConexao, true).empty());
  EXPECT_TRUE(GaranteIndicesFila(*vConexao, true).empty());
  EXPECT_EQ(IndicesDaFila(), 3);
  EXPECT_EQ(Ocorrencias("Criando o índice "), 1);
  EXPECT_EQ(Ocorrencias("Índice IX_FILAINTEGOFFLINE_EXECUCAO em FILAINTEGOFFLINE (DATA_EXECUCAO) "
                        "criado em "),
            1);
}

// A table with its key only gets all three; an index that cannot be created (its name taken by
// another table's) is said and left, and the others are still created.
TEST_F(IndicesFilaTest, SemIndicesCriaOsTresEFalhaNaoInterrompe) {
  Executa("DROP INDEX IX_FILA_PAR");
  Executa("DROP INDEX IX_FILA_STATUS");
  Executa("CREATE INDEX IX_FILAINTEGOFFLINE_STATUS ON CLIENTE (NOME)");
  EXPECT_EQ(GaranteIndicesFila(*vConexao, true),
            std::vector<std::string>{"IX_FILAINTEGOFFLINE_STATUS"});
  EXPECT_EQ(IndicesDaFila(), 2);
  EXPECT_EQ(Ocorrencias("Não foi possível criar o índice IX_FILAINTEGOFFLINE_STATUS"), 1);
  EXPECT_EQ(Ocorrencias("FILAINTEGOFFLINE sem o índice IX_FILAINTEGOFFLINE_STATUS"), 1);
}

// A producer's transaction open on the queue table: the creation either happens or is said, and
// the start goes on; it never waits for the producer.
TEST_F(IndicesFilaTest, ProdutorComTransacaoAbertaNaoPrendeOInicio) {
  auto vProdutor = vBanco.Connect();
  vProdutor->StartTransaction();
  vProdutor->ExecuteDirect(
      "INSERT INTO FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS) VALUES ('01', 'CX1', 0)");
  auto vInicio = std::async(std::launch::async, [this] {
    auto vServico = vBanco.Connect();
    return GaranteIndicesFila(*vServico, true);
  });
  const bool vTerminou = vInicio.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  vProdutor->Commit();
  ASSERT_TRUE(vTerminou);
  const std::vector<std::string> vFaltando = vInicio.get();
  EXPECT_EQ(Ocorrencias("Não foi possível criar o índice "), static_cast<int>(vFaltando.size()));
}

}  // namespace
}  // namespace quenarde::test
