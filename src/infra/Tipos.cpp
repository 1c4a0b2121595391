/*
 * Keeps the process-wide version text behind a mutex. Both live in function-local statics, so they
 * exist on first use whatever the order of static initialisation.
 */
#include <quenarde/infra/Tipos.h>

#include <mutex>

namespace quenarde {

namespace {

std::mutex& TravaVersao() {
  static std::mutex vTrava;
  return vTrava;
}

std::string& Versao() {
  static std::string vVersao;
  return vVersao;
}

}  // namespace

std::string VersaoPrograma() {
  const std::lock_guard vGuarda(TravaVersao());
  return Versao();
}

void SetVersaoPrograma(const std::string& pVersao) {
  const std::lock_guard vGuarda(TravaVersao());
  Versao() = pVersao;
}

}  // namespace quenarde
