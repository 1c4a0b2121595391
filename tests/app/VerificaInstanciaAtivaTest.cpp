/*
 * Tests the single-instance checks. ContaProcessosComNome counts running copies of a program by
 * scanning a /proc-style folder, and TravaPastaDeExecucao takes a lock file in a runtime folder.
 * ProcFalso builds a fake process tree in a temporary folder so that each rule can be checked:
 * matching by the exe link's file name without case or path, falling back to comm cut at fifteen
 * characters, skipping zombies, stopping at the limit and filtering by effective user. The lock
 * tests use fork so that a separate process holds or tries the lock.
 */
#include <quenarde/app/VerificaInstanciaAtiva.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Instalacao.h"
#include "support/TempDir.h"

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using test::GravaArquivo;
using test::TTempDir;

// A /proc-like tree: one folder per pid with "exe" (a link), "comm" and "stat".
class ProcFalso {
 public:
  // Writes one fake pid folder. An absent pExe leaves out the exe link, and stat carries the state
  // letter right after the name in parentheses. An empty pUid leaves out status. Otherwise the Uid
  // line holds four tab-separated ids, in the /proc order of real, effective, saved and
  // filesystem.
  void Processo(int pPid, const std::optional<std::string>& pExe, const std::string& pComm,
                char pEstado = 'S', const std::string& pUid = "0\t0\t0\t0") {
    const std::string vPasta = vDir.File(std::to_string(pPid));
    fs::create_directory(vPasta);
    if (pExe) fs::create_symlink(*pExe, vPasta + "/exe");
    GravaArquivo(vPasta + "/comm", pComm + "\n");
    GravaArquivo(vPasta + "/stat",
                 std::to_string(pPid) + " (" + pComm + ") " + pEstado + " 1 1 1 0 -1\n");
    if (!pUid.empty())
      GravaArquivo(vPasta + "/status", "Name:\t" + pComm + "\nUid:\t" + pUid + "\n");
  }
  std::string Pasta() const { return vDir.Path(); }

 private:
  TTempDir vDir{"proc-falso"};
};

// Three match: pids 10, 11 and 12, the last with its " (deleted)" link suffix accepted. Pids 13
// and 14 have other names, and 15 is excluded because its link points to bash although its comm
// matches. "self" is not numeric and is skipped.
TEST(VerificaInstanciaAtiva, ContaPeloNomeDoExecutavelIgnorandoCaixaEPasta) {
  ProcFalso vProc;
  vProc.Processo(10, "/opt/loja/quenarde", "quenarde");
  vProc.Processo(11, "/home/outro/QUENARDE", "QUENARDE");          // other folder, upper case
  vProc.Processo(12, "/opt/loja/quenarde (deleted)", "quenarde");  // replaced while running
  vProc.Processo(13, "/opt/loja/quenarde-admin", "quenarde-admin");
  vProc.Processo(14, "/opt/loja/quenarde.bak", "quenarde.bak");  // renamed copy: not counted
  vProc.Processo(15, "/usr/bin/bash", "quenarde");               // only the exe link decides
  fs::create_directory(vProc.Pasta() + "/self");                 // not a pid
  EXPECT_EQ(ContaProcessosComNome("Quenarde", vProc.Pasta(), 100), 3);
}

// Without an exe link, comm decides. Since comm holds at most 15 characters, the wanted name is
// cut to its first 15, "QUENARDE_COM_NO", before the comparison, which still ignores case.
TEST(VerificaInstanciaAtiva, SemLinkLegivelUsaCommCortadoEmQuinzeCaracteres) {
  ProcFalso vProc;
  vProc.Processo(20, std::nullopt, "quenarde");         // another user's process: no exe link
  vProc.Processo(21, std::nullopt, "quenarde_com_no");  // comm of "quenarde_com_nome_longo"
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100), 1);
  EXPECT_EQ(ContaProcessosComNome("QUENARDE_COM_NOME_LONGO", vProc.Pasta(), 100), 1);
}

