/*
 * Finds script files in the queue folder whose names are row IDs, asks the database for those
 * rows' statuses and deletes the files of integrated rows. A background thread repeats that sweep
 * on a new connection, once at start and then after each Intervalo. Deletions that fail are kept
 * in a process-wide set, so each failing path is alerted only once until its file is gone. Para
 * and Executa share vParar and vVarrendo under vTrava, and vMudou wakes whichever of them is
 * waiting.
 */
#include <quenarde/engine/VarreduraScripts.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include <quenarde/db/Connection.h>
#include <quenarde/engine/AvisosRepetidos.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {

namespace {

constexpr const char* FonteVarredura = "TVarreduraScripts";

// Files whose deletion failed and was reported: each is reported once while it keeps failing.
class TNaoApagados {
 public:
  // True only when the path was not already in the set, that is, on the first failure since it was
  // last forgotten; that is the caller's cue to log.
  bool Reporta(const std::string& pCaminho) {
    const std::lock_guard vGuarda(vTrava);
    return vCaminhos.insert(pCaminho).second;
  }
  // Called once a file is gone, so a later failure on the same path is reported again.
  void Esquece(const std::string& pCaminho) {
    const std::lock_guard vGuarda(vTrava);
    vCaminhos.erase(pCaminho);
  }

 private:
  std::mutex vTrava;
  std::set<std::string> vCaminhos;  // guarded by vTrava
};

// Function-local static, built on first use and shared by the sweep thread and every caller of
// ApagaScriptIntegrado.
TNaoApagados& NaoApagados() {
  static TNaoApagados vNaoApagados;
  return vNaoApagados;
}

// The ID of a script file's name ("-12.json" too), or false for any other name.
bool IdDoNome(const std::string& pNome, int& pId) {
  constexpr std::string_view Extensao = ".json";
  // A bare ".json" has no number; the size check rejects it before substr could leave an empty
  // string and vNumero[0] read nothing.
  if (pNome.size() <= Extensao.size() || !pNome.ends_with(Extensao)) return false;
  const std::string vNumero = pNome.substr(0, pNome.size() - Extensao.size());
  std::size_t vLido = 0;
  try {
    const long long vValor = std::stoll(vNumero, &vLido);
    // stoll skips leading blanks, accepts a '+' and stops at trailing junk; the checks here reject
    // " 7", "+7" and "7a".
    if (vLido != vNumero.size() || vNumero[0] == '+' || vNumero[0] == ' ') return false;
    // Range check before the cast, so "3000000000.json" is rejected rather than wrapped into some
    // other ID.
    if (vValor < INT32_MIN || vValor > INT32_MAX) return false;
    pId = static_cast<int>(vValor);
    return std::to_string(pId) == vNumero;  // "007.json" is no script of row 7
  } catch (const std::exception&) {
    // stoll throws invalid_argument for text such as "abc" and out_of_range beyond long long.
    return false;
  }
}

}  // namespace

bool ApagaScriptIntegrado(const std::string& pCaminho) {
  // ENOENT counts as success because the file is already gone.
  if (::unlink(pCaminho.c_str()) == 0 || errno == ENOENT) {
    NaoApagados().Esquece(pCaminho);
    return true;
  }
  // errno is read here, right after unlink, before any other call can overwrite it.
  const std::string vMotivo = std::strerror(errno);
  if (NaoApagados().Reporta(pCaminho)) {
    LogArquivo().Alerta(FonteVarredura, "Não foi possível apagar o script " + pCaminho +
                                            " do registro integrado: " + vMotivo +
                                            ". Será tentado de novo na próxima varredura.");
  }
  return false;
}

int VarreScriptsIntegrados(TConnection& pConexao, const std::string& pPasta) {
  namespace fs = std::filesystem;
  std::vector<int> vIds;
  std::error_code vErro;
  // The error_code overloads end the loop on the first error instead of throwing; a pPasta that
  // does not exist yields no entries and so 0.
  for (fs::directory_iterator vItem(pPasta, vErro), vFim; !vErro && vItem != vFim;
       vItem.increment(vErro)) {
    int vId = 0;
    std::error_code vErroTipo;
    // The error from is_directory is ignored: an entry whose type cannot be read is judged by its
    // name alone.
    if (vItem->is_directory(vErroTipo) || !IdDoNome(vItem->path().filename().string(), vId)) {
      continue;
    }
    vIds.push_back(vId);
  }
  // No candidate file means no database round trip.
  if (vIds.empty()) return 0;
  TFilaintegofflineDAO vDAO(pConexao);
  int vApagados = 0;
  for (const auto& [vId, vStatus] : vDAO.StatusDosIds(vIds)) {
    // Only status sfIntegrado deletes. The path is rebuilt from the ID, which names the same file
    // because IdDoNome accepts only the canonical spelling.
    if (vStatus == sfIntegrado && ApagaScriptIntegrado(pPasta + std::to_string(vId) + ".json")) {
      ++vApagados;
    }
  }
  return vApagados;
}

TVarreduraScripts& TVarreduraScripts::get() {
  static TVarreduraScripts vVarredura;
  return vVarredura;
}

// Stops with the default wait, so a sweep still stuck at exit is detached rather than waited on
// forever.
TVarreduraScripts::~TVarreduraScripts() { Para(); }

void TVarreduraScripts::Inicia() {
  const std::lock_guard vGuarda(vTrava);
  // Once started, or after Para, this does nothing: a stopped sweeper is never restarted.
  if (vThread.joinable() || vParar) return;
  vThread = std::thread([this] { Executa(); });
}

bool TVarreduraScripts::Para(std::chrono::milliseconds pEspera) {
  std::unique_lock vGuarda(vTrava);
  vParar = true;
  vMudou.notify_all();
  // Waits only for a sweep in progress. When vVarrendo is false, Executa is idle in its wait and
  // sees vParar at its next check.
  if (!vMudou.wait_for(vGuarda, pEspera, [this] { return !vVarrendo; })) {
    vThread.detach();  // the process ends without it
    return false;
  }
  vGuarda.unlock();
  // Joined outside the lock, since Executa needs vTrava to leave its wait.
  if (vThread.joinable()) vThread.join();
  return true;
}

void TVarreduraScripts::Executa() {
  const std::string vPasta = ExeDir() + "FILA/";
  std::unique_lock vGuarda(vTrava);
  while (!vParar) {
    // Set before unlocking, so Para counts the sweep as in progress even while the connection is
    // still being opened.
    vVarrendo = true;
    vGuarda.unlock();
    try {
      TConnection vConexao;
      AbreConexao(vConexao);
      const int vApagados = VarreScriptsIntegrados(vConexao, vPasta);
      vConexao.Close();
      if (vApagados > 0) {
        LogArquivo().Info(FonteVarredura, "Varredura da fila: " + std::to_string(vApagados) +
                                              " script(s) de registros já integrados apagado(s).");
      }
    } catch (const std::exception& E) {
      // A failed sweep is reported and the loop goes on; the next try comes after Intervalo.
      TAvisosRepetidos::get().Registra("varredura", TTipoLog::Alerta, FonteVarredura,
                                       std::string("Varredura da fila não feita: ") + E.what());
    }
    vGuarda.lock();
    vVarrendo = false;
    vMudou.notify_all();  // for Para
    // The predicate returns at once if Para already set vParar and absorbs spurious wakeups;
    // otherwise the wait lasts Intervalo.
    vMudou.wait_for(vGuarda, Intervalo, [this] { return vParar; });
  }
}

}  // namespace quenarde
