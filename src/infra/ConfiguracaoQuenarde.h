#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenarde {

class TMemIniFile;

// Settings of this program beyond the store database, in section [QUENARDE] of caminho.ini.
// A missing (or empty) key gives the default; a value that is not valid gives the default too
// and leaves a warning in Avisos().
//
//   DIAS_LOG=N            log files older than N days are deleted once a day (0: keep all)
//   PASSAGENS_SEGUIDAS=0|1 1: a pass that took a full batch is followed at once by another
//   LIMITE_POR_PAR=N      rows of one pair taken per pass (1 or more)
//   LIMITE_SCRIPT_KB=N    a script file larger than N KiB fails its row unread
//   CRIAR_INDICES_FILA=0|1 1: the indexes of FILAINTEGOFFLINE that keep the counts and the
//                         passes from reading the whole table are created at start when missing
//
// Immutable after construction (const reads are thread-safe).
class TConfiguracaoQuenarde {
 public:
  static constexpr int PadraoDiasLog = 0;
  static constexpr bool PadraoPassagensSeguidas = true;
  static constexpr int PadraoLimitePorPar = 50;
  static constexpr int PadraoLimiteScriptKB = 4096;
  static constexpr bool PadraoCriarIndicesFila = true;

  explicit TConfiguracaoQuenarde(const TMemIniFile& pIni);

  // The process-wide settings, read from caminho.ini beside the executable on the first call
  // (thread-safe); that call logs each warning at level Alerta.
  static const TConfiguracaoQuenarde& get();

  static const char* ClassName() { return "TConfiguracaoQuenarde"; }

  int DiasLog() const { return vDiasLog; }
  bool PassagensSeguidas() const { return vPassagensSeguidas; }
  int LimitePorPar() const { return vLimitePorPar; }
  std::uintmax_t LimiteScriptBytes() const { return std::uintmax_t{1024} * vLimiteScriptKB; }
  bool CriarIndicesFila() const { return vCriarIndicesFila; }
  const std::vector<std::string>& Avisos() const { return vAvisos; }

 private:
  int LeInteiro(const TMemIniFile& pIni, const char* pChave, int pMinimo, int pMaximo, int pPadrao);

  std::vector<std::string> vAvisos;
  int vDiasLog;
  bool vPassagensSeguidas;
  int vLimitePorPar;
  int vLimiteScriptKB;
  bool vCriarIndicesFila;
};

}  // namespace quenarde
