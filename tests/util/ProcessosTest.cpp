// Commands run and watched, and other processes, on real processes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Processes.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using Util::Funcoes::TFuncoes;
using namespace std::chrono_literals;

TFuncoes& F() { return TFuncoes::get(); }

// Reads the whole file as raw bytes; a missing file gives "".
std::string LeArquivo(const std::string& pCaminho) {
  std::ifstream vIn(pCaminho, std::ios::binary);
  std::stringstream s;
  s << vIn.rdbuf();
  return s.str();
}

// Polls pCond every 10 ms until it holds or pLimite (5 s by default) has passed, and returns
// whether it held.
template <typename Cond>
bool Aguarda(Cond pCond, std::chrono::milliseconds pLimite = 5s) {
  const auto vFim = std::chrono::steady_clock::now() + pLimite;
  while (!pCond()) {
    if (std::chrono::steady_clock::now() > vFim) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// ExecComando is true only for exit status 0; a missing program fails like "exit 3". "false ||
// true" succeeding shows the line runs under a shell. After each command the running list must be
// empty again.
TEST(ExecComando, ResultadoPeloCodigoDeSaida) {
  struct {
    const char* Comando;
    bool Esperado;
  } const vCasos[] = {
      {"true", true},
      {"exit 3", false},
      {"programa-que-nao-existe-quenarde", false},
      {"false || true", true},
  };
  for (const auto& c : vCasos) {
    EXPECT_EQ(F().ExecComando(c.Comando), c.Esperado) << c.Comando;
    EXPECT_TRUE(F().ProcessosEmExecucao().empty()) << c.Comando;
  }
}

TEST(ExecComando, ListaTemOComandoApenasEnquantoEleRoda) {
  // Runs on another thread so the list can be watched while "sleep 0.5" is still going.
  auto vExec = std::async(std::launch::async, [] { return F().ExecComando("sleep 0.5"); });
  EXPECT_TRUE(Aguarda([] { return F().ProcessosEmExecucao().size() == 1; }));
  // The single entry carries the real pid of the running command.
  EXPECT_GT(F().ProcessosEmExecucao().at(0).ProcessInfo.dwProcessId, 0);
  EXPECT_TRUE(vExec.get());
  EXPECT_TRUE(F().ProcessosEmExecucao().empty());
}

// A watcher thread polls the running list as fast as it can while 90 launches of missing programs
// take place. Any non-empty sighting is counted, so zero means a failed start is never registered,
// even for an instant.
TEST(ExecComando, ProgramaAusenteNaoEntraNaListaNemPorUmInstante) {
  std::atomic<bool> vFim{false};
  std::atomic<int> vVistas{0};
  std::thread vVigia([&] {
    while (!vFim) {
      if (!F().ProcessosEmExecucao().empty()) ++vVistas;
    }
  });
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(F().ExecComando("programa-que-nao-existe-quenarde --opcao"));
    EXPECT_FALSE(F().ExecComando("/nao/existe/programa"));
    EXPECT_FALSE(F().ExecComandoECapturaSaida("programa-que-nao-existe-quenarde", nullptr, ""));
  }
  vFim = true;
  vVigia.join();
  EXPECT_EQ(vVistas, 0);
}

// For one simple command, the recorded process is the program itself, so no shell stays in
// between. A compound line keeps the shell, named by what /bin/sh really resolves to.
TEST(ExecComando, NomeDoProcessoEOProgramaDoComandoNaoOShell) {
  const std::string vShell = std::filesystem::canonical("/bin/sh").filename().string();
  const struct {
    const char* Comando;
    std::string Nome;
  } vCasos[] = {{"sleep 0.3", "sleep"}, {"sleep 0.3; true", vShell}};
  for (const auto& c : vCasos) {
    auto vExec = std::async(std::launch::async, [&] { return F().ExecComando(c.Comando); });
    ASSERT_TRUE(Aguarda([] { return F().ProcessosEmExecucao().size() == 1; })) << c.Comando;
    const std::string vCaminho = F().ProcessosEmExecucao().at(0).ProcessName;
    EXPECT_EQ(std::filesystem::path(vCaminho).filename().string(), c.Nome) << c.Comando;
    EXPECT_TRUE(vExec.get());
  }
}

// Standard output and error both arrive, in order, through the callback and in the file. The file
// is truncated first, so its old text is gone, and UTF-8 bytes pass unchanged.
TEST(ExecComandoECapturaSaida, SaidaEErroChegamAoCallbackEAoArquivo) {
  const test::TTempDir vTemp;
  const std::string vArquivo = vTemp.File("saida.txt");
  std::ofstream(vArquivo) << "conteudo antigo que deve sumir\n";
  std::string vRecebido;
  const bool vOk = F().ExecComandoECapturaSaida(
      "echo 'ação na saída'; echo erro 1>&2; exit 0", [&](const std::string& t) { vRecebido += t; },
      vArquivo);
  EXPECT_TRUE(vOk);
  EXPECT_EQ(vRecebido, "ação na saída\nerro\n");
  EXPECT_EQ(LeArquivo(vArquivo), vRecebido);
}

TEST(ExecComandoECapturaSaida, BlocosGrandesNaoPartemLetras) {
  // 3000 "é" (two bytes each) cross the 4096-byte block limit mid-letter.
  std::vector<std::string> vBlocos;
  // Each letter is two bytes, so a block of odd length would end inside a letter. Together the
  // blocks must still hold all 6000 bytes. Exit status 3 makes the result false even though all
  // the output arrived.
  const bool vOk = F().ExecComandoECapturaSaida(
      "i=0; while [ $i -lt 3000 ]; do printf 'é'; i=$((i+1)); done; exit 3",
      [&](const std::string& t) { vBlocos.push_back(t); }, "");
  EXPECT_FALSE(vOk);
  std::string vTudo;
  for (const std::string& b : vBlocos) {
    vTudo += b;
    ASSERT_EQ(b.size() % 2, 0u) << "bloco partido no meio de uma letra";
  }
  EXPECT_EQ(vTudo.size(), 6000u);
}

TEST(ExecComandoECapturaSaida, SemCallbackNemArquivoSoDevolveOResultado) {
  // A file name of only spaces counts as no file, and a null callback is accepted.
  EXPECT_TRUE(F().ExecComandoECapturaSaida("echo nada", nullptr, "  "));
  EXPECT_FALSE(F().ExecComandoECapturaSaida("exit 1", nullptr, ""));
  EXPECT_TRUE(F().ProcessosEmExecucao().empty());
}

// When the output file cannot be created, the call throws EFCreateError before starting anything.
// The marker the command would create must not exist, and the list must hold no entry.
TEST(ExecComandoECapturaSaida, ArquivoDeSaidaImpossivelNaoIniciaOComando) {
  const test::TTempDir vTemp;
  const std::string vMarca = vTemp.File("rodou");
  EXPECT_THROW(
      F().ExecComandoECapturaSaida("touch " + vMarca, nullptr, vTemp.File("nao/existe.txt")),
      EFCreateError);
  EXPECT_FALSE(std::filesystem::exists(vMarca));
  EXPECT_TRUE(F().ProcessosEmExecucao().empty());
}

// "(sleep 3 &)" leaves a background sleep holding the output after the shell exits. The call must
// still return in under 2 s, well before that sleep ends.
TEST(ExecComandoECapturaSaida, FilhoQueSegueVivoComOPipeNaoPrendeAChamada) {
  const auto vInicio = std::chrono::steady_clock::now();
  EXPECT_TRUE(F().ExecComandoECapturaSaida("(sleep 3 &) ; echo pronto", nullptr, ""));
  EXPECT_LT(std::chrono::steady_clock::now() - vInicio, 2s);
}

// Two commands are running when FinalizarProcessos_ExecComando(2) starts. Both must return false
// within 5 s, and new commands are refused until it returns. Because the marker never appears, the
// shell's sleep and the touch after it never completed.
TEST(FinalizarProcessos_ExecComando, ParaOsComandosEBloqueiaNovosPeloTempoPedido) {
  const test::TTempDir vTemp;
  const std::string vMarca = vTemp.File("filho-terminou");
  // The grandchild (sleep) must die with the shell: same process group.
  auto vExec =
      std::async(std::launch::async, [&] { return F().ExecComando("sleep 30; touch " + vMarca); });
  auto vCaptura = std::async(std::launch::async, [] {
    return F().ExecComandoECapturaSaida("echo ola; sleep 30", nullptr, "");
  });
  ASSERT_TRUE(Aguarda([] { return F().ProcessosEmExecucao().size() == 2; }));
  const auto vInicio = std::chrono::steady_clock::now();
  // Runs on its own thread because the call blocks for the whole waiting time.
  auto vFinaliza = std::async(std::launch::async, [] { F().FinalizarProcessos_ExecComando(2); });
  EXPECT_EQ(vExec.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(vCaptura.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(vExec.get());
  EXPECT_FALSE(vCaptura.get());
  // These run before vFinaliza.get(), while the call may still be blocking, which is why they must
  // fail.
  EXPECT_FALSE(F().ExecComando("true")) << "bloqueado durante a finalização";
  EXPECT_FALSE(F().ExecComandoECapturaSaida("true", nullptr, ""));
  vFinaliza.get();
  // 1 s after the list empties, then the 2 s block.
  EXPECT_GE(std::chrono::steady_clock::now() - vInicio, 3s);
  EXPECT_TRUE(F().ExecComando("true")) << "liberado depois do bloqueio";
  // Gives a surviving touch time to create the marker before the check.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(std::filesystem::exists(vMarca));
}

TEST(FinalizarProcessos_ExecComando, NegativoNaoBloqueia) {
  // A negative time sets no block, so the next command runs at once.
  F().FinalizarProcessos_ExecComando(-1);
  EXPECT_TRUE(F().ExecComando("true"));
}

// A copy of sleep under a name no other process on the machine has, so the
// routines that act by name touch only what the test started.
class OutrosProcessos : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid makes the name unique per run; for example, pid 4321 gives "qsleep4321".
    vNome = "qsleep" + std::to_string(::getpid());
    vExe = vTemp.File(vNome);
    std::filesystem::copy_file("/bin/sleep", vExe);
    // owner_all makes the copy executable for the user running the test.
    std::filesystem::permissions(vExe, std::filesystem::perms::owner_all);
  }
  // CriaProcesso returns the new pid; a 30-second sleep outlives every check.
  pid_t Inicia() { return F().CriaProcesso(vExe + " 30"); }
  // An empty name, so only the pid is asked about.
  static bool Vivo(pid_t p) { return F().ProcessoExiste("", p); }

  test::TTempDir vTemp;
  std::string vNome, vExe;
};

// QuantidaProcessoRodando counts whole executable names, ignoring case. ProcessoExiste with a pid
// matches part of the name, also ignoring case. The pid lookups return the full path vExe, and
// after ending by name the lookup gives "".
TEST_F(OutrosProcessos, CriaContaEncontraEFinalizaPeloNome) {
  const pid_t a = Inicia(), b = Inicia();
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 2; }));
  // Replaces the six letters "qsleep" with "QSLEEP", keeping the pid digits.
  EXPECT_EQ(F().QuantidaProcessoRodando(std::string(vNome).replace(0, 6, "QSLEEP")), 2)
      << "o nome ignora maiúsculas";
  EXPECT_EQ(F().QuantidaProcessoRodando("qsleep"), 0) << "nome inteiro, não parte";
  EXPECT_TRUE(F().ProcessoExiste("SLEEP", a)) << "parte do nome, sem caixa";
  EXPECT_TRUE(UClassFuncoes::TFuncoes::ProcessoExiste(vNome, b));
  EXPECT_FALSE(F().ProcessoExiste("outro", a));
  EXPECT_FALSE(F().ProcessoExiste(vNome, -1));
  EXPECT_EQ(F().RetornaNomeProcessoDoPID(static_cast<int32_t>(a)), vExe);
  EXPECT_EQ(F().RetornaNomeProcessoDoPID(static_cast<uint32_t>(a)), vExe);
  // Builds the process information from the pid alone.
  EXPECT_EQ(F().RetornaNomeProcessoDoProcessInformation({b}), vExe);

  F().FinalizarProcessoPeloNome(vNome);
  EXPECT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 0; }));
  EXPECT_EQ(F().RetornaNomeProcessoDoPID(static_cast<int32_t>(a)), "");
}

