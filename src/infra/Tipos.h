#pragma once

#include <string>

namespace quenarde {

// Levels of the log file, in ordinal order.
enum class TTipoLog : int { Debug = 0, Info = 1, Alerta = 2, Erro = 3 };

// Process-wide version text carried by every log line. Set once at start-up,
// before anything is logged; empty until then. Thread-safe.
std::string VersaoPrograma();
void SetVersaoPrograma(const std::string& pVersao);

}  // namespace quenarde
