#include "engine/PortaoConfirmacao.h"

namespace quenarde {

TPortaoConfirmacao& TPortaoConfirmacao::get() {
  static TPortaoConfirmacao vPortao;
  return vPortao;
}

std::unique_lock<std::timed_mutex> TPortaoConfirmacao::Entra() {
  std::unique_lock<std::timed_mutex> vDentro(vTrava);
  if (vFechado.load()) vDentro.unlock();
  return vDentro;
}

bool TPortaoConfirmacao::Fecha(std::chrono::milliseconds pEspera) {
  std::unique_lock<std::timed_mutex> vAguardou(vTrava, pEspera);
  vFechado.store(true);
  return vAguardou.owns_lock();
}

}  // namespace quenarde
