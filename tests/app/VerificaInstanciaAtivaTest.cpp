#include "app/VerificaInstanciaAtiva.h"

#include <gtest/gtest.h>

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
  void Processo(int pPid, const std::optional<std::string>& pExe, const std::string& pComm,
                char pEstado = 'S') {
    const std::string vPasta = vDir.File(std::to_string(pPid));
    fs::create_directory(vPasta);
    if (pExe) fs::create_symlink(*pExe, vPasta + "/exe");
    GravaArquivo(vPasta + "/comm", pComm + "\n");
    GravaArquivo(vPasta + "/stat",
                 std::to_string(pPid) + " (" + pComm + ") " + pEstado + " 1 1 1 0 -1\n");
  }
  std::string Pasta() const { return vDir.Path(); }

 private:
  TTempDir vDir{"proc-falso"};
};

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

TEST(VerificaInstanciaAtiva, SemLinkLegivelUsaCommCortadoEmQuinzeCaracteres) {
  ProcFalso vProc;
  vProc.Processo(20, std::nullopt, "quenarde");         // another user's process: no exe link
  vProc.Processo(21, std::nullopt, "quenarde_com_no");  // comm of "quenarde_com_nome_longo"
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100), 1);
  EXPECT_EQ(ContaProcessosComNome("QUENARDE_COM_NOME_LONGO", vProc.Pasta(), 100), 1);
}

TEST(VerificaInstanciaAtiva, ZumbiNaoContaEContagemParaNoLimite) {
  ProcFalso vProc;
  vProc.Processo(30, std::nullopt, "quenarde", 'Z');
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 100), 0);
  for (int vPid = 31; vPid < 36; ++vPid) vProc.Processo(vPid, "/x/quenarde", "quenarde");
  EXPECT_EQ(ContaProcessosComNome("quenarde", vProc.Pasta(), 2), 2);
}

TEST(VerificaInstanciaAtiva, PastaInexistenteNaoContaNada) {
  EXPECT_EQ(ContaProcessosComNome("quenarde", "/nao/existe/proc", 2), 0);
}

}  // namespace
}  // namespace quenarde
