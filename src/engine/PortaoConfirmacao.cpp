/*
 * A process-wide gate: Entra counts a pass in unless the gate is closed, the TEntrada's
 * destruction calls Sai, and Fecha closes first and then waits for the count to reach zero, so no
 * new pass enters during the wait.
 */
#include <quenarde/engine/PortaoConfirmacao.h>

namespace quenarde {

TPortaoConfirmacao& TPortaoConfirmacao::get() {
  static TPortaoConfirmacao vPortao;
  return vPortao;
}

TPortaoConfirmacao::TEntrada TPortaoConfirmacao::Entra() {
  const std::lock_guard<std::mutex> vGuarda(vTrava);
  if (vFechado) return TEntrada(nullptr);
  ++vDentro;
  return TEntrada(this);
}

void TPortaoConfirmacao::Sai() {
  {
    const std::lock_guard<std::mutex> vGuarda(vTrava);
    --vDentro;
  }
  vSaiu.notify_all();
}

bool TPortaoConfirmacao::Fechado() const {
  const std::lock_guard<std::mutex> vGuarda(vTrava);
  return vFechado;
}

bool TPortaoConfirmacao::Fecha(std::chrono::milliseconds pEspera) {
  std::unique_lock<std::mutex> vGuarda(vTrava);
  vFechado = true;
  // The gate stays closed when the wait runs out; only Reabre opens it, and it clears a requested
  // stop too.
  return vSaiu.wait_for(vGuarda, pEspera, [this] { return vDentro == 0; });
}

void TPortaoConfirmacao::Reabre() {
  const std::lock_guard<std::mutex> vGuarda(vTrava);
  vFechado = false;
  vParada = false;
}

void TPortaoConfirmacao::PedeParada() {
  const std::lock_guard<std::mutex> vGuarda(vTrava);
  vParada = true;
}

bool TPortaoConfirmacao::ParadaPedida() const {
  const std::lock_guard<std::mutex> vGuarda(vTrava);
  return vParada || vFechado;
}

}  // namespace quenarde
