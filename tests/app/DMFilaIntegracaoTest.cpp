#include <pthread.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/DMFilaIntegracao.h"
#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

class DMFilaIntegracaoTest : public EngineTest {
 protected:
  // Ticks until the worker's end notification has been delivered.
  void AguardaFim() {
    for (int i = 0; i < 400 && vFila.ThreadEmExecucao(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      vFila.tmrFilaTimer();
    }
  }
  TDMFilaIntegracao vFila;
};

TEST_F(DMFilaIntegracaoTest, SemPendenciasSoVerificaENaoIniciaThread) {
  vFila.tmrFilaTimer();
  EXPECT_FALSE(vFila.ThreadEmExecucao());
  EXPECT_EQ(Ocorrencias("Verificando Fila de Pendências."), 1);
  EXPECT_EQ(Ocorrencias("Pendências encontradas."), 0);
}

TEST_F(DMFilaIntegracaoTest, PendenciasIniciamUmaThreadDeCadaVez) {
  Par("01", "CX1");
  Executa("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'a')");
  Enfileira("CLIENTE", "UPDATE CLIENTE SET NOME = 'b' WHERE CODIGO = 1");
  auto vOutra = vBanco.Connect();  // holds the row: the pass waits for it
  vOutra->StartTransaction();
  vOutra->ExecuteDirect("UPDATE CLIENTE SET NOME = 'c' WHERE CODIGO = 1");

  vFila.tmrFilaTimer();
  EXPECT_TRUE(vFila.ThreadEmExecucao());
  EXPECT_EQ(Ocorrencias("1 Pendências encontradas."), 1);
  vFila.tmrFilaTimer();
  EXPECT_EQ(Ocorrencias("Thread em execução. Aguardando."), 1);

  vOutra->Rollback();
  AguardaFim();
  EXPECT_FALSE(vFila.ThreadEmExecucao());
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE"), "b");
  EXPECT_EQ(vFila.RetornaQtdPendente(), 0);
}

TEST_F(DMFilaIntegracaoTest, FalhaAoAbrirOBancoDeixaOAgendadorOcioso) {
  WriteBinaryFile(vInstalacao.Pasta() + "/caminho.ini", "[DATABASEESTOQUE]\r\nCAMINHO=\r\n");
  vFila.tmrFilaTimer();
  EXPECT_FALSE(vFila.ThreadEmExecucao());
  EXPECT_EQ(Ocorrencias("Falha ao processar pendências: Caminho do banco de dados não configurado"),
            1);
}

// Threads created while it lives get a stack no machine can give: pthread_create fails for real.
class TPilhaImpossivel {
 public:
  TPilhaImpossivel() {
    pthread_getattr_default_np(&vAnterior);
    pthread_attr_t vEnorme;
    pthread_attr_init(&vEnorme);
    pthread_attr_setstacksize(&vEnorme, std::size_t{1} << 46);
    pthread_setattr_default_np(&vEnorme);
    pthread_attr_destroy(&vEnorme);
  }
  ~TPilhaImpossivel() {
    pthread_setattr_default_np(&vAnterior);
    pthread_attr_destroy(&vAnterior);
  }

 private:
  pthread_attr_t vAnterior;
};

// A worker that cannot open the database, or whose thread cannot be created, must not
// leave a reference behind: the next tick starts a worker and the row is integrated.
TEST_F(DMFilaIntegracaoTest, WorkerQueNaoIniciaNaoTravaOAgendador) {
  Par("01", "CX1");
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'a')");
  const std::string vIni = vInstalacao.Pasta() + "/caminho.ini";
  const std::string vIniBom = ReadBinaryFile(vIni);

  vFila.DefineFabrica([&] {
    // The count has just opened the database; now the worker's own opening fails.
    WriteBinaryFile(vIni, "[DATABASEESTOQUE]\r\nCAMINHO=/nao/existe/loja.fdb\r\n");
    return std::make_unique<TThreadFila>();
  });
  vFila.tmrFilaTimer();
  EXPECT_FALSE(vFila.ThreadEmExecucao());
  WriteBinaryFile(vIni, vIniBom);

  std::optional<TPilhaImpossivel> vPilha;
  vFila.DefineFabrica([&] {
    auto vWorker = std::make_unique<TThreadFila>();
    vPilha.emplace();  // from here to the end of the tick: the worker's Start fails
    return vWorker;
  });
  vFila.tmrFilaTimer();
  vPilha.reset();
  EXPECT_EQ(Ocorrencias("Falha ao processar pendências"), 2) << Log();
  EXPECT_FALSE(vFila.ThreadEmExecucao());
  EXPECT_EQ(Status(1), 0);

  vFila.DefineFabrica(nullptr);
  vFila.tmrFilaTimer();
  EXPECT_TRUE(vFila.ThreadEmExecucao());
  AguardaFim();
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE WHERE CODIGO = 1"), "a");
}

TEST_F(DMFilaIntegracaoTest, QuantidadePendenteContaLinhasSemDataDeExecucao) {
  Par("01", "CX1");
  for (int i = 1; i <= 3; ++i) {
    Enfileira("CLIENTE",
              "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (" + std::to_string(i) + ", 'x')");
  }
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'dup')");
  EXPECT_EQ(vFila.RetornaQtdPendente(), 4);
  Passagem();
  EXPECT_EQ(vFila.RetornaQtdPendente(), 0);  // the failed row has its zero date-time
}

TEST_F(DMFilaIntegracaoTest, ProdutorVerificaEIncluiRegistro) {
  TFilaintegoffline vRegistro;
  vRegistro.SetId_origem(10);
  vRegistro.SetCodempresa("O'Neil");
  vRegistro.SetMaquina("CX1");
  vRegistro.SetTabela("CLIENTE");
  EXPECT_FALSE(vFila.VerificaRegistroFila(*vConexao, vRegistro));
  EXPECT_TRUE(vFila.IncluiRegistroFila(*vConexao, vRegistro));
  EXPECT_GT(vRegistro.Id(), 0);
  EXPECT_TRUE(vFila.VerificaRegistroFila(*vConexao, vRegistro));
}

}  // namespace
}  // namespace quenarde::test
