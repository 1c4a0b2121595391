#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

#include <quenarde/app/SinaisDeFim.h>

namespace quenarde {

// The headless driver: on the thread that calls Executa, a tick every interval plus the callables
// that any thread posts (the worker's end notification). SIGINT and SIGTERM end Executa, as
// closing the window ends the windowed program.
//
// Construct it on the main thread before any other thread exists: the constructor blocks SIGINT
// and SIGTERM for the calling thread (threads started later inherit that) and reads them through a
// signalfd. Raises std::system_error when the descriptors cannot be created.
class TLacoSemJanela {
 public:
  using TTarefa = std::function<void()>;

  TLacoSemJanela();
  ~TLacoSemJanela();
  TLacoSemJanela(const TLacoSemJanela&) = delete;
  TLacoSemJanela& operator=(const TLacoSemJanela&) = delete;

  // Thread-safe. Callables still queued when Executa returns are dropped.
  void Posta(TTarefa pTarefa);
  // Thread-safe: Executa returns 0 after the current step.
  void Para();

  // Runs until a signal or Para(); returns the signal number that stopped it, or 0.
  // The first tick comes one interval after the start. Exceptions of pTick and of posted callables
  // go to pTrataExcecao (when given) and the loop goes on.
  int Executa(std::chrono::milliseconds pIntervalo, const TTarefa& pTick,
              const std::function<void(const std::exception&)>& pTrataExcecao = {});

 private:
  void ExecutaPostadas(const std::function<void(const std::exception&)>& pTrataExcecao);
  void Acorda();

  TSinaisDeFim vSinais;
  int vEventos = -1;  // eventfd: posted work or Para()
  std::mutex vMutex;  // guards vTarefas and vParar
  std::deque<TTarefa> vTarefas;
  bool vParar = false;
};

}  // namespace quenarde
