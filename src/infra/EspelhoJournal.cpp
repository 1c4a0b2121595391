/*
 * Mirrors Alerta and Erro lines to a file descriptor, throttling repeats. A map keyed by level,
 * source and text holds when each line was last written and how many copies were dropped since.
 * Escreve decides under the lock whether to write, then formats and writes outside it.
 * EsqueceAntigas trims the map only when a new key arrives while it holds LembradasNoMaximo
 * entries or more.
 */
#include <quenarde/infra/EspelhoJournal.h>

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quenarde {

namespace {

// Distinct texts remembered before the ones older than the interval are forgotten.
constexpr std::size_t LembradasNoMaximo = 256;

// A short write is continued and EINTR retried; any other error, or a write of zero bytes, drops
// the rest.
void EscreveTudo(int pDescritor, std::string_view pBytes) {
  while (!pBytes.empty()) {
    const ssize_t vEscritos = ::write(pDescritor, pBytes.data(), pBytes.size());
    if (vEscritos < 0 && errno == EINTR) continue;
    if (vEscritos <= 0) return;
    pBytes.remove_prefix(static_cast<std::size_t>(vEscritos));
  }
}

// "\r\n" counts as one break, so "a\r\nb" becomes "a b", not "a  b".
std::string UmaLinha(const std::string& pTexto) {
  std::string vLinha;
  vLinha.reserve(pTexto.size());
  for (std::size_t i = 0; i < pTexto.size(); ++i) {
    if (pTexto[i] == '\r' || pTexto[i] == '\n') {
      if (pTexto[i] == '\r' && i + 1 < pTexto.size() && pTexto[i + 1] == '\n') ++i;
      vLinha += ' ';
    } else {
      vLinha += pTexto[i];
    }
  }
  return vLinha;
}

}  // namespace

TEspelhoJournal::TEspelhoJournal(int pDescritor, bool pPrioridade, std::chrono::seconds pIntervalo)
    : vDescritor(pDescritor), vPrioridade(pPrioridade), vIntervalo(pIntervalo) {}

void TEspelhoJournal::Escreve(TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto,
                              TRelogio::time_point pAgora) {
  const bool vErro = pTipo == TTipoLog::Erro;
  // The '\0' keeps source "ab" with text "c" apart from "a" with "bc". Every level other than Erro
  // is keyed as "A".
  const std::string vChave = std::string(vErro ? "E" : "A") + pFonte + '\0' + pTexto;
  long long vOmitidas = 0;
  {
    const std::lock_guard vGuarda(vTrava);
    const auto vItem = vVistas.find(vChave);
    // Inside the window the line is only counted, never written.
    if (vItem != vVistas.end() && pAgora - vItem->second.Escrita < vIntervalo) {
      ++vItem->second.Omitidas;
      return;
    }
    if (vItem != vVistas.end()) {
      vOmitidas = vItem->second.Omitidas;
      // The window restarts at this write, and the dropped count moves into this line.
      vItem->second = {pAgora, 0};
    } else {
      EsqueceAntigas(pAgora);
      vVistas.emplace(vChave, TVisto{pAgora, 0});
    }
  }
  std::string vLinha;
  if (vPrioridade) vLinha = vErro ? "<3>" : "<4>";
  vLinha += vErro ? "ERRO [" : "ALERTA [";
  vLinha += pFonte + "] " + UmaLinha(pTexto);
  if (vOmitidas > 0) {
    // Example: one dropped copy reads "mais 1 vez", three read "mais 3 vezes".
    vLinha += " (repetida mais " + std::to_string(vOmitidas) + " vez" +
              (vOmitidas > 1 ? "es" : "") + " desde a linha anterior igual)";
  }
  vLinha += '\n';
  EscreveTudo(vDescritor, vLinha);
}

void TEspelhoJournal::EsqueceAntigas(TRelogio::time_point pAgora) {
  // Below the cap nothing is removed. At or over it only entries whose window has passed go, so
  // the map can grow past the cap while all its entries are recent.
  if (vVistas.size() < LembradasNoMaximo) return;
  std::erase_if(vVistas,
                [&](const auto& pItem) { return pAgora - pItem.second.Escrita >= vIntervalo; });
}

}  // namespace quenarde
