#include <quenarde/app/VerificaInstanciaAtiva.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <quenarde/platform/Paths.h>
#include <quenarde/platform/RegularFile.h>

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

// The effective uid of a process ("Uid:" of its status: real, effective, saved, file system).
std::optional<uid_t> DonoEfetivo(const fs::path& pProcesso) {
  std::ifstream vStatus(pProcesso / "status");
  for (std::string vLinha; std::getline(vStatus, vLinha);) {
    if (!vLinha.starts_with("Uid:")) continue;
    std::istringstream vCampos(vLinha.substr(4));
    unsigned long vReal = 0, vEfetivo = 0;
    if (vCampos >> vReal >> vEfetivo) return static_cast<uid_t>(vEfetivo);
    return std::nullopt;
  }
  return std::nullopt;
}

std::string NomeProprio() {
  std::error_code vErro;
  const fs::path vExe = fs::read_symlink("/proc/self/exe", vErro);
  return vErro ? std::string() : vExe.filename().string();
}

}  // namespace

int ContaProcessosComNome(const std::string& pNome, const std::string& pProcDir, int pLimite,
                          std::optional<uid_t> pDono) {
  const std::string vNome = Maiusculas(pNome);
  int vContador = 0;
  std::error_code vErro;
  for (fs::directory_iterator vItem(pProcDir, vErro), vFim; !vErro && vItem != vFim;
       vItem.increment(vErro)) {
    const fs::path& vProcesso = vItem->path();
    if (!EhNumero(vProcesso.filename().string())) continue;
    if (!MesmoNome(vProcesso, vNome) || EhZumbi(vProcesso)) continue;
    if (pDono && DonoEfetivo(vProcesso) != pDono) continue;
    if (++vContador >= pLimite) break;
  }
  return vContador;
}

std::string PastaDeExecucao() { return ServiceRuntimeDir(); }

namespace {
// The lock taken, kept open until the process ends, which releases it.
int vTravaMantida = -1;
}  // namespace

bool TravaDeExecucaoNossa() { return vTravaMantida >= 0; }

TTravaExecucao TravaPastaDeExecucao(const std::string& pPasta, const std::string& pNome) {
  // The folder as opened is the one checked: it cannot be swapped in between.
  const TFileDescriptor vDir(
      ::open(pPasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat vPasta {};
  if (vDir.Get() < 0 || ::fstat(vDir.Get(), &vPasta) != 0 ||
      (vPasta.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return TTravaExecucao::Indisponivel;
  }
  std::string vArquivo = pNome;
  std::transform(vArquivo.begin(), vArquivo.end(), vArquivo.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  vArquivo += ".lock";
  // Only the folder's owner creates the file (0600: no other account can open it, so none can
  // hold it); root, running the program by hand, opens the one the service made, and only when
  // it is a regular file: a FIFO or a link planted there must neither hold it up nor lead it
  // elsewhere.
  const int vFlags = vPasta.st_uid == ::geteuid() ? O_RDWR | O_CREAT : O_RDONLY;
  TRegularFileOpen vAberto;
  try {
    vAberto =
        OpenRegularFileAt(vDir.Get(), vArquivo, vFlags, std::numeric_limits<std::uintmax_t>::max());
  } catch (const EFileReadError&) {
    return TTravaExecucao::Indisponivel;
  }
  if (vAberto.Found.Result != TRegularFileRead::TResult::Read) return TTravaExecucao::Indisponivel;
  const int vTrava = vAberto.Fd.Release();
  if (::flock(vTrava, LOCK_EX | LOCK_NB) != 0) {
    const bool vDeOutro = errno == EWOULDBLOCK;
    ::close(vTrava);
    return vDeOutro ? TTravaExecucao::DeOutro : TTravaExecucao::Indisponivel;
  }
  if (vTravaMantida >= 0) ::close(vTravaMantida);
  vTravaMantida = vTrava;
  return TTravaExecucao::Nossa;
}

bool VerificaInstanciaAtiva() {
  try {
    const std::string vNome = NomeProprio();
    if (vNome.empty()) return false;
    switch (TravaPastaDeExecucao(PastaDeExecucao(), vNome)) {
      case TTravaExecucao::Nossa:
        return false;
      case TTravaExecucao::DeOutro:
        return true;
      case TTravaExecucao::Indisponivel:
        break;
    }
    return ContaProcessosComNome(vNome, "/proc", 2, ::geteuid()) > 1;
  } catch (...) {
    return false;
  }
}

}  // namespace quenarde