// A shell starts two copies, one in the background, and a third copy runs on its own. Ending by
// the shell's pid must also end the shell's two children while the independent copy survives;
// FinalizaProcesso then ends it by full path.
TEST_F(OutrosProcessos, FinalizaPeloPIDApenasAArvoreDoProcesso) {
  const pid_t vPai = F().CriaProcesso("/bin/sh -c '" + vExe + " 30 & " + vExe + " 30; true'");
  const pid_t vOutro = Inicia();
  ASSERT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 3; }));
  F().FinalizarProcessoPeloPID(vPai);
  EXPECT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 1; }));
  EXPECT_TRUE(Vivo(vOutro));
  UClassFuncoes::TFuncoes::FinalizaProcesso(vExe);  // by full path
  EXPECT_TRUE(Aguarda([&] { return !Vivo(vOutro); }));
}

// After the running file is deleted and replaced, the processes still count under the original
// name, so FinalizaProcesso by name ends both. A later copy whose file was removed is ended by its
// full path.
TEST_F(OutrosProcessos, ExecutavelSubstituidoContaComoONomeOriginal) {
  const pid_t a = Inicia(), b = Inicia();
  ASSERT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 2; }));
  // An upgrade: the file is replaced while the processes run.
  std::filesystem::remove(vExe);
  std::filesystem::copy_file("/bin/sleep", vExe);
  UClassFuncoes::TFuncoes::FinalizaProcesso(vNome);
  EXPECT_TRUE(Aguarda([&] { return !Vivo(a) && !Vivo(b); }));
  const pid_t c = Inicia();
  ASSERT_TRUE(Aguarda([&] { return Vivo(c); }));
  std::filesystem::remove(vExe);
  UClassFuncoes::TFuncoes::FinalizaProcesso(vExe);  // by full path
  EXPECT_TRUE(Aguarda([&] { return !Vivo(c); }));
}

