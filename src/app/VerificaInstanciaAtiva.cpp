#include "app/VerificaInstanciaAtiva.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quenarde {

namespace {

namespace fs = std::filesystem;

// TASK_COMM_LEN - 1: what the kernel keeps of a program name in "comm".
constexpr std::size_t TamanhoComm = 15;

std::string Maiusculas(std::string pTexto) {
  std::transform(pTexto.begin(), pTexto.end(), pTexto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return pTexto;
}

bool EhNumero(const std::string& pTexto) {
  return !pTexto.empty() &&
         std::all_of(pTexto.begin(), pTexto.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string LeLinha(const fs::path& pArquivo) {
  std::ifstream vArquivo(pArquivo);
  std::string vLinha;
  std::getline(vArquivo, vLinha);
  return vLinha;
}

// The state letter follows the last ')' of "stat" (the command inside the parentheses may hold
// blanks and parentheses itself).
bool EhZumbi(const fs::path& pProcesso) {
  const std::string vStat = LeLinha(pProcesso / "stat");
  const std::size_t vFecha = vStat.rfind(')');
  return vFecha != std::string::npos && vFecha + 2 < vStat.size() && vStat[vFecha + 2] == 'Z';
}

bool MesmoNome(const fs::path& pProcesso, const std::string& pNomeMaiusculo) {
  std::error_code vErro;
  std::string vExe = fs::read_symlink(pProcesso / "exe", vErro).string();
  if (!vErro) {
    const std::string vApagado = " (deleted)";
    if (vExe.size() > vApagado.size() && vExe.ends_with(vApagado)) {
      vExe.resize(vExe.size() - vApagado.size());
    }
    return Maiusculas(fs::path(vExe).filename().string()) == pNomeMaiusculo;
  }
  const std::string vComm = LeLinha(pProcesso / "comm");
  return !vComm.empty() && Maiusculas(vComm) == pNomeMaiusculo.substr(0, TamanhoComm);
}

std::string NomeProprio() {
  std::error_code vErro;
  const fs::path vExe = fs::read_symlink("/proc/self/exe", vErro);
  return vErro ? std::string() : vExe.filename().string();
}

}  // namespace

int ContaProcessosComNome(const std::string& pNome, const std::string& pProcDir, int pLimite) {
  const std::string vNome = Maiusculas(pNome);
  int vContador = 0;
  std::error_code vErro;
  for (fs::directory_iterator vItem(pProcDir, vErro), vFim; !vErro && vItem != vFim;
       vItem.increment(vErro)) {
    const fs::path& vProcesso = vItem->path();
    if (!EhNumero(vProcesso.filename().string())) continue;
    if (!MesmoNome(vProcesso, vNome) || EhZumbi(vProcesso)) continue;
    if (++vContador >= pLimite) break;
  }
  return vContador;
}

bool VerificaInstanciaAtiva() {
  try {
    const std::string vNome = NomeProprio();
    if (vNome.empty()) return false;
    return ContaProcessosComNome(vNome, "/proc", 2) > 1;
  } catch (...) {
    return false;
  }
}

}  // namespace quenarde
