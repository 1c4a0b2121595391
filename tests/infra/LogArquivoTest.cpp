/*
 * Tests the file log writer. It checks each line byte by byte: date, program version, thread id,
 * padded level, source padded to 32 characters, text, CRLF. It also checks the file's name by
 * prefix and day, the switch to a new file when the day changes, turning the log off, file modes,
 * locks taken by other processes, and lines lost when writing fails. The last tests have many
 * threads and processes write one file. The fixture gives every test its own program folder, a
 * fixed version and a fixed clock, and puts them back in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>

// Lets IniciaFilho pass the whole current environment on to the spawned child.
extern char** environ;

namespace quenarde {
namespace {

// Whole file as raw bytes; a file that does not exist reads as an empty string.
std::string LeArquivo(const std::filesystem::path& pCaminho) {
  std::ifstream vArquivo(pCaminho, std::ios::binary);
  std::stringstream vConteudo;
  vConteudo << vArquivo.rdbuf();
  return vConteudo.str();
}

// Splits on CRLF only. For example, "a\r\nb\r\n" gives {"a", "b"} and leaves vInicio at 6, the
// size. A trailing "c" with no CRLF would be dropped and reported by the check.
std::vector<std::string> Linhas(const std::string& pBytes) {
  std::vector<std::string> vLinhas;
  std::size_t vInicio = 0;
  for (std::size_t vFim; (vFim = pBytes.find("\r\n", vInicio)) != std::string::npos;
       vInicio = vFim + 2) {
    vLinhas.push_back(pBytes.substr(vInicio, vFim - vInicio));
  }
  EXPECT_EQ(vInicio, pBytes.size()) << "last line without CRLF";
  return vLinhas;
}

// Kernel thread id of the caller as eight uppercase, zero-padded hex digits, the form the writer
// puts in each line.
std::string MeuThread() {
  char vTexto[16];
  std::snprintf(vTexto, sizeof vTexto, "%08X", static_cast<unsigned>(::gettid()));
  return vTexto;
}

// A pointer to this object makes the log take the source tag from ClassName.
struct TObjetoDeTeste {
  const char* ClassName() const { return "TThreadFila"; }
};

class LogArquivoTest : public ::testing::Test {
 protected:
  // The folder name joins pid and test name, so concurrent runs and tests never share files. It is
  // removed first in case an earlier run left it. Overriding the program folder puts the log under
  // vDir/log.
  void SetUp() override {
    vDir = std::filesystem::temp_directory_path() /
           ("quenarde-log-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(vDir);
    std::filesystem::create_directories(vDir);
    OverrideExeDir(vDir.string());
    SetVersaoPrograma("v.29.07ri0");
    FixaRelogio(EncodeDateTime(2026, 12, 11, 14, 59, 12, 0));
  }
  // Restores the real clock, folder and version, so later tests and the global log are unaffected.
  void TearDown() override {
    SetClock({});
    OverrideExeDir("");
    SetVersaoPrograma("");
    std::filesystem::remove_all(vDir);
  }

  void FixaRelogio(TDateTime pMomento) {
    SetClock([pMomento] { return pMomento; });
  }
  std::filesystem::path Arquivo(const std::string& pNome) const { return vDir / "log" / pNome; }

  std::filesystem::path vDir;
};

// The file is written in a single-byte code page: characters the page lacks come out as ?. Debug
// text keeps its own CRLF, an exactly 32-character source gets no padding, and a longer one is not
// cut.
TEST_F(LogArquivoTest, FormatoDaLinhaByteAByte) {
  {
    TLogArquivo vLog("Quenarde");
    vLog.Info(nullptr, "Verificando Fila de Pendências €, Ł");
    TObjetoDeTeste vObjeto;
    vLog.Debug(&vObjeto, "linha 1\r\nlinha 2");
    vLog.Alerta("TClasseComExatamente32Caracteres", "a");
    vLog.Erro("TClasseComNomeMaisLongoQueTrintaEDoisCaracteres", "b");
    vLog.Flush();
    EXPECT_EQ(vLog.NomeLog(), Arquivo("LogQuenarde20261211.txt").string());
  }
  const std::string t = MeuThread();
  const std::string vEsperado =
      "2026-12-11 14:59:12 v.29.07ri0 " + t +
      " INFO   : [*] Verificando Fila de Pend\xEAncias \x80, ?\r\n" +
      "2026-12-11 14:59:12 v.29.07ri0 " + t +
      " DEBUG  : [TThreadFila                     ] linha 1\r\nlinha 2\r\n" +
      "2026-12-11 14:59:12 v.29.07ri0 " + t + " ALERTA : [TClasseComExatamente32Caracteres] a\r\n" +
      "2026-12-11 14:59:12 v.29.07ri0 " + t +
      " ERRO   : [TClasseComNomeMaisLongoQueTrintaEDoisCaracteres] b\r\n";
  const std::string vConteudo = LeArquivo(Arquivo("LogQuenarde20261211.txt"));
  ASSERT_GE(vConteudo.size(), vEsperado.size());
  // Compared as a prefix: destruction appends one more line, checked below only for its shape.
  EXPECT_EQ(vConteudo.substr(0, vEsperado.size()), vEsperado);
  // Destruction writes the last line, on behalf of the writer itself.
  const std::regex vUltima(
      "2026-12-11 14:59:12 v\\.29\\.07ri0 [0-9A-F]{8} INFO   : \\[TLogArquivo {21}\\] "
      "\\*\\*\\*\\* Log finalizado \\*\\*\\*\\*\r\n");
  EXPECT_TRUE(std::regex_match(vConteudo.substr(vEsperado.size()), vUltima))
      << vConteudo.substr(vEsperado.size());
}

TEST_F(LogArquivoTest, ExcecoesComNomeDaClasse) {
  TLogArquivo vLog("X");
  vLog.AlertaExcecao(nullptr, EConvertError("'abc' is not a valid integer value"));
  vLog.ErroExcecao("TThreadFila", std::runtime_error("falhou"));
  vLog.Flush();
  const std::vector<std::string> vLinhas = Linhas(LeArquivo(vLog.NomeLog()));
  ASSERT_EQ(vLinhas.size(), 2u);
  // substr(40) skips the fixed head. The date and time take 20 bytes, the version and a blank 11,
  // and the thread and a blank 9, which makes 40. A std::runtime_error is named Exception.
  EXPECT_EQ(vLinhas[0].substr(40),
            "ALERTA : [*] Exce\xE7\xE3o EConvertError: 'abc' is not a valid integer value");
  EXPECT_EQ(vLinhas[1].substr(40),
            "ERRO   : [TThreadFila                     ] Exce\xE7\xE3o Exception: falhou");
}

TEST_F(LogArquivoTest, NomeDoArquivoPeloPrefixo) {
  // With an empty prefix, the name uses the executable's file name up to its last dot, or the
  // whole name when it has no dot. The log folder exists even though nothing was written.
  TLogArquivo vPadrao("");
  const std::string vExe = ExtractFileName(ExeFileName());
  EXPECT_EQ(vPadrao.NomeLog(), Arquivo("Log" + vExe.substr(0, vExe.rfind('.')) + "20261211.txt"));
  TLogArquivo vComPrefixo("Fila");
  EXPECT_EQ(vComPrefixo.NomeLog(), Arquivo("LogFila20261211.txt").string());
  EXPECT_TRUE(std::filesystem::is_directory(vDir / "log"));
}

// Once the clock passes midnight, the next line goes to the new day's file, so each file holds
// exactly one line.
TEST_F(LogArquivoTest, VirouODiaVaiParaOArquivoNovo) {
  TLogArquivo vLog("Dia");
  vLog.Info(nullptr, "antes");
  FixaRelogio(EncodeDateTime(2026, 12, 12, 0, 0, 1, 0));
  vLog.Info(nullptr, "depois");
  EXPECT_EQ(vLog.NomeLog(), Arquivo("LogDia20261212.txt").string());
  vLog.Flush();
  const std::vector<std::string> vOntem = Linhas(LeArquivo(Arquivo("LogDia20261211.txt")));
  const std::vector<std::string> vHoje = Linhas(LeArquivo(Arquivo("LogDia20261212.txt")));
  ASSERT_EQ(vOntem.size(), 1u);
  ASSERT_EQ(vHoje.size(), 1u);
  EXPECT_NE(vOntem[0].find("2026-12-11 14:59:12"), std::string::npos);
  EXPECT_NE(vHoje[0].find("2026-12-12 00:00:01"), std::string::npos);
  // Clock set back: the path follows it.
  FixaRelogio(EncodeDateTime(2026, 12, 11, 23, 0, 0, 0));
  EXPECT_EQ(vLog.NomeLog(), Arquivo("LogDia20261211.txt").string());
}

// While off, neither lines nor exceptions are written and the file is not even created; turned
// back on, writing resumes.
TEST_F(LogArquivoTest, LogInativoNaoEscreveNemCriaArquivo) {
  TLogArquivo vLog("Inativo");
  vLog.LogAtivo(false);
  EXPECT_FALSE(vLog.LogAtivo());
  vLog.Info(nullptr, "descartada");
  vLog.ErroExcecao(nullptr, Exception("descartada"));
  vLog.Flush();
  EXPECT_FALSE(std::filesystem::exists(vLog.NomeLog()));
  vLog.LogAtivo(true);
  vLog.Info(nullptr, "gravada");
  vLog.Flush();
  const std::vector<std::string> vLinhas = Linhas(LeArquivo(vLog.NomeLog()));
  ASSERT_EQ(vLinhas.size(), 1u);
  EXPECT_NE(vLinhas[0].find("gravada"), std::string::npos);
}

// A regular file stands where the log folder must go, so the folder cannot be created; writing and
// Flush must not throw, and the lines are just lost.
TEST_F(LogArquivoTest, PastaQueNaoPodeSerCriadaSoPerdeLinhas) {
  std::ofstream(vDir / "arquivo") << "x";
  OverrideExeDir((vDir / "arquivo" / "sub").string());
  TLogArquivo vLog("Perdido");
  vLog.Info(nullptr, "perdida");
  vLog.Erro(nullptr, "perdida");
  vLog.Flush();
  EXPECT_FALSE(std::filesystem::exists(vLog.NomeLog()));
}

// Permission bits, including setuid, setgid and sticky.
mode_t Modo(const std::filesystem::path& pCaminho) {
  struct stat vInfo {};
  EXPECT_EQ(::stat(pCaminho.c_str(), &vInfo), 0) << pCaminho;
  return vInfo.st_mode & 07777;
}

// The lines hold paths, users and rows' values: the file is never readable by others, even with
// a umask of 0.
TEST_F(LogArquivoTest, ArquivoEPastaNascemSemLeituraParaOutros) {
  // With umask 0 the modes come only from what the writer asks for. Only EXPECTs run inside the
  // block, so the old umask is always restored.
  const mode_t vUmaskAnterior = ::umask(0);
  {
    TLogArquivo vLog("Modos");
    vLog.Info(nullptr, "linha");
    vLog.Flush();
    EXPECT_EQ(Modo(vDir / "log"), 0750u);
    EXPECT_EQ(Modo(vLog.NomeLog()), 0640u);
  }
  ::umask(vUmaskAnterior);
}

// A process of another account that can open the log and holds its lock forever delays the
// writer only for a moment: the line is written while the lock is still held (the holder gives
// up after 30 s at most, so a writer that waits for it cannot hang the test).
TEST_F(LogArquivoTest, TravaDeOutroProcessoNaoSeguraOEscritor) {
  // The first write creates the file. The child opens it read-only, takes an exclusive flock and
  // signals through the pipe. The parent then writes and flushes. WNOHANG returning 0 shows the
  // child, and so the lock, was still alive when Flush returned.
  TLogArquivo vLog("Trava");
  vLog.Info(nullptr, "antes");
  vLog.Flush();
  const std::string vArquivoLog = vLog.NomeLog();
  int vCano[2];
  ASSERT_EQ(::pipe(vCano), 0);
  const pid_t vFilho = ::fork();
  ASSERT_GE(vFilho, 0);
  if (vFilho == 0) {
    ::alarm(30);
    const int vArquivo = ::open(vArquivoLog.c_str(), O_RDONLY);
    // The parent closes its own write end before reading, so a child that exits here makes the
    // read return 0 and the assert fail, instead of blocking.
    if (vArquivo < 0 || ::flock(vArquivo, LOCK_EX) != 0) ::_exit(1);
    ::close(vCano[0]);
    char c = 'x';
    if (::write(vCano[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(vCano[1]);
  char c = 0;
  ASSERT_EQ(::read(vCano[0], &c, 1), 1) << "the child holds the lock";
  vLog.Info(nullptr, "durante a trava");
  vLog.Flush();
  int vEstado = 0;
  EXPECT_EQ(::waitpid(vFilho, &vEstado, WNOHANG), 0) << "the lock was still held";
  ::kill(vFilho, SIGKILL);
  ::waitpid(vFilho, &vEstado, 0);
  ::close(vCano[0]);
  EXPECT_NE(LeArquivo(vLog.NomeLog()).find("durante a trava"), std::string::npos);
}

// Lines that cannot be written (here the file size limit, as a full disk) are reported on stderr
// at once, naming the file and the cause, whatever way the process then ends; the count follows
// once writing resumes. Run in a child: the limit is process-wide.
TEST_F(LogArquivoTest, LinhasPerdidasSaoInformadasNaHoraEContadasAoVoltar) {
  // Two rounds: in one the child resumes writing and deletes the log; in the other it ends with
  // _exit while lines are still lost. The first report must appear on stderr in both.
  for (const bool vSaidaAbrupta : {false, true}) {
    SCOPED_TRACE(vSaidaAbrupta ? "_exit while lines are lost" : "writing resumes");
    // stderr through a pipe: a file would be cut by the same size limit.
    int vCano[2];
    ASSERT_EQ(::pipe(vCano), 0);
    const pid_t vFilho = ::fork();
    ASSERT_GE(vFilho, 0);
    if (vFilho == 0) {
      ::dup2(vCano[1], STDERR_FILENO);
      ::signal(SIGXFSZ, SIG_IGN);
      auto* vLog = new TLogArquivo("Cheio");  // never destroyed on the abrupt way
      vLog->Info(nullptr, "antes");
      vLog->Flush();
      rlimit vLimite{};
      ::getrlimit(RLIMIT_FSIZE, &vLimite);
      const rlimit vOriginal = vLimite;
      // The limit equals the current file size, so any further byte exceeds it. With SIGXFSZ
      // ignored, the write fails with EFBIG instead of killing the child.
      vLimite.rlim_cur = std::filesystem::file_size(vLog->NomeLog());
      ::setrlimit(RLIMIT_FSIZE, &vLimite);
      // Three lost lines: the first report comes at once, the count of 3 only when writing
      // resumes.
      for (int i = 0; i < 3; ++i) vLog->Info(nullptr, "perdida");
      vLog->Flush();
      if (vSaidaAbrupta) ::_exit(0);
      ::setrlimit(RLIMIT_FSIZE, &vOriginal);
      vLog->Info(nullptr, "depois");
      vLog->Flush();
      vLog->Info(nullptr, "outra");
      // Off before delete, so no closing line is written.
      vLog->LogAtivo(false);
      delete vLog;
      ::_exit(0);
    }
    ::close(vCano[1]);
    std::string vErros;
    char vBloco[512];
    // Reads until EOF, which comes only after the child exits because the parent closed its write
    // end, so all of stderr is collected.
    for (ssize_t n; (n = ::read(vCano[0], vBloco, sizeof vBloco)) > 0;) vErros.append(vBloco, n);
    ::close(vCano[0]);
    int vEstado = 0;
    ASSERT_EQ(::waitpid(vFilho, &vEstado, 0), vFilho);
    ASSERT_TRUE(WIFEXITED(vEstado) && WEXITSTATUS(vEstado) == 0);
    const std::string vArquivo = Arquivo("LogCheio20261211.txt").string();
    const std::string vLog = LeArquivo(vArquivo);
    EXPECT_NE(vLog.find("antes"), std::string::npos);
    EXPECT_EQ(vLog.find("perdida"), std::string::npos);
    std::vector<std::string> vLinhas;
    std::istringstream vTexto(vErros);
    for (std::string vLinha; std::getline(vTexto, vLinha);) vLinhas.push_back(vLinha);
    // One line on the abrupt way, where writing never resumes; two otherwise.
    ASSERT_EQ(vLinhas.size(), vSaidaAbrupta ? 1u : 2u) << vErros;
    EXPECT_EQ(vLinhas[0], "Cheio: não foi possível gravar o log " + vArquivo +
                              " (File too large); as linhas de log se perdem até a gravação "
                              "voltar (veja o dono, o modo e o espaço da pasta log/)");
    if (!vSaidaAbrupta) {
      EXPECT_NE(vLog.find("depois"), std::string::npos);
      EXPECT_EQ(vLinhas[1].rfind("Cheio: 3 linha(s) de log perdida(s)", 0), 0u) << vLinhas[1];
      EXPECT_NE(vLinhas[1].find("retomada em " + vArquivo), std::string::npos) << vLinhas[1];
    }
    // The fixture folder is shared by both rounds, so the second starts without the first round's
    // file.
    std::filesystem::remove(vArquivo);
  }
}

// root running the program by hand in the service's folder makes today's file: it gets the
// folder's owner and group, so the service goes on writing it.
TEST_F(LogArquivoTest, ArquivoCriadoPorOutraContaFicaComODonoDaPasta) {
  // Changing a folder's owner to another account needs root. The folder gets another owner and
  // group, and the file root then creates must carry them with mode 0640.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: creates a file for another account";
  std::filesystem::create_directories(vDir / "log");
  ASSERT_EQ(::chown((vDir / "log").c_str(), 65534, 65534), 0);
  TLogArquivo vLog("Dono");
  vLog.Info(nullptr, "linha");
  vLog.Flush();
  struct stat vInfo {};
  ASSERT_EQ(::stat(vLog.NomeLog().c_str(), &vInfo), 0);
  EXPECT_EQ(vInfo.st_uid, 65534u);
  EXPECT_EQ(vInfo.st_gid, 65534u);
  EXPECT_EQ(vInfo.st_mode & 07777, 0640u);
}

// Every line well formed; per writer tag, sequence numbers strictly in order.
void ConfereLinhas(const std::vector<std::string>& pLinhas, int pEsperadasPorEtiqueta,
                   std::size_t pEtiquetas) {
  // Only INFO lines with a [*] source match, so any other line, a closing one for example, fails
  // the check.
  const std::regex vFormato(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d v\\.29\\.07ri0 [0-9A-F]{8} INFO   : \\[\\*\\] "
      "(\\w+) (\\d+) x{100}");
  std::map<std::string, int> vProxima;
  for (const std::string& vLinha : pLinhas) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(vLinha, m, vFormato)) << vLinha;
    // The map starts each tag at 0. For example, t3 0, t1 0, t3 1 passes, while t3 1 before t3 0
    // fails, so each writer's lines appear in order with no gap or repeat.
    int& vEsperada = vProxima[m[1]];
    ASSERT_EQ(std::stoi(m[2]), vEsperada) << "writer " << m[1];
    ++vEsperada;
  }
  EXPECT_EQ(vProxima.size(), pEtiquetas);
  for (const auto& [vEtiqueta, vTotal] : vProxima)
    EXPECT_EQ(vTotal, pEsperadasPorEtiqueta) << vEtiqueta;
}

void EscreveMuitas(TLogArquivo& pLog, const std::string& pEtiqueta, int pQuantas) {
  // The 100-character padding makes each line long enough that a torn or interleaved write shows
  // up as a line the regex rejects.
  const std::string vEnchimento(100, 'x');
  for (int i = 0; i < pQuantas; ++i) {
    pLog.Info(nullptr, pEtiqueta + " " + std::to_string(i) + " " + vEnchimento);
  }
}

TEST_F(LogArquivoTest, VariasThreadsNenhumaLinhaPerdidaOrdemMantida) {
  SetClock({});
  TLogArquivo vLog("Threads");
  vLog.LogAtivo(true);
  constexpr int kThreads = 8, kLinhas = 3000;
  {
    // The jthreads join when the block ends, so Flush runs after every writer has finished.
    std::vector<std::jthread> vThreads;
    for (int t = 0; t < kThreads; ++t) {
      vThreads.emplace_back([&, t] { EscreveMuitas(vLog, "t" + std::to_string(t), kLinhas); });
    }
  }
  vLog.Flush();
  ConfereLinhas(Linhas(LeArquivo(vLog.NomeLog())), kLinhas, kThreads);
}

// Child side of the two-process test: runs only when the parent starts it.
TEST_F(LogArquivoTest, EscritorFilho) {
  // Normal runs lack both variables and skip; only IniciaFilho sets them.
  const char* vPasta = std::getenv("QUENARDE_TESTE_LOG_PASTA");
  const char* vEtiqueta = std::getenv("QUENARDE_TESTE_LOG_ETIQUETA");
  if (vPasta == nullptr || vEtiqueta == nullptr) GTEST_SKIP() << "started by the two-process test";
  SetClock({});
  OverrideExeDir(vPasta);
  TLogArquivo vLog("Processos");
  EscreveMuitas(vLog, vEtiqueta, 5000);
  vLog.LogAtivo(false);  // keep the closing line out of the count
}

// Runs this same test binary filtered to EscritorFilho. The two variables come before the
// inherited environment, and the child's stdout goes to /dev/null. vArgs points into vExe and
// vFiltro, which outlive the spawn call.
pid_t IniciaFilho(const std::string& pPasta, const std::string& pEtiqueta) {
  const std::string vFiltro = "--gtest_filter=LogArquivoTest.EscritorFilho";
  std::string vExe = ExeFileName();
  char* vArgs[] = {vExe.data(), const_cast<char*>(vFiltro.c_str()), nullptr};
  std::vector<std::string> vAmbiente = {"QUENARDE_TESTE_LOG_PASTA=" + pPasta,
                                        "QUENARDE_TESTE_LOG_ETIQUETA=" + pEtiqueta};
  for (char** e = environ; *e != nullptr; ++e) vAmbiente.emplace_back(*e);
  std::vector<char*> vPonteiros;
  for (std::string& v : vAmbiente) vPonteiros.push_back(v.data());
  vPonteiros.push_back(nullptr);
  posix_spawn_file_actions_t vAcoes;
  ::posix_spawn_file_actions_init(&vAcoes);
  ::posix_spawn_file_actions_addopen(&vAcoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t vPid = -1;
  // On failure vPid stays -1, and the caller's waitpid assert then fails.
  EXPECT_EQ(::posix_spawn(&vPid, vExe.c_str(), &vAcoes, nullptr, vArgs, vPonteiros.data()), 0);
  ::posix_spawn_file_actions_destroy(&vAcoes);
  return vPid;
}

// Two children and the parent each write 5000 lines to the same day's file in the shared folder,
// so ConfereLinhas expects 3 tags. The children are waited for before the file is read.
TEST_F(LogArquivoTest, DoisProcessosNoMesmoArquivoSemIntercalar) {
  SetClock({});
  const std::vector<pid_t> vFilhos = {IniciaFilho(vDir.string(), "a"),
                                      IniciaFilho(vDir.string(), "b")};
  TLogArquivo vLog("Processos");
  EscreveMuitas(vLog, "pai", 5000);
  vLog.Flush();
  vLog.LogAtivo(false);
  for (const pid_t vFilho : vFilhos) {
    int vStatus = 0;
    ASSERT_EQ(::waitpid(vFilho, &vStatus, 0), vFilho);
    ASSERT_TRUE(WIFEXITED(vStatus) && WEXITSTATUS(vStatus) == 0);
  }
  ConfereLinhas(Linhas(LeArquivo(vLog.NomeLog())), 5000, 3);
}

// Both calls return one object, active from the start; PalavraNivel falls back to ERRO for a value
// outside the levels.
TEST(LogArquivoGlobalTest, InstanciaUnica) {
  EXPECT_EQ(&LogArquivo(), &LogArquivo());
  EXPECT_TRUE(LogArquivo().LogAtivo());
  EXPECT_EQ(PalavraNivel(static_cast<TTipoLog>(7)), "ERRO");
}

}  // namespace
}  // namespace quenarde
