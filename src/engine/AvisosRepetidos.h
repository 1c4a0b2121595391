#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include <quenarde/infra/Tipos.h>

namespace quenarde {

// Log lines of a condition that may repeat pass after pass (a pair that stays stuck, a fault of
// the machine that lasts): the first occurrence of a key is written at once, later ones within
// Intervalo are only counted, and the first one after it is written with that count. So a
// condition that lasts leaves about one line per key per minute, whatever the pace of the passes.
// Thread-safe; one per process.
class TAvisosRepetidos {
 public:
  static constexpr std::chrono::seconds Intervalo{60};

  static TAvisosRepetidos& get();

  // Writes pTexto at pTipo with pFonte as the source, or counts it (see above). Returns whether
  // it was written.
  bool Registra(const std::string& pChave, TTipoLog pTipo, const char* pFonte,
                const std::string& pTexto);
  // For callers that write the line themselves: whether an occurrence of pChave is to be written
  // now (counted otherwise), and how many were counted since the last one written.
  bool Deve(const std::string& pChave, int& pOmitidos);
  // The condition of pChave is over: its next occurrence is written at once. Returns whether it
  // had been registered.
  bool Encerra(const std::string& pChave);
  // Every key forgotten (a new database, a test).
  void Limpa();

 private:
  struct TEstado {
    std::chrono::steady_clock::time_point Escrito;
    int Omitidos = 0;
  };

  TAvisosRepetidos() = default;

  std::mutex vTrava;
  std::map<std::string, TEstado> vEstados;  // guarded by vTrava
};

}  // namespace quenarde
