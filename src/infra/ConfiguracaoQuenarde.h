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
//   ESPERA_CONEXAO_S=N    seconds an attach waits for a server that does not answer
//   ESPERA_COMANDO_S=N    seconds one call to the database (a statement, a fetch, a commit, a wait
//                         for a lock) may last before it is cancelled; 0: no bound
//   LEITURA_ANTECIPADA_KB=N bytes of script files (by size on disk, in KiB) read ahead of the
//                         rows being executed at most, half for the pair's batch and half for
//                         its next one (a single larger script is still read, alone)
//   TENTATIVAS_POR_REGISTRO=N passes a row may end (a fault of the machine raised by its own
//                         statement, a wait cut by ESPERA_COMANDO_S) before it runs alone and,
//                         failing the same way while the database works, is failed
//   ESPERA_MINIMA_FALHA_MIN=N minutes since a row's first cut wait before it may be failed for
//                         waiting (a sale held open for a few minutes never fails a row)
//
// Immutable after construction (const reads are thread-safe).
class TConfiguracaoQuenarde {
 public:
  static constexpr int PadraoDiasLog = 0;
  static constexpr bool PadraoPassagensSeguidas = true;
  static constexpr int PadraoLimitePorPar = 50;
  static constexpr int PadraoLimiteScriptKB = 4096;
  static constexpr bool PadraoCriarIndicesFila = true;
  static constexpr int PadraoEsperaConexaoS = 15;
  static constexpr int PadraoEsperaComandoS = 60;
  static constexpr int PadraoLeituraAntecipadaKB = 16384;
  static constexpr int PadraoTentativasPorRegistro = 3;
  static constexpr int PadraoEsperaMinimaFalhaMin = 10;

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
  int EsperaConexaoS() const { return vEsperaConexaoS; }
  int EsperaComandoS() const { return vEsperaComandoS; }
  std::uintmax_t LeituraAntecipadaBytes() const {
    return std::uintmax_t{1024} * vLeituraAntecipadaKB;
  }
  int TentativasPorRegistro() const { return vTentativasPorRegistro; }
  int EsperaMinimaFalhaMin() const { return vEsperaMinimaFalhaMin; }
  const std::vector<std::string>& Avisos() const { return vAvisos; }

 private:
  int LeInteiro(const TMemIniFile& pIni, const char* pChave, int pMinimo, int pMaximo, int pPadrao);

  std::vector<std::string> vAvisos;
  int vDiasLog;
  bool vPassagensSeguidas;
  int vLimitePorPar;
  int vLimiteScriptKB;
  bool vCriarIndicesFila;
  int vEsperaConexaoS;
  int vEsperaComandoS;
  int vLeituraAntecipadaKB;
  int vTentativasPorRegistro;
  int vEsperaMinimaFalhaMin;
};

}  // namespace quenarde