TEST_F(OutrosProcessos, SoSinalizaOProcessoQueOInstantaneoViu) {
  const pid_t a = Inicia();
  ASSERT_TRUE(Aguarda([&] { return F().QuantidaProcessoRodando(vNome) == 1; }));
  TProcessEntry vVisto;
  // Takes the snapshot entry for a, which carries its pid, start time and executable path.
  for (const TProcessEntry& e : ListProcesses()) {
    if (e.Pid == a) vVisto = e;
  }
  ASSERT_EQ(vVisto.Pid, a);
  // The same identifier, another process: an earlier start or another program.
  TProcessEntry vAnterior = vVisto, vOutroPrograma = vVisto;
  // One earlier start time or a different path makes the entry describe another process with the
  // same pid; a must not be signalled for either.
  vAnterior.StartTime -= 1;
  vOutroPrograma.ExePath = "/usr/bin/outro";
  TerminateProcesses({vAnterior, vOutroPrograma}, 100, true);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(Vivo(a)) << "identificador reaproveitado não é sinalizado";
  TerminateProcesses({vVisto}, 2000, false);
  EXPECT_FALSE(Vivo(a));
}

TEST(FinalizarProcessos, NuncaOProprioProcessoNemSeusAncestrais) {
  // A parent that waits for its child; the child asks to end its parent.
  const pid_t vPai = ::fork();
  ASSERT_GE(vPai, 0);
  if (vPai == 0) {
    const pid_t vFilho = ::fork();
    // _exit, not exit, so the forked copy runs no atexit handlers of the test process.
    if (vFilho == 0) {
      F().FinalizarProcessoPeloPID(::getppid());
      F().FinalizarProcessoPeloPID(::getpid());
      ::_exit(0);
    }
    int vEstado = 0;
    ::waitpid(vFilho, &vEstado, 0);
    ::_exit(WIFEXITED(vEstado) && WEXITSTATUS(vEstado) == 0 ? 0 : 2);
  }
  int vEstado = 0;
  ASSERT_EQ(::waitpid(vPai, &vEstado, 0), vPai);
  // Prints the signal number when the parent was killed instead of exiting.
  EXPECT_TRUE(WIFEXITED(vEstado)) << "sinal " << (WIFSIGNALED(vEstado) ? WTERMSIG(vEstado) : 0);
  EXPECT_EQ(WEXITSTATUS(vEstado), 0);
}

