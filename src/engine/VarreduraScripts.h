#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quenarde {

class TConnection;

// Deletes the script file of an integrated row (pCaminho). A file already gone is no fault. A
// deletion that fails (an immutable file, no permission) is logged as an Alerta with the path and
// the reason, once per file while it keeps failing, and left for the sweep (below) to try again.
// Returns whether the file is gone. Thread-safe.
bool ApagaScriptIntegrado(const std::string& pCaminho);

// One sweep of the queue folder pPasta (ending in a separator; a folder that does not exist is
// left alone, never created): deletes the scripts "<ID>.json" whose row exists in
// FILAINTEGOFFLINE with STATUS 1 (integrated). A file whose row cannot be seen (a producer may
// write it before committing its row), or whose row is pending, failed or synchronised, is kept.
// Returns the number deleted; raises what the database raises.
int VarreScriptsIntegrados(TConnection& pConexao, const std::string& pPasta);

// The sweeps of a running program, on a thread of their own and an attachment opened per sweep:
// one at Inicia, then one every Intervalo, so that no script of an integrated row stays behind
// (a deletion that failed, a crash between a commit and its deletions, a commit whose
// acknowledgement was lost). Thread-safe; one per process.
class TVarreduraScripts {
 public:
  static constexpr std::chrono::minutes Intervalo{10};

  static TVarreduraScripts& get();
  ~TVarreduraScripts();
  TVarreduraScripts(const TVarreduraScripts&) = delete;
  TVarreduraScripts& operator=(const TVarreduraScripts&) = delete;

  // Starts the sweeps of the folder FILA/ beside the executable (once; later calls do nothing).
  void Inicia();
  // No sweep starts afterwards; waits at most pEspera for one in progress (an attachment to a
  // server that does not answer may not return soon). False when that one still runs: the
  // database engine must not be shut down under it. For the stop.
  bool Para(std::chrono::milliseconds pEspera = std::chrono::seconds(5));

 private:
  TVarreduraScripts() = default;
  void Executa();

  std::mutex vTrava;
  std::condition_variable vMudou;
  bool vParar = false;     // guarded by vTrava
  bool vVarrendo = false;  // guarded by vTrava
  std::thread vThread;
};

}  // namespace quenarde
