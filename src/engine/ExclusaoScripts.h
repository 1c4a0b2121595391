#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenarde {

// Deletes the script files of committed rows on a thread of its own, so that the file system's
// time leaves the worker's path while a backlog drains. Files go in the order given, shortly after
// Exclui; the destructor deletes what is still queued before it returns, so an orderly stop leaves
// no file of an integrated row behind. A file already gone is no fault; one that cannot be deleted
// is reported and left to the sweep (ApagaScriptIntegrado).
class TExclusaoScripts {
 public:
  TExclusaoScripts();
  ~TExclusaoScripts();
  TExclusaoScripts(const TExclusaoScripts&) = delete;
  TExclusaoScripts& operator=(const TExclusaoScripts&) = delete;

  void Exclui(std::vector<std::string> pArquivos);
  // Returns once every file handed over so far is deleted.
  void Aguarda();

 private:
  void Trabalha();

  std::mutex vTrava;
  std::condition_variable vMudou;
  std::vector<std::string> vFila;  // guarded by vTrava
  bool vOcupado = false;           // the thread is deleting a batch taken from vFila
  bool vEncerrando = false;
  std::thread vThread;
};

}  // namespace quenarde