// What a started program inherits: descriptors and signal state, seen from inside it.
class Heranca : public ::testing::Test {
 protected:
  // The saved signal mask and SIGINT handler are restored in TearDown.
  void SetUp() override {
    // Descriptors of this process opened without close-on-exec, SIGTERM
    // blocked (as the headless loop does) and SIGINT ignored.
    for (int i = 0; i < 3; ++i) {
      vAbertos.push_back(
          ::open(vTemp.File("segurado" + std::to_string(i)).c_str(), O_RDWR | O_CREAT, 0600));
    }
    // Descriptor 200 also refers to "segurado0", so a child that closes only low-numbered
    // descriptors would still list that file.
    vAbertos.push_back(::dup2(vAbertos[0], 200));
    sigset_t vTerm;
    sigemptyset(&vTerm);
    sigaddset(&vTerm, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &vTerm, &vMascaraAntiga);
    vIntAntigo = ::signal(SIGINT, SIG_IGN);
  }
  // Undoes SetUp in reverse order: the signal state first, then the descriptors.
  void TearDown() override {
    ::signal(SIGINT, vIntAntigo);
    ::pthread_sigmask(SIG_SETMASK, &vMascaraAntiga, nullptr);
    for (int fd : vAbertos) ::close(fd);
  }
  // The shell's own descriptors (with their files) and signal lines. The lines
  // are read by the shell's builtins: a forked grep could read them while the
  // shell, forking, blocks every signal for a moment.
  static std::string Sonda(const std::string& pSaida) {
    // $$ is the shell's pid, so both the descriptor listing and the status lines describe the
    // shell running the probe. The signal lines are appended after the listing.
    return "ls -l /proc/$$/fd > " + pSaida +
           "; while read -r l; do case $l in SigBlk*|SigIgn*) echo $l;; esac; done"
           " < /proc/$$/status >> " +
           pSaida;
  }
  // No file of this process's open in the child; nothing blocked, nothing
  // ignored (but glibc's two internal signals, 32 and 33, which posix_spawn
  // itself leaves ignored and no program may use).
  void Confere(const std::string& pSaida) {
    const std::string vTexto = LeArquivo(pSaida);
    // Requires the signal lines, so a probe that failed or wrote nothing cannot pass vacuously.
    // "saida.txt" is the capture's output file, which must not be inherited either.
    ASSERT_NE(vTexto.find("SigBlk"), std::string::npos) << vTexto;
    EXPECT_EQ(vTexto.find("segurado"), std::string::npos) << vTexto;
    EXPECT_EQ(vTexto.find("saida.txt"), std::string::npos) << vTexto;
    std::istringstream vLinhas(vTexto);
    std::string vLinha;
    while (std::getline(vLinhas, vLinha)) {
      if (vLinha.rfind("Sig", 0) != 0) continue;
      // Lines look like "SigBlk:\t" followed by hex digits; substr(7) skips the seven-character
      // label, and stoull skips the tab. Signal n is bit n-1, so 0x180000000 covers signals 32 and
      // 33. A blocked SIGTERM would set 0x4000 and fail.
      const unsigned long long vMascara = std::stoull(vLinha.substr(7), nullptr, 16);
      EXPECT_EQ(vMascara & ~0x180000000ull, 0u) << vLinha;
    }
  }
  test::TTempDir vTemp;
  std::vector<int> vAbertos;
  sigset_t vMascaraAntiga{};
  sighandler_t vIntAntigo = SIG_DFL;
};

