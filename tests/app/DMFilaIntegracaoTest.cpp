#include <pthread.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include <quenarde/app/DMFilaIntegracao.h>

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

// The fixture lacks the index on DATA_EXECUCAO: the first tick creates it, later ones look no more.
TEST_F(DMFilaIntegracaoTest, PrimeiroTiqueCriaOIndiceQueFaltaUmaVez) {
  vFila.tmrFilaTimer();
  vFila.tmrFilaTimer();
  EXPECT_EQ(Ocorrencias("Criando o índice IX_FILAINTEGOFFLINE_EXECUCAO"), 1);
  EXPECT_EQ(Ocorrencias("Criando o índice "), 1);
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                    "'IX_FILAINTEGOFFLINE_EXECUCAO'"),
            1);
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

// One tick starts a backlog; the passes then follow one another as each ends, without waiting
// for another tick.
TEST_F(DMFilaIntegracaoTest, BacklogDrenaEmPassagensSeguidasSemNovoTick) {
  Par("01", "CX1");
  for (int i = 1; i <= 120; ++i) {
    Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')",
              {{"C", "I", std::to_string(i)}});
  }
  TDMFilaIntegracao vAgendador;
  std::mutex vTrava;
  std::vector<TDMFilaIntegracao::TTarefa> vEntregas;
  vAgendador.DefineEntrega([&](TDMFilaIntegracao::TTarefa pTarefa) {
    const std::lock_guard vGuarda(vTrava);
    vEntregas.push_back(std::move(pTarefa));
  });
  vAgendador.tmrFilaTimer();  // the only tick
  for (int i = 0; i < 2000 && vAgendador.ThreadEmExecucao(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<TDMFilaIntegracao::TTarefa> vAgora;
    {
      const std::lock_guard vGuarda(vTrava);
      vAgora.swap(vEntregas);
    }
    for (auto& vTarefa : vAgora) vTarefa();  // end notifications, on this (driving) thread
  }
  EXPECT_FALSE(vAgendador.ThreadEmExecucao());
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 120);
  EXPECT_EQ(Ocorrencias("Integrando 50 registros"), 2);
  EXPECT_EQ(Ocorrencias("Integrando 20 registros"), 1);
}

// A smaller batch, then the original pace back: one batch per tick on an attachment per pass.
TEST_F(DMFilaIntegracaoTest, LimitePorParEPassagensNoRitmoDoTick) {
  Par("01", "CX1");
  for (int i = 1; i <= 12; ++i) {
    Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')",
              {{"C", "I", std::to_string(i)}});
  }
  TDMFilaIntegracao vAgendador;
  vAgendador.DefineParametros(true, 5);
  vAgendador.tmrFilaTimer();
  for (int i = 0; i < 400 && vAgendador.ThreadEmExecucao(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    vAgendador.tmrFilaTimer();
  }
  EXPECT_EQ(Ocorrencias("Integrando 5 registros"), 2);
  EXPECT_EQ(Ocorrencias("Integrando 2 registros"), 1);

  for (int i = 13; i <= 70; ++i) {
    Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')",
              {{"C", "I", std::to_string(i)}});
  }
  TDMFilaIntegracao vNoRitmoDoTick;
  vNoRitmoDoTick.DefineParametros(false, 50);
  std::vector<TDMFilaIntegracao::TTarefa> vEntregas;
  std::mutex vTrava;
  vNoRitmoDoTick.DefineEntrega([&](TDMFilaIntegracao::TTarefa pTarefa) {
    const std::lock_guard vGuarda(vTrava);
    vEntregas.push_back(std::move(pTarefa));
  });
  vNoRitmoDoTick.tmrFilaTimer();
  for (int i = 0; i < 400 && vNoRitmoDoTick.ThreadEmExecucao(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::lock_guard vGuarda(vTrava);
    for (auto& vTarefa : vEntregas) vTarefa();
    vEntregas.clear();
  }
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 62);  // one batch of 50 per tick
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
