/*
 * The singleton scheduler behind the integration queue. Each tick first runs the end notifications
 * that were queued, then counts pending rows on a fresh connection and starts at most one worker.
 * The worker's end goes through vEntrega, and by default waits in EntregasPendentes until the next
 * tick drains it. vAtivo and vPassagemEmCurso let another thread see whether a tick or a pass is
 * still under way.
 */
#include <quenarde/app/DMFilaIntegracao.h>

#include <exception>
#include <mutex>
#include <vector>

#include <quenarde/db/Connection.h>
#include <quenarde/engine/IndicesFila.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/Variant.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {

namespace {

// Counts what runs on the driving thread, for EmAtividade.
class TEmAtividade {
 public:
  // The counter goes up on construction and down on destruction, so it stays right even when the
  // tick throws.
  explicit TEmAtividade(std::atomic<int>& pContador) : vContador(pContador) { ++vContador; }
  ~TEmAtividade() { --vContador; }
  TEmAtividade(const TEmAtividade&) = delete;
  TEmAtividade& operator=(const TEmAtividade&) = delete;

 private:
  std::atomic<int>& vContador;
};

// Default delivery: end notifications wait here until the next tick on the
// driving thread.
struct TEntregasPendentes {
  // The lock lets Adiciona run on a thread other than the one that calls Retira.
  std::mutex vTrava;
  std::vector<TDMFilaIntegracao::TTarefa> vTarefas;

  void Adiciona(TDMFilaIntegracao::TTarefa pTarefa) {
    const std::lock_guard vGuarda(vTrava);
    vTarefas.push_back(std::move(pTarefa));
  }
  std::vector<TDMFilaIntegracao::TTarefa> Retira() {
    const std::lock_guard vGuarda(vTrava);
    // Swaps the whole list out under the lock, so tasks run unlocked; a task added while they run
    // waits for the next tick.
    return std::exchange(vTarefas, {});
  }
};

TEntregasPendentes& EntregasPendentes() {
  static TEntregasPendentes vEntregas;
  return vEntregas;
}

}  // namespace

TDMFilaIntegracao& TDMFilaIntegracao::getFilaIntegracao() {
  static TDMFilaIntegracao vInstancia;
  return vInstancia;
}

// Settings are read from configuration once, at the singleton's first use; DefineParametros can
// override them later.
TDMFilaIntegracao::TDMFilaIntegracao()
    : vPassagensSeguidas(TConfiguracaoQuenarde::get().PassagensSeguidas()),
      vLimitePorPar(TConfiguracaoQuenarde::get().LimitePorPar()),
      vCriarIndices(TConfiguracaoQuenarde::get().CriarIndicesFila()) {
  DataModuleCreate();
}

void TDMFilaIntegracao::DefineParametros(bool pPassagensSeguidas, int pLimitePorPar) {
  vPassagensSeguidas = pPassagensSeguidas;
  vLimitePorPar = pLimitePorPar;
}

TDMFilaIntegracao::~TDMFilaIntegracao() = default;

// Also drops any worker held in vThread, besides restoring queued delivery.
void TDMFilaIntegracao::DataModuleCreate() {
  vThread.reset();
  vEntrega = [](TTarefa pTarefa) { EntregasPendentes().Adiciona(std::move(pTarefa)); };
}

void TDMFilaIntegracao::DefineEntrega(TEntrega pEntrega) {
  if (pEntrega) {
    vEntrega = std::move(pEntrega);
  } else {
    DataModuleCreate();
  }
}

void TDMFilaIntegracao::DefineFabrica(TFabrica pFabrica) { vFabrica = std::move(pFabrica); }

void TDMFilaIntegracao::DefineObservadores(TObservadores pObservadores) {
  vObservadores = std::move(pObservadores);
}

// Counts DATA_EXECUCAO IS NULL on its own connection, unlike ContaPendencias, which counts STATUS
// = 0.
int TDMFilaIntegracao::RetornaQtdPendente() {
  TConnection vConexao;
  AbreConexao(vConexao);
  TFilaintegofflineDAO vDAO(vConexao);
  return vDAO.RetornaCampoDefault(" DATA_EXECUCAO IS NULL ", "COUNT(ID) AS NUMREGISTROS", 0)
      .AsInteger();
}

bool TDMFilaIntegracao::IncluiRegistroFila(TConnection& pConexao, TFilaintegoffline& pRegistro) {
  TFilaintegofflineDAO vDAO(pConexao);
  vDAO.Insere(pRegistro, "ID");
  return true;
}

bool TDMFilaIntegracao::VerificaRegistroFila(TConnection& pConexao,
                                             const TFilaintegoffline& pRegistro) {
  TFilaintegofflineDAO vDAO(pConexao);
  // A row counts as present when origin id, company, machine and table all match.
  return vDAO.Existe(" ID_ORIGEM = " + IntToStr(pRegistro.Id_origem()) + " AND " +
                     " CODEMPRESA = " + QuotedStr(pRegistro.Codempresa()) + " AND " +
                     " MAQUINA = " + QuotedStr(pRegistro.Maquina()) + " AND " +
                     " TABELA = " + QuotedStr(pRegistro.Tabela()));
}