TEST_F(Heranca, ExecComandoECapturaSaidaComecamLimpos) {
  // The probe's output file is written and checked once for each way of starting a command.
  EXPECT_TRUE(F().ExecComando(Sonda(vTemp.File("exec"))));
  Confere(vTemp.File("exec"));
  // The output file is open in this process while the command runs.
  EXPECT_TRUE(
      F().ExecComandoECapturaSaida(Sonda(vTemp.File("captura")), nullptr, vTemp.File("saida.txt")));
  Confere(vTemp.File("captura"));
}

TEST_F(Heranca, CriaProcessoComecaLimpo) {
  const std::string vSaida = vTemp.File("cria");
  // CriaProcesso returns at once, so the probe creates vSaida.fim when it is done and the test
  // waits for that file before reading.
  ASSERT_GT(F().CriaProcesso("/bin/sh -c \"" + Sonda(vSaida) + "; touch " + vSaida + ".fim\""), 0);
  ASSERT_TRUE(Aguarda([&] { return std::filesystem::exists(vSaida + ".fim"); }));
  Confere(vSaida);
}

// SplitCommandLine splits a line into words without a shell. Whitespace separates words, and
// double or single quotes group them. A backslash escapes inside double quotes and outside quotes.
// "$", backticks and ";" stay literal words, "" yields one empty word, and an empty line yields
// none.
TEST(SplitCommandLine, PalavrasComoUmInicioDeProgramaSemShell) {
  struct {
    const char* Linha;
    std::vector<std::string> Palavras;
  } const vCasos[] = {
      {"", {}},
      {"  prog   a  b ", {"prog", "a", "b"}},
      {R"(prog "dois nomes" 'aspas "simples"')", {"prog", "dois nomes", R"(aspas "simples")"}},
      {R"(prog "a\"b\\c" x\ y)", {"prog", R"(a"b\c)", "x y"}},
      {"prog $HOME `id` ; rm", {"prog", "$HOME", "`id`", ";", "rm"}},
      {R"(prog "")", {"prog", ""}},
  };
  for (const auto& c : vCasos) EXPECT_EQ(SplitCommandLine(c.Linha), c.Palavras) << c.Linha;
}

// CriaProcesso gives 0 for a missing program, a blank line and a file that is not executable. A
// negative pid or one beyond any real process gives "" and false. The last two ending calls must
// leave this process alive; as a kill target, pid -1 would address every process the caller may
// signal.
TEST(OutrosProcessosErros, ProgramaInexistenteEPIDInvalido) {
  EXPECT_EQ(F().CriaProcesso("programa-que-nao-existe-quenarde"), 0);
  EXPECT_EQ(F().CriaProcesso("   "), 0);
  EXPECT_EQ(UClassFuncoes::TFuncoes::CriaProcesso("/etc/hostname"), 0) << "não executável";
  EXPECT_EQ(F().RetornaNomeProcessoDoPID(static_cast<int32_t>(-5)), "");
  EXPECT_EQ(F().RetornaNomeProcessoDoPID(static_cast<uint32_t>(0xFFFFFFF0u)), "");
  EXPECT_FALSE(F().ProcessoExiste("", 999999999));
  F().FinalizarProcessoPeloPID(::getpid());  // never ourselves
  F().FinalizarProcessoPeloPID(-1);          // no group-wide kill
  // Reaching this line is the check: the test process survived both calls.
  SUCCEED();
}

}  // namespace
}  // namespace quenarde
