/*
 * Keeps a per-row count of tries, the last error and the first cut wait in a map guarded by one
 * mutex, with an atomic flag mirroring whether that map is non-empty, so Esquece skips the lock
 * when nothing is counted.
 */
#include <quenarde/engine/TentativasRegistro.h>

namespace quenarde {

TTentativasRegistro& TTentativasRegistro::get() {
  static TTentativasRegistro vTentativas;
  return vTentativas;
}

int TTentativasRegistro::Conta(int pId, const std::string& pErro, bool pEspera) {
  const std::lock_guard vGuarda(vTrava);
  // operator[] creates a zeroed entry on a row's first try, so that call returns 1.
  TTentativa& vTentativa = vRegistros[pId];
  ++vTentativa.Vezes;
  vTentativa.UltimoErro = pErro;
  // Only the first cut wait sets the time; later ones keep it.
  if (pEspera && !vTentativa.PrimeiraEspera) vTentativa.PrimeiraEspera = TRelogio::now();
  vAlgum.store(true, std::memory_order_relaxed);
  return vTentativa.Vezes;
}

TTentativasRegistro::TTentativa TTentativasRegistro::Tentativa(int pId) const {
  const std::lock_guard vGuarda(vTrava);
  const auto vAchada = vRegistros.find(pId);
  // A row never counted yields Vezes 0 and no wait.
  return vAchada == vRegistros.end() ? TTentativa{} : vAchada->second;
}

void TTentativasRegistro::Esquece(int pId) {
  if (!Algum()) return;
  const std::lock_guard vGuarda(vTrava);
  vRegistros.erase(pId);
  vAlgum.store(!vRegistros.empty(), std::memory_order_relaxed);
}

void TTentativasRegistro::EsqueceTodos() {
  const std::lock_guard vGuarda(vTrava);
  vRegistros.clear();
  vAlgum.store(false, std::memory_order_relaxed);
}

}  // namespace quenarde