// State 'Z' in stat excludes the process. With a limit of 2, the count stops at 2 although five
// copies exist.
TEST(VerificaInstanciaAtiva, ZumbiNaoContaEContagemParaNoLimite) {
  ProcFalso vProc;
  vProc.Processo(30, std::nullopt, "quenarde", 'Z');
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100), 0);
  for (int vPid = 31; vPid < 36; ++vPid) vProc.Processo(vPid, "/x/quenarde", "quenarde");
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 2), 2);
}

// Only a copy of the same effective user could conflict: the others are not counted.
TEST(VerificaInstanciaAtiva, ComDonoContaSoOsDoMesmoUsuarioEfetivo) {
  ProcFalso vProc;
  vProc.Processo(40, "/x/quenarde", "quenarde", 'S', "0\t0\t0\t0");
  vProc.Processo(41, "/x/quenarde", "quenarde", 'S', "0\t1000\t1000\t1000");  // setuid to 1000
  vProc.Processo(42, "/x/quenarde", "quenarde", 'S', "1000\t0\t0\t0");
  vProc.Processo(43, "/x/quenarde", "quenarde", 'S', "");  // status unreadable
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100), 4);
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100, 0), 2);
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100, 1000), 1);
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100, 65534), 0);
}

// The runtime folder's lock decides only where it can be trusted; another process holding it
// means another copy.
TEST(VerificaInstanciaAtiva, TravaNaPastaDeExecucao) {
  TTempDir vPasta{"qnd-execucao"};
  const std::string vAberta = vPasta.File("aberta");
  fs::create_directory(vAberta);
  fs::permissions(vAberta, fs::perms(0777));
  fs::create_directory_symlink(vPasta.Path(), vPasta.File("link"));
  EXPECT_EQ(TravaPastaDeExecucao(vPasta.File("nao-existe"), "q"), TTravaExecucao::Indisponivel);
  EXPECT_EQ(TravaPastaDeExecucao(vAberta, "q"), TTravaExecucao::Indisponivel);
  EXPECT_EQ(TravaPastaDeExecucao(vPasta.File("link"), "q"), TTravaExecucao::Indisponivel);

  fs::permissions(vPasta.Path(), fs::perms(0755));
  // fork puts the lock attempt in another process, and _exit skips the child's atexit handlers and
  // static destructors.
  const pid_t vFilho = ::fork();
  ASSERT_GE(vFilho, 0);
  if (vFilho == 0) {
    ::_exit(TravaPastaDeExecucao(vPasta.Path(), "QUENARDE") == TTravaExecucao::Nossa ? 0 : 1);
  }
  int vEstado = 0;
  ASSERT_EQ(::waitpid(vFilho, &vEstado, 0), vFilho);
  EXPECT_EQ(WEXITSTATUS(vEstado), 0);  // its lock ended with it
  EXPECT_EQ(TravaPastaDeExecucao(vPasta.Path(), "Quenarde"), TTravaExecucao::Nossa);
  struct stat vInfo {};
  ASSERT_EQ(::stat(vPasta.File("quenarde.lock").c_str(), &vInfo), 0);
  EXPECT_EQ(vInfo.st_mode & 07777, 0600u);

  const pid_t vOutro = ::fork();
  ASSERT_GE(vOutro, 0);
  if (vOutro == 0) {
    ::_exit(TravaPastaDeExecucao(vPasta.Path(), "quenarde") == TTravaExecucao::DeOutro ? 0 : 1);
  }
  ASSERT_EQ(::waitpid(vOutro, &vEstado, 0), vOutro);
  EXPECT_EQ(WEXITSTATUS(vEstado), 0);
}

// A missing proc folder counts nothing instead of failing.
TEST(VerificaInstanciaAtiva, PastaInexistenteNaoContaNada) {
  EXPECT_EQ(ContaProcessosComNome("quenarde", "/nao/existe/proc", 2), 0);
}

}  // namespace
}  // namespace quenarde
