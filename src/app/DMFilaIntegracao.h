#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/ThreadFila.h>

namespace quenarde {

class TConnection;
class TFilaintegoffline;

// The queue scheduler. Plain C++: a driver (the window's Qt timer, or the headless loop) calls
// tmrFilaTimer() every IntervaloMs on one thread — the driving thread — and gives, through
// DefineEntrega, the way to run a callable on that thread, so that the worker's end notification
// (ThreadTerminada) runs there too. vThread is only touched on the driving thread.
// Never two workers at once. With PASSAGENS_SEGUIDAS (the default) the workers share one kept
// attachment, and a pass that took a full batch of some pair is followed at once by the next one
// instead of waiting for the next tick.
class TDMFilaIntegracao {
 public:
  static constexpr int IntervaloMs = 5000;
  using TTarefa = std::function<void()>;
  using TEntrega = std::function<void(TTarefa)>;
  using TFabrica = std::function<std::unique_ptr<TThreadFila>()>;

  // What a tick that looked at the queue found: the pending rows, or -1 and why they could not be
  // counted ("Falha ao processar pendências: " was logged).
  struct TContagem {
    int Pendentes = -1;
    std::string Falha;
  };
  // Hooks for a driver that watches the scheduler (the service); each runs on the driving thread.
  struct TObservadores {
    // After each tick's count (not on ticks that find a pass running).
    std::function<void(const TContagem&)> Contou;
    // After the count, when no pass runs: the count's attachment and the one the passes keep;
    // false keeps this tick from starting a pass.
    std::function<bool(TConnection& pContagem, TConexaoFila& pMantida)> AntesDaPassagem;
    // After each pass, with its result and how long it ran (also for a worker that could not
    // start: FalhaCritica with the reason).
    std::function<void(const TResultadoPassagem&, std::chrono::steady_clock::duration)> Passou;
  };
  static TDMFilaIntegracao& getFilaIntegracao();

  TDMFilaIntegracao();
  ~TDMFilaIntegracao();
  TDMFilaIntegracao(const TDMFilaIntegracao&) = delete;
  TDMFilaIntegracao& operator=(const TDMFilaIntegracao&) = delete;

  // Without a delivery function the end notification runs on the worker thread itself.
  void DefineEntrega(TEntrega pEntrega);
  // Back-to-back passes on a kept attachment, and the rows of one pair per pass; by default
  // PASSAGENS_SEGUIDAS and LIMITE_POR_PAR of caminho.ini.
  void DefineParametros(bool pPassagensSeguidas, int pLimitePorPar);
  // How a tick creates its worker (default: a new TThreadFila); an empty function restores it.
  void DefineFabrica(TFabrica pFabrica);
  void DefineObservadores(TObservadores pObservadores);

  int RetornaQtdPendente();
  bool IncluiRegistroFila(TConnection& pConexao, TFilaintegoffline& pRegistro);
  bool VerificaRegistroFila(TConnection& pConexao, const TFilaintegoffline& pRegistro);

  void tmrFilaTimer();
  bool ThreadEmExecucao() const { return vThread != nullptr; }
  // Thread-safe: a tick is under way on the driving thread, or a pass runs. For an orderly stop
  // from another thread, which must not end the database engine under them.
  bool EmAtividade() const { return vAtivo.load() > 0 || vPassagemEmCurso.load(); }
  // Returns once the script files of every row committed so far are deleted (those handed to the
  // background deletion of the kept attachment); what a running pass has not committed yet is not
  // waited for. For an orderly stop.
  void AguardaExclusoes() { vConexaoFila.AguardaExclusoes(); }
  const char* ClassName() const { return "TDMFilaIntegracao"; }

 private:
  void DataModuleCreate();
  void VerificaFila();
  void VerificaIndices(TConnection& pConexao);
  int ContaPendencias(TConnection& pConexao);
  void ThreadTerminada(TThreadFila* pThread);
  std::unique_ptr<TThreadFila> CriaThread();

  std::unique_ptr<TThreadFila> vThread;
  std::chrono::steady_clock::time_point vInicioPassagem{};
  std::atomic<int> vAtivo{0};  // ticks and end notifications under way
  std::atomic<bool> vPassagemEmCurso{false};
  TObservadores vObservadores;
  TEntrega vEntrega;
  TFabrica vFabrica;
  bool vPassagensSeguidas;
  int vLimitePorPar;
  bool vCriarIndices;
  bool vIndicesVerificados = false;
  TConexaoFila vConexaoFila;
};

}  // namespace quenarde
