#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quenarde {

class TConexaoFila;
class TConnection;
class TQuery;
class TColFilaintegoffline;
class TFilaintegoffline;

// What one pass did; read by drivers (the "--esvaziar" loop) and tests after the pass.
struct TResultadoPassagem {
  int RegistrosTrabalhados = 0;  // rows taken from pairs listed in IGFMAQUINA
  int Integrados = 0;
  int Falhados = 0;
  int Tomados = 0;  // rows no longer pending when this pass wrote their status: left as they were
  // Rows whose own statement ended their pair's work (a fault of the machine it raised; a wait cut
  // by the call bound is not counted here): each such try brings the row nearer its bound.
  int Retidos = 0;
  // Some pair gave a full batch that this pass moved on: more of its rows may be waiting.
  bool LoteCheio = false;
  bool FalhaCritica = false;    // the pass ended with "FALHA CRITICA: "
  bool FalhaDaMaquina = false;  // the pass stopped on a fault of the machine (EFalhaDaMaquina)
  std::string MensagemFalha;
  // A pair's synchronisation rows could not be written, so its batch was undone: which table and
  // what to do (AvisoSincronizacao). Empty when none failed.
  std::string ProblemaSincronizacao;
};

// The worker: one pass over the branch/machine pairs of IGFMAQUINA on a connection of its own.
//
// The constructor opens the connection (AbreConexao) on the calling thread and raises what that
// raises. Start() runs Execute() on a new thread; Execute() may also be called directly (the pass
// then runs on the caller's thread). Everything the pass owns is released when Execute() returns;
// then the end notification runs on the worker thread — drivers hand it over to their own thread.
// The destructor waits for a started pass to end.
class TThreadFila {
 public:
  using TNotificacao = std::function<void(TThreadFila*)>;

  TThreadFila();
  explicit TThreadFila(std::unique_ptr<TColFilaintegoffline> pPendencias);
  // A pass on the attachment the caller keeps from pass to pass (attached here when it is not
  // yet, raising what AbreConexao raises), taking at most pLimitePorPar rows of each pair. A pass
  // that fails critically drops that attachment: the next one attaches anew. pConexao must
  // outlive the pass.
  TThreadFila(TConexaoFila& pConexao, int pLimitePorPar);
  ~TThreadFila();
  TThreadFila(const TThreadFila&) = delete;
  TThreadFila& operator=(const TThreadFila&) = delete;

  void OnTerminate(TNotificacao pNotificacao);
  void Start();
  void Execute();
  bool Terminated() const { return vTerminou.load(); }
  const TResultadoPassagem& Resultado() const { return vResultado; }
  const char* ClassName() const { return "TThreadFila"; }

 private:
  class TImpl;
  std::unique_ptr<TImpl> vImpl;
  TNotificacao vNotificacao;
  TResultadoPassagem vResultado;
  std::atomic<bool> vTerminou{false};
  std::thread vThread;
};

}  // namespace quenarde
