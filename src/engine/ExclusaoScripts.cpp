/*
 * Deletes files on one worker thread that drains a shared list under vTrava: Exclui appends and
 * wakes it, Aguarda waits until the list is empty and no batch is in flight, and the destructor
 * sets vEncerrando and joins.
 */
#include <quenarde/engine/ExclusaoScripts.h>

#include <utility>

#include <quenarde/engine/VarreduraScripts.h>

namespace quenarde {

// vThread is declared last, so the mutex, condition and list exist before Trabalha runs.
TExclusaoScripts::TExclusaoScripts() : vThread([this] { Trabalha(); }) {}

TExclusaoScripts::~TExclusaoScripts() {
  {
    const std::lock_guard vGuarda(vTrava);
    vEncerrando = true;
  }
  vMudou.notify_all();
  vThread.join();
}

void TExclusaoScripts::Exclui(std::vector<std::string> pArquivos) {
  if (pArquivos.empty()) return;
  {
    const std::lock_guard vGuarda(vTrava);
    vFila.insert(vFila.end(), std::make_move_iterator(pArquivos.begin()),
                 std::make_move_iterator(pArquivos.end()));
  }
  vMudou.notify_all();
}

void TExclusaoScripts::Aguarda() {
  std::unique_lock vGuarda(vTrava);
  vMudou.wait(vGuarda, [&] { return vFila.empty() && !vOcupado; });
}

void TExclusaoScripts::Trabalha() {
  std::unique_lock vGuarda(vTrava);
  for (;;) {
    vMudou.wait(vGuarda, [&] { return !vFila.empty() || vEncerrando; });
    // The thread returns only with an empty list, so files queued before the destructor are still
    // deleted.
    if (vFila.empty()) return;  // closing, and nothing is left
    const std::vector<std::string> vLote = std::exchange(vFila, {});
    vOcupado = true;
    // The lock is released while deleting so Exclui is not held up by the file system; vOcupado
    // keeps Aguarda waiting for this batch.
    vGuarda.unlock();
    for (const std::string& vArquivo : vLote) ApagaScriptIntegrado(vArquivo);
    vGuarda.lock();
    vOcupado = false;
    vMudou.notify_all();  // for Aguarda
  }
}

}  // namespace quenarde
