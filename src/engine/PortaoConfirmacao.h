#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

namespace quenarde {

// The orderly stop's hold on the passes' commits. A pass commits a pair and hands the pair's
// scripts over for deletion while it holds the gate; the stop closes the gate before it waits for
// the deletions: it waits (bounded) for a commit in progress, and from then on no pass commits, so
// every committed row's script has been handed over when the stop deletes the last of them. What
// a pass could not commit is worked again on the next start. Thread-safe; one per process.
class TPortaoConfirmacao {
 public:
  static TPortaoConfirmacao& get();

  // Held around a pair's commit and the hand-over of its scripts. The lock does not own the mutex
  // once the gate is closed: the pass must then roll back instead.
  std::unique_lock<std::timed_mutex> Entra();
  bool Fechado() const { return vFechado.load(); }
  // Waits at most pEspera for a commit in progress (a commit on a lost server may not return
  // soon); afterwards no pass commits. False when the wait ran out.
  bool Fecha(std::chrono::milliseconds pEspera);
  // Passes commit again (a stop that was called off).
  void Reabre() { vFechado.store(false); }

 private:
  TPortaoConfirmacao() = default;

  std::timed_mutex vTrava;
  std::atomic<bool> vFechado{false};
};

}  // namespace quenarde
