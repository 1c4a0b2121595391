#pragma once

// Helpers of the app tests: an installation folder with caminho.ini pointing at a test database,
// and the program run as a real child process.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::test {

inline std::string LeArquivo(const std::string& pCaminho) {
  std::ifstream vArquivo(pCaminho, std::ios::binary);
  std::ostringstream vTexto;
  vTexto << vArquivo.rdbuf();
  return vTexto.str();
}

inline void GravaArquivo(const std::string& pCaminho, const std::string& pTexto) {
  std::ofstream vArquivo(pCaminho, std::ios::binary | std::ios::trunc);
  vArquivo << pTexto;
  if (!vArquivo) throw std::runtime_error("cannot write " + pCaminho);
}

// Polls pCondicao every 20 ms until it holds or pPrazo passes.
inline bool Aguarda(const std::function<bool()>& pCondicao, std::chrono::milliseconds pPrazo) {
  const auto vFim = std::chrono::steady_clock::now() + pPrazo;
  while (!pCondicao()) {
    if (std::chrono::steady_clock::now() >= vFim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// caminho.ini for the database of pParametros in pPasta (user and password enciphered, as an
// installation has them), with pQuenarde as the lines of its [QUENARDE] section.
inline void EscreveCaminhoIni(const std::string& pPasta, const TConnectionParams& pParametros,
                              const std::string& pQuenarde = "") {
  const TCriptografia& vCifra = TCriptografia::get();
  GravaArquivo(pPasta + "/caminho.ini",
               "[DATABASEESTOQUE]\r\nCAMINHO=" + pParametros.Database +
                   "\r\nUSUARIO=" + vCifra.encriptaString(pParametros.UserName, 20) +
                   "\r\nSENHA=" + vCifra.encriptaString(pParametros.Password, 20) + "\r\n" +
                   (pQuenarde.empty() ? "" : "[QUENARDE]\r\n" + pQuenarde));
}
inline void EscreveCaminhoIni(const std::string& pPasta, const TTempDatabase& pBanco,
                              const std::string& pQuenarde = "") {
  EscreveCaminhoIni(pPasta, pBanco.Params(), pQuenarde);
}

// Whether every thread of process pPid blocks SIGINT and SIGTERM (its SigBlk mask in /proc), so
// that no handler a library installed for them can run. False when the process has no threads
// left to read.
inline bool TodasAsThreadsBloqueiamSinaisDeFim(pid_t pPid, std::string& pDetalhe) {
  constexpr unsigned long long SinaisDeFim = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
  int vThreads = 0;
  std::error_code vErro;
  for (const auto& vTarefa :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pPid) + "/task", vErro)) {
    std::ifstream vStatus(vTarefa.path() / "status");
    std::string vLinha;
    while (std::getline(vStatus, vLinha)) {
      if (vLinha.rfind("SigBlk:", 0) != 0) continue;
      ++vThreads;
      const unsigned long long vMascara = std::stoull(vLinha.substr(7), nullptr, 16);
      if ((vMascara & SinaisDeFim) != SinaisDeFim) {
        pDetalhe = "thread " + vTarefa.path().filename().string() + ": " + vLinha;
        return false;
      }
    }
  }
  pDetalhe = std::to_string(vThreads) + " threads";
  return vThreads > 0;
}

// A folder holding a copy of the built program under pNome, with FILA/. Each test gives its copy
// its own name, so that the single-instance guard of one test never sees another test's copy.
class TInstalacaoPrograma {
 public:
  explicit TInstalacaoPrograma(const std::string& pNome) : vDir("quenarde-app"), vNome(pNome) {
    std::filesystem::copy_file(QUENARDE_BINARY_DIR "/src/quenarde", Executavel());
    std::filesystem::create_directory(vDir.File("FILA"));
  }
  const std::string& Pasta() const { return vDir.Path(); }
  std::string Executavel() const { return vDir.File(vNome); }
  std::string Arquivo(const std::string& pNome) const { return vDir.File(pNome); }
  void ApontaPara(const TTempDatabase& pBanco, const std::string& pQuenarde = "") const {
    EscreveCaminhoIni(Pasta(), pBanco, pQuenarde);
  }
  // caminho.ini naming a local database that does not exist: the headless program runs and
  // retries (a missing caminho.ini would end it at once).
  void ApontaParaBancoAusente() const {
    TConnectionParams vParametros;
    vParametros.Database = Arquivo("ausente.fdb");
    vParametros.UserName = "SYSDBA";
    EscreveCaminhoIni(Pasta(), vParametros);
    // Holds no secret: readable by the account a test runs the program as.
    std::filesystem::permissions(Arquivo("caminho.ini"), std::filesystem::perms(0644));
  }

  // Every log file of the folder, concatenated (empty when none exists).
  std::string Log() const {
    std::string vTexto;
    std::error_code vErro;
    for (const auto& vItem : std::filesystem::directory_iterator(vDir.File("log"), vErro)) {
      vTexto += LeArquivo(vItem.path().string());
    }
    return vTexto;
  }
  // The same as UTF-8 (the log files are in the ANSI code page).
  std::string LogTexto() const { return DecodeText(Log()); }
  bool TemLog() const {
    std::error_code vErro;
    return std::filesystem::exists(vDir.File("log"), vErro) &&
           !std::filesystem::is_empty(vDir.File("log"), vErro);
  }

 private:
  TTempDir vDir;
  std::string vNome;
};

// A child process; killed (SIGKILL) and reaped on destruction when still running.
// pAmbiente: variables to set (value) or to remove (nullopt) over this process's environment.
// pUsuario: the uid (and gid) the child runs as, from root only.
class TProcesso {
 public:
  TProcesso(const std::string& pExecutavel, const std::vector<std::string>& pArgumentos,
            const std::map<std::string, std::optional<std::string>>& pAmbiente,
            const std::string& pSaida, const std::string& pErro,
            std::optional<uid_t> pUsuario = std::nullopt) {
    std::vector<std::string> vArgv{pExecutavel};
    vArgv.insert(vArgv.end(), pArgumentos.begin(), pArgumentos.end());
    vPid = fork();
    if (vPid < 0) throw std::runtime_error("fork failed");
    if (vPid == 0) Filho(vArgv, pAmbiente, pSaida, pErro, pUsuario);
  }
  ~TProcesso() {
    if (!vCodigo) {
      kill(vPid, SIGKILL);
      Espera(std::chrono::seconds(10));
    }
  }
  TProcesso(const TProcesso&) = delete;
  TProcesso& operator=(const TProcesso&) = delete;

  pid_t Pid() const { return vPid; }
  void Sinal(int pSinal) const { kill(vPid, pSinal); }

  // Exit code, or 128 + signal number; nullopt when still running after pPrazo.
  std::optional<int> Espera(std::chrono::milliseconds pPrazo) {
    if (vCodigo) return vCodigo;
    Aguarda(
        [this] {
          int vEstado = 0;
          if (waitpid(vPid, &vEstado, WNOHANG) != vPid) return false;
          vCodigo = WIFEXITED(vEstado) ? WEXITSTATUS(vEstado) : 128 + WTERMSIG(vEstado);
          return true;
        },
        pPrazo);
    return vCodigo;
  }

 private:
  [[noreturn]] static void Filho(const std::vector<std::string>& pArgv,
                                 const std::map<std::string, std::optional<std::string>>& pAmbiente,
                                 const std::string& pSaida, const std::string& pErro,
                                 std::optional<uid_t> pUsuario) {
    for (const auto& [vNome, vValor] : pAmbiente) {
      if (vValor) {
        setenv(vNome.c_str(), vValor->c_str(), 1);
      } else {
        unsetenv(vNome.c_str());
      }
    }
    const int vSaida = open(pSaida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int vErro = open(pErro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(vSaida, STDOUT_FILENO);
    dup2(vErro, STDERR_FILENO);
    // The test process may hold signals blocked; the child starts clean.
    sigset_t vVazio;
    sigemptyset(&vVazio);
    sigprocmask(SIG_SETMASK, &vVazio, nullptr);
    if (pUsuario &&
        (setgroups(0, nullptr) != 0 || setresgid(*pUsuario, *pUsuario, *pUsuario) != 0 ||
         setresuid(*pUsuario, *pUsuario, *pUsuario) != 0)) {
      _exit(126);
    }
    std::vector<char*> vArgv;
    for (const std::string& vArg : pArgv) vArgv.push_back(const_cast<char*>(vArg.c_str()));
    vArgv.push_back(nullptr);
    execv(vArgv[0], vArgv.data());
    _exit(127);
  }

  pid_t vPid = -1;
  std::optional<int> vCodigo;
};

// An Xvfb of the test's own. -displayfd lets it pick a free display and tells the number once it
// accepts clients. Stopped with SIGTERM so that it removes its lock file and socket: a killed
// server leaves a stale lock that two servers starting at once may both take over, one of them
// then serving a display whose socket belongs to the other. -noreset: by default the server resets
// whenever its last client leaves, and refuses connections meanwhile; a test that polls with
// xwininfo while the program is still connecting would then see the program fail to open its
// display.
class TServidorXvfb {
 public:
  TServidorXvfb(const std::string& pPasta, const std::string& pTela)
      : vSaida(pPasta + "/xvfb.out"),
        vErro(pPasta + "/xvfb.err"),
        vProcesso("/usr/bin/Xvfb",
                  {"-displayfd", "1", "-noreset", "-screen", "0", pTela, "-nolisten", "tcp"}, {},
                  vSaida, vErro) {
    if (Aguarda([&] { return LeArquivo(vSaida).find('\n') != std::string::npos; },
                std::chrono::seconds(20))) {
      const std::string vNumero = LeArquivo(vSaida);
      vDisplay = ":" + vNumero.substr(0, vNumero.find('\n'));
    }
  }
  ~TServidorXvfb() {
    vProcesso.Sinal(SIGTERM);
    vProcesso.Espera(std::chrono::seconds(10));
  }
  TServidorXvfb(const TServidorXvfb&) = delete;
  TServidorXvfb& operator=(const TServidorXvfb&) = delete;

  // ":N", or empty when the server did not come up (then Erros() says why).
  const std::string& Display() const { return vDisplay; }
  std::string Erros() const { return LeArquivo(vErro); }

 private:
  std::string vSaida;
  std::string vErro;
  TProcesso vProcesso;
  std::string vDisplay;
};

// Environment of a run without any display.
inline std::map<std::string, std::optional<std::string>> SemDisplay() {
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"QT_QPA_PLATFORM", std::nullopt}};
}

}  // namespace quenarde::test
