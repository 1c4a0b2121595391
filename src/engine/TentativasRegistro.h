#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quenarde {

// How many passes each queue row has ended by itself — a fault of the machine raised while its own
// statement ran, or a wait of its statement cut by the call bound — across the passes of this
// process. Past the bound (TENTATIVAS_POR_REGISTRO) the row runs alone and, failing the same way
// while the database otherwise works, is failed: one row never holds its pair, nor the store, for
// ever. A row applied at last is forgotten. Thread-safe; one per process.
class TTentativasRegistro {
 public:
  using TRelogio = std::chrono::steady_clock;

  struct TTentativa {
    int Vezes = 0;
    std::string UltimoErro;
    // The first of its waits cut by the bound, if any: a lock held for a few minutes fails no row.
    std::optional<TRelogio::time_point> PrimeiraEspera;
  };

  static TTentativasRegistro& get();

  // One more try of row pId, ended by pErro (pEspera: a wait cut by the bound); the count so far.
  int Conta(int pId, const std::string& pErro, bool pEspera);
  TTentativa Tentativa(int pId) const;
  // Whether any row is counted (a look that costs no lock, for every batch).
  bool Algum() const { return vAlgum.load(std::memory_order_relaxed); }
  void Esquece(int pId);
  void EsqueceTodos();

 private:
  TTentativasRegistro() = default;

  mutable std::mutex vTrava;
  std::map<int, TTentativa> vRegistros;  // guarded by vTrava
  std::atomic<bool> vAlgum{false};
};

}  // namespace quenarde