void TDMFilaIntegracao::tmrFilaTimer() {
  const TEmAtividade vAtividade(vAtivo);
  // Draining first lets a finished worker's ThreadTerminada clear vThread before VerificaFila
  // checks it; otherwise this tick would wait on a worker that has already ended.
  for (TTarefa& vTarefa : EntregasPendentes().Retira()) vTarefa();
  VerificaFila();
}

void TDMFilaIntegracao::VerificaFila() {
  LogArquivo().Info(this, "Verificando Fila de Pendências.");
  if (vThread) {
    LogArquivo().Info(this, "Thread em execução. Aguardando.");
    return;
  }
  // Splits failures before the count (connection, indexes, count) from failures in creating or
  // starting the worker.
  bool vContou = false;
  try {
    int vQuantidade = 0;
    {
      TConnection vConexao;
      AbreConexao(vConexao);
      VerificaIndices(vConexao);
      vQuantidade = ContaPendencias(vConexao);
      vContou = true;
      if (vObservadores.Contou) vObservadores.Contou({vQuantidade, {}});
      if (vObservadores.AntesDaPassagem && !vObservadores.AntesDaPassagem(vConexao, vConexaoFila)) {
        return;
      }
    }
    // Nothing pending starts no worker.
    if (vQuantidade <= 0) return;
    LogArquivo().Info(this, IntToStr(vQuantidade) + " Pendências encontradas.");
    std::unique_ptr<TThreadFila> vNova = CriaThread();
    // ThreadTerminada is handed to vEntrega instead of being called directly, so it runs on the
    // driving thread.
    vNova->OnTerminate(
        [this](TThreadFila* pThread) { vEntrega([this, pThread] { ThreadTerminada(pThread); }); });
    // Kept only once it runs: a worker that could not be created or started
    // must not make every later tick wait for it.
    vInicioPassagem = std::chrono::steady_clock::now();
    // Set before Start, so EmAtividade is true from the moment the worker can run.
    vPassagemEmCurso.store(true);
    try {
      vNova->Start();
    } catch (...) {
      vPassagemEmCurso.store(false);
      throw;
    }
    vThread = std::move(vNova);
  } catch (const std::exception& E) {
    LogArquivo().Erro(this, std::string("Falha ao processar pendências: ") + E.what());
    // A database that cannot be reached now may be gone, or another file by now: the attachment
    // kept for the passes is not to be trusted either.
    if (!vContou) vConexaoFila.Descarta();
    if (!vContou && vObservadores.Contou) vObservadores.Contou({-1, E.what()});
    if (vContou && vObservadores.Passou) {
      // The worker could not start: a pass that ended before its first step.
      TResultadoPassagem vNaoIniciou;
      // The observer sees a critical failure that lasted zero time.
      vNaoIniciou.FalhaCritica = true;
      vNaoIniciou.MensagemFalha = E.what();
      vObservadores.Passou(vNaoIniciou, std::chrono::steady_clock::duration::zero());
    }
  }
}

// Once per process, before the first count: without its index the count reads the whole table
// every tick, and the queue table only grows.
void TDMFilaIntegracao::VerificaIndices(TConnection& pConexao) {
  // The flag is set only after GaranteIndicesFila returns, so a throw makes the next tick try
  // again.
  if (vIndicesVerificados) return;
  GaranteIndicesFila(pConexao, vCriarIndices);
  vIndicesVerificados = true;
}

int TDMFilaIntegracao::ContaPendencias(TConnection& pConexao) {
  TFilaintegofflineDAO vDAO(pConexao);
  return vDAO.RetornaCampoDefault("STATUS = 0", "COUNT(ID) as QTD", 0).AsInteger();
}

std::unique_ptr<TThreadFila> TDMFilaIntegracao::CriaThread() {
  if (vFabrica) return vFabrica();
  // Back-to-back passes share the kept vConexaoFila and the per-pair limit.
  if (vPassagensSeguidas) return std::make_unique<TThreadFila>(vConexaoFila, vLimitePorPar);
  return std::make_unique<TThreadFila>();
}

void TDMFilaIntegracao::ThreadTerminada(TThreadFila* pThread) {
  // Ignores a notification for a worker no longer held, such as one dropped by DataModuleCreate.
  if (vThread.get() != pThread) return;
  const TEmAtividade vAtividade(vAtivo);
  // Read before reset, while the worker that owns the result still exists.
  const bool vLoteCheio = vThread->Resultado().LoteCheio;
  if (vObservadores.Passou) {
    vObservadores.Passou(vThread->Resultado(), std::chrono::steady_clock::now() - vInicioPassagem);
  }
  // Cleared before the follow-up VerificaFila, which would otherwise return at once on a set
  // vThread.
  vThread.reset();
  vPassagemEmCurso.store(false);
  // A backlog is drained pass after pass, not one batch per tick.
  if (vLoteCheio && vPassagensSeguidas) VerificaFila();
}

}  // namespace quenarde
