// Processos, servicos e informacoes da maquina (Util.Funcoes). The operating
// system is reached only through platform/.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Http.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Machine.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Processes.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::Util::Funcoes {

namespace {

// LeDisponivel takes a read shorter than this size to mean the pipe has nothing more waiting right
// now.
const size_t cTamanhoBloco = 4096;
const int cEsperaProcessoMs = 100;
const int cCarenciaFinalizacaoMs = 2000;
const int cTempoConexaoInternetMs = 3000;
const int cTempoConectividadeMs = 15000;

// Bytes at the end of pBytes that start a UTF-8 sequence the block cut in
// two; they wait for the next block so the callback never gets half a letter.
size_t SequenciaIncompleta(const std::string& pBytes) {
  const size_t n = pBytes.size();
  // Looks back at most three bytes for the lead byte of the last sequence and holds back the bytes
  // it has if that sequence needs more. Example: a block ending in C3 (the first byte of "é")
  // gives 1, so C3 waits. A block ending in C3 A9 finds the lead at two bytes back, the sequence
  // is complete, and the result is 0. Three continuation bytes with no lead in reach also give 0.
  for (size_t vVoltas = 1; vVoltas <= std::min<size_t>(3, n); ++vVoltas) {
    const auto c = static_cast<unsigned char>(pBytes[n - vVoltas]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte: look further back
    const size_t vTamanho = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return vTamanho > vVoltas ? vVoltas : 0;
  }
  return 0;
}

// Drops a trailing " (deleted)", the suffix /proc adds to the exe link of a program whose file was
// removed, so name matches still work. A name equal to the suffix alone is left as it is.
std::string NomeArquivoExe(const std::string& pCaminho) {
  std::string vNome = ExtractFileName(pCaminho);
  const std::string cApagado = " (deleted)";
  if (vNome.size() > cApagado.size() &&
      vNome.compare(vNome.size() - cApagado.size(), cApagado.size(), cApagado) == 0) {
    vNome.resize(vNome.size() - cApagado.size());
  }
  return vNome;
}

// Hands captured blocks to the callback and the output file, keeping a cut
// UTF-8 sequence for the next block.
class TSaidaCapturada {
 public:
  // A blank path means callback only. ExecComandoECapturaSaida builds this object before starting
  // the child, so a file that cannot be created throws before any process is started.
  TSaidaCapturada(const TCallBackSaida_ExecComando& pCallBack, const std::string& pArquivo)
      : vCallBack(pCallBack) {
    if (Trim(pArquivo).empty()) return;
    vArquivo = TFileWriter::Create(pArquivo);
    if (!vArquivo) throw EFCreateError("Não foi possível criar o arquivo de saída " + pArquivo);
  }
  // Everything except the held tail of a cut UTF-8 sequence is delivered. That tail stays in
  // vPendente and is joined to the next block.
  void Bloco(const std::string& pBytes) {
    vPendente += pBytes;
    const size_t vGuardar = SequenciaIncompleta(vPendente);
    Entrega(vPendente.substr(0, vPendente.size() - vGuardar));
    vPendente.erase(0, vPendente.size() - vGuardar);
  }
  // Must follow the last Bloco. It delivers whatever is still held, even a sequence that was cut
  // and never completed.
  void Fim() {
    Entrega(vPendente);
    vPendente.clear();
  }

 private:
  void Entrega(const std::string& pTexto) {
    if (pTexto.empty()) return;
    if (vCallBack) vCallBack(pTexto);
    if (vArquivo) vArquivo->Write(pTexto);
  }
  // Kept by reference, so the caller's callback must outlive this object. In
  // ExecComandoECapturaSaida that is the caller's own parameter.
  const TCallBackSaida_ExecComando& vCallBack;
  std::unique_ptr<TFileWriter> vArquivo;
  std::string vPendente;
};

// What a command line starts, seen before it starts. A simple command (no
// syntax of the shell, not one of its built-ins) names a program, looked up
// as the shell would (PATH); a missing one means the command cannot start.
// Any other line is run by the shell itself.
struct TProgramaDoComando {
  bool PodeIniciar = true;
  std::string Caminho;  // the program's path; "" when the shell runs the line
};

bool SintaxeDoShell(const std::string& pComando) {
  // Any one of these characters sends the whole line to the shell. For example, "ls > saida" is
  // not looked up in PATH.
  return pComando.find_first_of("|&;<>()$`*?[]#~{}!\n") != std::string::npos;
}

bool EmbutidoDoShell(const std::string& pPalavra) {
  static const std::set<std::string> cEmbutidos{
      ".",    ":",     "alias",  "bg",     "break", "cd",       "command", "continue", "echo",
      "eval", "exec",  "exit",   "export", "false", "fg",       "getopts", "hash",     "jobs",
      "kill", "local", "printf", "pwd",    "read",  "readonly", "return",  "set",      "shift",
      "test", "times", "trap",   "true",   "type",  "ulimit",   "umask",   "unalias",  "unset",
      "wait", "if",    "then",   "else",   "elif",  "fi",       "do",      "done",     "case",
      "esac", "while", "until",  "for",    "in"};
  // A first word containing '=' is an assignment such as "VAR=1 prog", so the shell is left to run
  // the line.
  return cEmbutidos.count(pPalavra) != 0 || pPalavra.find('=') != std::string::npos;
}

bool Executavel(const std::filesystem::path& pCaminho) {
  std::error_code vErro;
  const auto vStatus = std::filesystem::status(pCaminho, vErro);
  using std::filesystem::perms;
  // True only for a regular file with at least one execute bit set. A status error counts as not
  // executable.
  return !vErro && std::filesystem::is_regular_file(vStatus) &&
         (vStatus.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
             perms::none;
}

std::string ProcuraPrograma(const std::string& pPrograma) {
  std::filesystem::path vAchado;
  // A name containing a slash is checked as given, relative to the working directory. Otherwise
  // each PATH entry is tried in order and the first executable hit wins. An empty entry means ".",
  // and a fixed list is used when PATH is unset.
  if (pPrograma.find('/') != std::string::npos) {
    if (Executavel(pPrograma)) vAchado = pPrograma;
  } else {
    const char* vPath = std::getenv("PATH");
    std::string vPastas = vPath != nullptr ? vPath : "/usr/local/bin:/usr/bin:/bin";
    std::istringstream vLista(vPastas);
    std::string vPasta;
    while (vAchado.empty() && std::getline(vLista, vPasta, ':')) {
      const std::filesystem::path vCandidato =
          std::filesystem::path(vPasta.empty() ? "." : vPasta) / pPrograma;
      if (Executavel(vCandidato)) vAchado = vCandidato;
    }
  }
  if (vAchado.empty()) return {};
  std::error_code vErro;
  // weakly_canonical resolves links, so the registered name matches the path ProcessExePath
  // reports for the running process. If that fails, the unresolved path is kept.
  const auto vReal = std::filesystem::weakly_canonical(vAchado, vErro);  // as /proc shows it
  return vErro ? vAchado.string() : vReal.string();
}

TProgramaDoComando ProgramaDoComando(const std::string& pComando) {
  // The default result, PodeIniciar true with an empty Caminho, means the shell runs the line.
  // Only a simple command whose program is not found blocks the start.
  if (SintaxeDoShell(pComando)) return {};
  const std::vector<std::string> vPalavras = SplitCommandLine(pComando);
  if (vPalavras.empty() || EmbutidoDoShell(vPalavras.front())) return {};
  TProgramaDoComando vPrograma;
  vPrograma.Caminho = ProcuraPrograma(vPalavras.front());
  vPrograma.PodeIniciar = !vPrograma.Caminho.empty();
  return vPrograma;
}

// Reads whatever the pipe holds now, block by block; false at its end.
bool LeDisponivel(TChildProcess& pProcesso, TSaidaCapturada& pSaida) {
  std::string vBloco;
  for (;;) {
    const bool vAberto = pProcesso.ReadAvailable(cTamanhoBloco, vBloco);
    if (!vBloco.empty()) pSaida.Bloco(vBloco);
    if (!vAberto) return false;
    // A full block may mean more is waiting, so the loop reads again. Example: 4096 bytes loops
    // once more, while 100 bytes returns true and the caller waits for more output.
    if (vBloco.size() < cTamanhoBloco) return true;
  }
}

}  // namespace

// ---- Comandos executados e acompanhados ----

bool TFuncoes::RegistraProcesso(pid_t pPid, const std::string& pPrograma) {
  std::lock_guard vTrava(vMutexProcessos_ExecComando);
  // Rechecked under the lock, because the caller's earlier check could race with
  // FinalizarProcessos. A child started meanwhile has its group killed at once, and the caller
  // still waits for it and reaps it but reports failure.
  if (vBloqueiaNovosProcessos_ExecComando) {
    KillGroup(pPid);
    return false;
  }
  TInfoProcesso_ExecComando vInfo;
  // Shell-run lines have no Caminho, so the name comes from the live process, usually the shell
  // itself.
  vInfo.ProcessName = pPrograma.empty() ? ProcessExePath(pPid) : pPrograma;
  vInfo.ProcessInfo.dwProcessId = pPid;
  vInfoProcessos_ExecComando.push_back(std::move(vInfo));
  return true;
}

void TFuncoes::RemoveProcesso(pid_t pPid) {
  std::lock_guard vTrava(vMutexProcessos_ExecComando);
  // Removes every entry with this identifier, not only the first.
  std::erase_if(vInfoProcessos_ExecComando, [pPid](const TInfoProcesso_ExecComando& i) {
    return i.ProcessInfo.dwProcessId == pPid;
  });
}

std::vector<TInfoProcesso_ExecComando> TFuncoes::ProcessosEmExecucao() const {
  std::lock_guard vTrava(vMutexProcessos_ExecComando);
  return vInfoProcessos_ExecComando;
}

bool TFuncoes::ExecComando(const std::string& pComando) {
  // A fast path that skips the start. RegistraProcesso repeats the check under the lock.
  if (vBloqueiaNovosProcessos_ExecComando) return false;
  const TProgramaDoComando vPrograma = ProgramaDoComando(pComando);
  if (!vPrograma.PodeIniciar) return false;
  const auto vProcesso = TChildProcess::Start(pComando, false);
  if (!vProcesso) return false;
  const bool vRegistrado = RegistraProcesso(vProcesso->Pid(), vPrograma.Caminho);
  // Waits with no time limit. True only when the child exits with status 0 and it was registered.
  vProcesso->WaitEnded(-1);
  // Out of the list before reaping: while listed, the identifier still
  // names our (unreaped) child, so FinalizarProcessos never kills a stranger.
  RemoveProcesso(vProcesso->Pid());
  return vProcesso->Reap() == 0 && vRegistrado;
}

bool TFuncoes::ExecComandoECapturaSaida(
    const std::string& pComando, const TCallBackSaida_ExecComando& pCallBackSaida_ExecComando,
    const std::string& pCaminhoArquivoSaida_ExecComando) {
  if (vBloqueiaNovosProcessos_ExecComando) return false;
  const TProgramaDoComando vPrograma = ProgramaDoComando(pComando);
  if (!vPrograma.PodeIniciar) return false;
  TSaidaCapturada vSaida(pCallBackSaida_ExecComando, pCaminhoArquivoSaida_ExecComando);
  const auto vProcesso = TChildProcess::Start(pComando, true);
  if (!vProcesso) return false;
  const pid_t vPid = vProcesso->Pid();
  const bool vRegistrado = RegistraProcesso(vPid, vPrograma.Caminho);
  // Removes the entry even if the callback or the file write throws. A second removal after the
  // explicit one finds nothing.
  struct TRemove {
    TFuncoes& f;
    pid_t p;
    ~TRemove() { f.RemoveProcesso(p); }
  } vRemoveAoSair{*this, vPid};
  bool vPipeAberto = true;
  // While the pipe is open, waits up to cEsperaProcessoMs for output and then polls for the end
  // without blocking. After the pipe closes, each pass waits up to cEsperaProcessoMs for the
  // process to end.
  for (;;) {
    if (vPipeAberto) {
      vProcesso->WaitOutput(cEsperaProcessoMs);
      vPipeAberto = LeDisponivel(*vProcesso, vSaida);
    }
    if (vProcesso->WaitEnded(vPipeAberto ? 0 : cEsperaProcessoMs)) break;
  }
  // Output written just before the exit may still be in the pipe, so it is read once more before
  // Fim flushes the held bytes.
  if (vPipeAberto) LeDisponivel(*vProcesso, vSaida);
  vSaida.Fim();
  RemoveProcesso(vPid);
  return vProcesso->Reap() == 0 && vRegistrado;
}

void TFuncoes::FinalizarProcessos_ExecComando(int pSegundosBloqueioNovosProcessos_ExecComando) {
  const int s = pSegundosBloqueioNovosProcessos_ExecComando;
  // A negative value kills the listed processes without blocking new ones. Zero or more blocks new
  // starts until the guard below clears the flag.
  if (s >= 0) vBloqueiaNovosProcessos_ExecComando = true;
  struct TLibera {
    std::atomic<bool>& Bloqueio;
    int s;
    // Runs when the method exits, so the calling thread sleeps s seconds after the kills before
    // new commands are allowed again.
    ~TLibera() {
      if (s < 0) return;
      std::this_thread::sleep_for(std::chrono::seconds(s));
      Bloqueio = false;
    }
  } vLiberaAoSair{vBloqueiaNovosProcessos_ExecComando, s};
  for (;;) {
    bool vEsvaziou = false;
    {
      std::lock_guard vTrava(vMutexProcessos_ExecComando);
      if (vInfoProcessos_ExecComando.empty()) break;
      // Killed under the lock: the owner reaps only after taking its entry
      // out, so the group identifier cannot have been reused yet.
      KillGroup(vInfoProcessos_ExecComando.front().ProcessInfo.dwProcessId);
      vInfoProcessos_ExecComando.erase(vInfoProcessos_ExecComando.begin());
      vEsvaziou = vInfoProcessos_ExecComando.empty();
    }
    // After the last kill, waits one second and loops again, so entries registered during that
    // second are killed too. An empty list at the start breaks out at once, with no wait.
    if (vEsvaziou) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  }
}

// ---- Outros processos e janelas ----

pid_t TFuncoes::CriaProcesso(const std::string& pCommand) const {
  // Like a plain process start: the program and its arguments, no shell.
  std::vector<std::string> vPalavras = SplitCommandLine(pCommand);
  // An empty command returns 0. The first word is the program and the rest are its arguments, with
  // no shell involved.
  if (vPalavras.empty()) return 0;
  const std::string vPrograma = vPalavras.front();
  vPalavras.erase(vPalavras.begin());
  return StartDetachedProgram(vPrograma, vPalavras);
}

// Matches only the process with this identifier. The name test is a case-insensitive substring of
// the executable's file name, so "java" also matches "javaw". A negative identifier returns false.
bool TFuncoes::ProcessoExiste(const std::string& pExeName, int pIDProcesso) const {
  if (pIDProcesso < 0) return false;
  const std::string vProcurado = AnsiLowerCase(pExeName);
  for (const TProcessEntry& p : ListProcesses()) {
    if (p.Pid == pIDProcesso &&
        AnsiLowerCase(NomeArquivoExe(p.ExePath)).find(vProcurado) != std::string::npos) {
      return true;
    }
  }
  return false;
}

int TFuncoes::QuantidaProcessoRodando(const std::string& pNome) const {
  const std::string vProcurado = AnsiLowerCase(pNome);
  const auto vLista = ListProcesses();
  // Counts case-insensitive whole-name matches, unlike the substring test in ProcessoExiste.
  return static_cast<int>(std::count_if(vLista.begin(), vLista.end(), [&](const auto& p) {
    return AnsiLowerCase(NomeArquivoExe(p.ExePath)) == vProcurado;
  }));
}

void TFuncoes::FinalizarProcessoPeloNome(const std::string& pNomeProcesso) const {
  const std::string vProcurado = AnsiLowerCase(pNomeProcesso);
  std::vector<TProcessEntry> vAchados;
  for (const TProcessEntry& p : ListProcesses()) {
    if (AnsiLowerCase(NomeArquivoExe(p.ExePath)) == vProcurado) vAchados.push_back(p);
  }
  // All matches are ended together, each given cCarenciaFinalizacaoMs before the final flag
  // applies.
  TerminateProcesses(vAchados, cCarenciaFinalizacaoMs, true);
}

void TFuncoes::FinalizarProcessoPeloPID(int pProcessID) const {
  TerminateProcessTree(pProcessID, cCarenciaFinalizacaoMs, true);
}

std::string TFuncoes::RetornaNomeProcessoDoPID(uint32_t pProcessID) const {
  // Identifiers above INT32_MAX cannot be held by pid_t, so they give "".
  return pProcessID > static_cast<uint32_t>(INT32_MAX)
             ? ""
             : ProcessExePath(static_cast<pid_t>(pProcessID));
}

std::string TFuncoes::RetornaNomeProcessoDoPID(int32_t pProcessID) const {
  return ProcessExePath(pProcessID);
}

std::string TFuncoes::RetornaNomeProcessoDoProcessInformation(
    const TProcessInformation& pProcessInformation) const {
  return ProcessExePath(pProcessInformation.dwProcessId);
}

TWindowHandle TFuncoes::GetHWNDFromPID(pid_t pId) const {
  return WindowSystem()->WindowOfProcess(pId);
}

void TFuncoes::SetaFocoProcessoExterno(TWindowHandle pHandle) const {
  WindowSystem()->Activate(pHandle);
}

void TFuncoes::LigaDesligaCapsLock(bool pLigar) const {
  const auto vJanelas = WindowSystem();
  if (vJanelas->CapsLockOn() != pLigar) vJanelas->SetCapsLock(pLigar);
}

// ---- Servicos ----

bool TFuncoes::IniciarServico(const std::string& pNomeServico) const {
  return StartService(pNomeServico);
}

bool TFuncoes::PararServico(const std::string& pNomeServico) const {
  return StopService(pNomeServico);
}

TStatusServico TFuncoes::VerificaServico(const std::string& pNomeServico) const {
  return ServiceStatus(pNomeServico);
}

// ---- Informacoes da maquina e do usuario ----

std::string TFuncoes::NomeComputador() const { return HostName(); }

std::string TFuncoes::RetornaNomeMaquina() const {
  // Tries COMPUTERNAME first and then HOSTNAME. HostName() is used only when both are empty.
  for (const char* vVariavel : {"COMPUTERNAME", "HOSTNAME"}) {
    const std::string v = EnvironmentVariable(vVariavel);
    if (!v.empty()) return v;
  }
  return HostName();
}

std::string TFuncoes::RetornaNomeUsuarioMaquina() const {
  const std::string v = EnvironmentVariable("USERNAME");
  return v.empty() ? EnvironmentVariable("USER") : v;
}

std::string TFuncoes::UsuarioLogadoWindows() const { return EffectiveUserLogin(); }

std::string TFuncoes::RetornaCaminhoAplicacaoAtual() const { return ExeDir(); }

std::string TFuncoes::PathSystem() const { return "/usr/bin/"; }

int64_t TFuncoes::RetornaTotalMemoriaRAMEmMegabytes() const {
  const auto m = MemoryInfo();
  if (!m) throw Exception("Falha ao obter a informação sobre a memória total.");
  // Integer division by 1048576 bytes, so the result is whole mebibytes rounded down.
  return static_cast<int64_t>(m->TotalBytes / 1048576);
}

int64_t TFuncoes::RetornaUsoMemoriaRAMEmMegabytes() const {
  const auto m = MemoryInfo();
  if (!m) throw Exception("Falha ao obter a informação sobre a memória usada.");
  // Each figure is rounded down separately, so the result can differ by one from rounding the
  // exact difference.
  return static_cast<int64_t>(m->TotalBytes / 1048576) -
         static_cast<int64_t>(m->AvailableBytes / 1048576);
}

std::string TFuncoes::RetornaModeloCPU() const {
  const std::string v = CpuModelName();
  return v.empty() ? "Erro ao obter informações da CPU" : v;
}

std::string TFuncoes::RetornaSistemaOperacionalMaquina() const {
  const std::string v = OsPrettyName();
  return v.empty() ? "Não foi possível obter o nome do sistema operacional" : v;
}

int TFuncoes::RetornaPorcetagemUsoCPU() const {
  const auto v = CpuUsagePercent(500);
  if (!v) throw Exception("Erro: não foi possível ler /proc/stat");
  return *v;
}

std::string TFuncoes::RetornaIPLocalMaquina() const { return LocalAddress(); }

std::string TFuncoes::SerialNumHd() const { return DiskSerialNumber(); }

// ---- Sondas de rede ----

bool TFuncoes::VerificaRedeConfigurada() const { return NetworkInterfaceUp(); }

bool TFuncoes::VerificaConexaoInternet() const {
  std::string vSite = cSiteTesteInternet;
  const std::string vIni = ExeDir() + "caminho.ini";
  if (FileExists(vIni)) {
    // If caminho.ini exists next to the executable, its QUENARDE/SiteTesteInternet key overrides
    // the built-in site. A missing key keeps it.
    vSite = TMemIniFile(vIni).ReadString("QUENARDE", "SiteTesteInternet", vSite);
  }
  return HttpGetCompletes(vSite, cTempoConexaoInternetMs, cTempoConexaoInternetMs);
}

bool TFuncoes::VerificaConectividade(const std::string& pUrl) const {
  const int vCodigo =
      HttpStatus(pUrl, "InetURL:/1.0", cTempoConectividadeMs, cTempoConectividadeMs);
  // Only the exact codes 200 and 300 count as connected, so 204 or 301 give false.
  return vCodigo == 200 || vCodigo == 300;
}

// ---- Arquivos ----

bool TFuncoes::ValidaDiretorioVazio(const std::string& pCaminhoDir) const {
  std::error_code vErro;
  // A path that is missing, not a directory, or cannot be inspected reports true. If is_empty
  // fails on an existing directory it returns false.
  if (!std::filesystem::is_directory(pCaminhoDir, vErro)) return true;
  return std::filesystem::is_empty(pCaminhoDir, vErro);
}

}  // namespace quenarde::Util::Funcoes
