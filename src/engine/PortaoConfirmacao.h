#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace quenarde {

// The orderly stop's hold on the passes' commits. A pass commits a pair and hands the pair's
// scripts over for deletion while it is inside the gate; the stop closes the gate before it waits
// for the deletions: it waits (bounded) for a pass inside, and from then on no pass commits, so
// every committed row's script has been handed over when the stop deletes the last of them. What
// a pass could not commit is worked again on the next start. Thread-safe; one per process.
class TPortaoConfirmacao {
 public:
  // A pass's stay inside the gate, until destroyed; false when the gate was closed (the pass must
  // then roll back instead of committing).
  class TEntrada {
   public:
    TEntrada(TEntrada&& pOutra) noexcept : vPortao(std::exchange(pOutra.vPortao, nullptr)) {}
    TEntrada& operator=(TEntrada&&) = delete;
    ~TEntrada() {
      if (vPortao != nullptr) vPortao->Sai();
    }
    explicit operator bool() const { return vPortao != nullptr; }

   private:
    friend class TPortaoConfirmacao;
    explicit TEntrada(TPortaoConfirmacao* pPortao) : vPortao(pPortao) {}
    TPortaoConfirmacao* vPortao;
  };

  static TPortaoConfirmacao& get();

  TEntrada Entra();
  bool Fechado() const;
  // Waits at most pEspera for the passes inside (a commit on a lost server may not return soon);
  // afterwards no pass commits. False when the wait ran out.
  bool Fecha(std::chrono::milliseconds pEspera);
  // Passes commit again (a stop that was called off).
  void Reabre();

  // A stop after the pair being worked: passes commit that pair as usual but start no other
  // (nor the purge). For a drain asked to stop by a signal.
  void PedeParada();
  bool ParadaPedida() const;

 private:
  TPortaoConfirmacao() = default;
  void Sai();

  mutable std::mutex vTrava;
  std::condition_variable vSaiu;
  int vDentro = 0;        // guarded by vTrava
  bool vFechado = false;  // guarded by vTrava
  bool vParada = false;   // guarded by vTrava
};

}  // namespace quenarde
