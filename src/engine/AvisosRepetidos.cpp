/*
 * Limits repeated log messages per key. Deve remembers when each key was last written and counts
 * repeats suppressed within Intervalo. Registra writes a message once the interval has passed,
 * with that count appended. Every map access holds vTrava, so threads can share the one
 * process-wide instance; Encerra forgets one key and Limpa forgets all.
 */
#include <quenarde/engine/AvisosRepetidos.h>

#include <quenarde/infra/Util.LogArquivo.h>

namespace quenarde {

TAvisosRepetidos& TAvisosRepetidos::get() {
  static TAvisosRepetidos vAvisos;
  return vAvisos;
}

bool TAvisosRepetidos::Deve(const std::string& pChave, int& pOmitidos) {
  // The time comes from the steady clock, taken before locking, so changes to the wall clock do
  // not stretch or shorten the interval.
  const auto vAgora = std::chrono::steady_clock::now();
  pOmitidos = 0;
  const std::lock_guard vGuarda(vTrava);
  const auto vItem = vEstados.find(pChave);
  if (vItem != vEstados.end() && vAgora - vItem->second.Escrito < Intervalo) {
    ++vItem->second.Omitidos;
    return false;
  }
  // A key seen again after the interval reports its suppressed count and starts a fresh window; a
  // new key reports 0.
  if (vItem != vEstados.end()) pOmitidos = vItem->second.Omitidos;
  vEstados[pChave] = {vAgora, 0};
  return true;
}

bool TAvisosRepetidos::Registra(const std::string& pChave, TTipoLog pTipo, const char* pFonte,
                                const std::string& pTexto) {
  int vOmitidos = 0;
  if (!Deve(pChave, vOmitidos)) return false;
  std::string vTexto = pTexto;
  if (vOmitidos > 0) {
    vTexto += " (repetido " + std::to_string(vOmitidos) + " vez(es) no último minuto sem registro)";
  }
  switch (pTipo) {
    case TTipoLog::Debug:
      LogArquivo().Debug(pFonte, vTexto);
      break;
    case TTipoLog::Info:
      LogArquivo().Info(pFonte, vTexto);
      break;
    case TTipoLog::Alerta:
      LogArquivo().Alerta(pFonte, vTexto);
      break;
    // Any other type, Erro included, goes to the error log.
    default:
      LogArquivo().Erro(pFonte, vTexto);
  }
  return true;
}

bool TAvisosRepetidos::Encerra(const std::string& pChave) {
  const std::lock_guard vGuarda(vTrava);
  return vEstados.erase(pChave) > 0;
}

void TAvisosRepetidos::Limpa() {
  const std::lock_guard vGuarda(vTrava);
  vEstados.clear();
}

}  // namespace quenarde
