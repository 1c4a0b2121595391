/*
 * Deletes the dated log files of one prefix that are older than pDias days, returning the deleted
 * names. A file is chosen by the eight digits in its name compared with today minus pDias. It is
 * kept anyway if its modification time is within pDias times 24 hours of the newest matching log.
 * Errors while listing or removing skip the entry silently.
 */
#include <quenarde/infra/RetencaoLog.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quenarde {

namespace {

// Accepts only "Log" plus the prefix, eight digits and ".txt", and returns "" for any other name.
// The digits are not checked to be a real date.
std::string DiaDoNome(const std::string& pNome, const std::string& pPrefixo) {
  const std::string vInicio = "Log" + pPrefixo;
  const std::string vFim = ".txt";
  if (pNome.size() != vInicio.size() + 8 + vFim.size()) return "";
  if (pNome.compare(0, vInicio.size(), vInicio) != 0) return "";
  if (pNome.compare(pNome.size() - vFim.size(), vFim.size(), vFim) != 0) return "";
  const std::string vDia = pNome.substr(vInicio.size(), 8);
  for (const char c : vDia) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return "";
  }
  return vDia;
}

std::string FormataDia(TDateTime pDia) {
  int a = 0, m = 0, d = 0;
  DecodeDate(pDia, a, m, d);
  char vTexto[16];
  // Zero-padded widths make text order match date order.
  std::snprintf(vTexto, sizeof vTexto, "%04d%02d%02d", a, m, d);
  return vTexto;
}

}  // namespace

std::vector<std::string> ApagaLogsAntigos(const std::string& pPasta, const std::string& pPrefixo,
                                          int pDias, TDateTime pHoje) {
  namespace fs = std::filesystem;
  std::vector<std::string> vApagados;
  // Zero or a negative count keeps every file, as DIAS_LOG=0 asks.
  if (pDias <= 0) return vApagados;
  // yyyymmdd compares as text in date order.
  const std::string vLimite = FormataDia(IncDay(DateOf(pHoje), -pDias));
  struct TCandidato {
    fs::path Caminho;
    fs::file_time_type Modificado;
  };
  std::vector<TCandidato> vCandidatos;
  // Every matching file raises this, not just the candidates, so the newest log today anchors the
  // comparison.
  fs::file_time_type vMaisNovo = fs::file_time_type::min();
  std::error_code vErro;
  for (fs::directory_iterator vItem(pPasta, vErro), vFim; !vErro && vItem != vFim;
       vItem.increment(vErro)) {
    const std::string vDia = DiaDoNome(vItem->path().filename().string(), pPrefixo);
    std::error_code vErroItem;
    if (vDia.empty() || !vItem->is_regular_file(vErroItem)) continue;
    const fs::file_time_type vModificado = vItem->last_write_time(vErroItem);
    if (vErroItem) continue;
    vMaisNovo = std::max(vMaisNovo, vModificado);
    // Strict comparison: a file dated exactly on the limit stays.
    if (vDia < vLimite) vCandidatos.push_back({vItem->path(), vModificado});
  }
  // By the files' own clock too: the newest log was written just now, so a file written within
  // the period before it stays, whatever the process's clock says (it may have jumped ahead).
  const auto vPrazo = std::chrono::hours(24) * pDias;
  for (const TCandidato& vCandidato : vCandidatos) {
    // Example with pDias 7: a candidate written 5 days before the newest log stays, and one
    // written 8 days before is removed. Exactly 7 days stays.
    if (vMaisNovo - vCandidato.Modificado <= vPrazo) continue;
    std::error_code vErroRemocao;
    // A false result, whether the file is already gone or removal failed, leaves the name out of
    // the returned list.
    if (fs::remove(vCandidato.Caminho, vErroRemocao)) {
      vApagados.push_back(vCandidato.Caminho.filename().string());
    }
  }
  return vApagados;
}

}  // namespace quenarde
