// The installation as an operator gets it: cmake --install, the systemd unit, the Debian package.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "InstalacaoComum.h"
#include "support/TempDir.h"

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using namespace testinstala;

std::set<std::string> Arquivos(const fs::path& pRaiz) {
  std::set<std::string> vNomes;
  for (const auto& vItem : fs::recursive_directory_iterator(pRaiz)) {
    if (!vItem.is_directory()) vNomes.insert(fs::relative(vItem.path(), pRaiz).string());
  }
  return vNomes;
}

const std::string SysUsers = "usr/lib/sysusers.d/quenarde.conf";
const std::string ModeloAmbiente = "usr/share/quenarde/quenarde.default";
// Debian's documentation of the package and the lintian tags it overrides on purpose.
const std::vector<std::string> Documentos = {
    "usr/share/doc/quenarde/copyright", "usr/share/doc/quenarde/changelog.gz",
    "usr/share/lintian/overrides/quenarde", "usr/share/man/man8/quenarde.8.gz",
    "usr/share/man/man8/quenarde-admin.8.gz"};

// The programs on PATH (the producers' too, for quenarde-admin).
const std::vector<std::string> Atalhos = {"usr/bin/quenarde-admin", "usr/sbin/quenarde"};

// Installs the build into a fresh temporary root, then checks, in order, the exact set of
// installed files, the PATH links, the modes and owner, a run of the installed tool, the sysusers
// entries and the unit's keys, and finally repeats part of it with another prefix.
TEST(InstalacaoServico, ArvoreComOsDoisProgramasEAUnidade) {
  test::TTempDir vRaiz("quenarde-instalacao");
  Instala(vRaiz.Path());
  // The comparison is of whole sets, so one extra installed file fails the test just as one
  // missing file does.
  std::set<std::string> vEsperados = {"opt/quenarde/quenarde", "opt/quenarde/quenarde-admin",
                                      Unidade, SysUsers, ModeloAmbiente};
  vEsperados.insert(Documentos.begin(), Documentos.end());
  vEsperados.insert(Atalhos.begin(), Atalhos.end());
  EXPECT_EQ(Arquivos(vRaiz.Path()), vEsperados);
  // On PATH: links to the programs in their folder.
  for (const std::string& vAtalho : Atalhos) {
    // read_symlink reads the link text without following it; the absolute target points outside
    // the staged root and need not exist there.
    EXPECT_EQ(fs::read_symlink(vRaiz.File(vAtalho)),
              fs::path("/opt/quenarde") / fs::path(vAtalho).filename())
        << vAtalho;
  }
  // Nothing installed is writable but by its owner (root, when installed by root).
  std::map<std::string, mode_t> vModos = {{"opt/quenarde/quenarde", 0755},
                                          {"opt/quenarde/quenarde-admin", 0755},
                                          {Unidade, 0644},
                                          {SysUsers, 0644},
                                          {ModeloAmbiente, 0644}};
  for (const std::string& vDocumento : Documentos) vModos[vDocumento] = 0644;
  for (const auto& [vArquivo, vModo] : vModos) {
    // stat follows symlinks, which is why the links in Atalhos are left out of vModos.
    struct stat vInfo {};
    ASSERT_EQ(::stat(vRaiz.File(vArquivo).c_str(), &vInfo), 0) << vArquivo;
    // The mask keeps the permission bits and setuid, setgid and sticky while dropping the file
    // type: a regular file's 0100755 compares as 0755, and a setuid bit would show up as 04755 and
    // fail.
    EXPECT_EQ(vInfo.st_mode & 07777, vModo) << vArquivo;
    // The owner must be whoever runs the test, so an ordinary user's install yields files owned by
    // that user.
    EXPECT_EQ(vInfo.st_uid, ::geteuid()) << vArquivo;
  }
  const fs::path vPasta = fs::path(vRaiz.Path()) / "opt/quenarde";
  // The installed tool runs from its folder.
  const TSaida vAdmin = Executa(Aspas((vPasta / "quenarde-admin").string()) + " extenso 12");
  EXPECT_EQ(vAdmin.Codigo, 0) << vAdmin.Texto;
  EXPECT_EQ(vAdmin.Texto, "doze reais\n");
  // The leading newline makes each match begin a line that is not the file's first; in sysusers.d,
  // u declares a user and g a group.
  EXPECT_NE(Le(vRaiz.File(SysUsers)).find("\nu quenarde "), std::string::npos);
  EXPECT_NE(Le(vRaiz.File(SysUsers)).find("\ng quenarde-fila "), std::string::npos);

  // ChavesDaUnidade joins keys that appear more than once, so two ReadWritePaths= lines compare as
  // the single string expected below.
  const std::map<std::string, std::string> vChaves = ChavesDaUnidade(Le(vRaiz.File(Unidade)));
  const std::map<std::string, std::string> vEsperadas = {
      {"Service.Type", "notify"},
      {"Service.WatchdogSec", "60"},
      {"Service.RestartPreventExitStatus", "78"},
      {"Service.WorkingDirectory", "/opt/quenarde"},
      {"Service.ExecStart", "/opt/quenarde/quenarde --sem-janela"},
      {"Service.Restart", "on-failure"},
      {"Service.KillSignal", "SIGTERM"},
      {"Service.StandardError", "journal"},
      {"Service.User", "quenarde"},
      {"Service.Group", "quenarde"},
      {"Service.SupplementaryGroups", "quenarde-fila"},
      {"Service.UMask", "0027"},
      {"Service.ReadWritePaths", "/opt/quenarde/FILA /opt/quenarde/log"},
      {"Service.EnvironmentFile", "-/etc/default/quenarde"},
      // The key as a credential; a lone newline (the built-in key) when its file is missing.
      {"Service.LoadCredential", "chave-cifra:/etc/quenarde/chave-cifra"},
      {"Service.SetCredential", "chave-cifra:\\n"},
      {"Service.RuntimeDirectory", "quenarde"},
      {"Service.RuntimeDirectoryMode", "0700"},
      {"Service.Environment", "FIREBIRD_LOCK=/run/quenarde"},
      {"Service.ProtectSystem", "strict"},
      {"Service.PrivateTmp", "yes"},
      {"Service.NoNewPrivileges", "yes"},
      {"Service.CapabilityBoundingSet", ""},
      {"Service.SystemCallFilter", "@system-service"},
      {"Install.WantedBy", "multi-user.target"},
  };
  for (const auto& [vChave, vValor] : vEsperadas) {
    // A missing key is shown as "(ausente)" instead of making at() throw, and it still differs
    // from an expected empty value such as CapabilityBoundingSet's. Keys that the unit sets but
    // this map leaves out are not checked.
    EXPECT_EQ(vChaves.count(vChave) ? vChaves.at(vChave) : "(ausente)", vValor) << vChave;
  }

  // Another prefix moves the programs and what the unit runs and may write.
  test::TTempDir vOutra("quenarde-instalacao-prefixo");
  // A separate tree, so the files of the default install cannot satisfy the checks that follow.
  Instala(vOutra.Path(), "/srv/loja");
  EXPECT_TRUE(fs::exists(fs::path(vOutra.Path()) / "srv/loja/quenarde"));
  const auto vOutraUnidade = ChavesDaUnidade(Le(vOutra.File(Unidade)));
  // at() throws if the key is absent, and gtest reports the exception as a failure.
  EXPECT_EQ(vOutraUnidade.at("Service.ExecStart"), "/srv/loja/quenarde --sem-janela");
  EXPECT_EQ(vOutraUnidade.at("Service.WorkingDirectory"), "/srv/loja");
  EXPECT_EQ(vOutraUnidade.at("Service.ReadWritePaths"), "/srv/loja/FILA /srv/loja/log");
  EXPECT_EQ(fs::read_symlink(vOutra.File("usr/bin/quenarde-admin")), "/srv/loja/quenarde-admin");
}

// Every command of quenarde-admin has its entry in the manual page the package installs.
TEST(InstalacaoServico, ManualTemCadaComandoDaFerramenta) {
  test::TTempDir vRaiz("quenarde-instalacao-manual");
  Instala(vRaiz.Path());
  // zcat decompresses the page to stdout; on failure Texto holds its error message, which the
  // assertion prints.
  const TSaida vPagina =
      Executa("zcat " + Aspas(vRaiz.File("usr/share/man/man8/quenarde-admin.8.gz")));
  ASSERT_EQ(vPagina.Codigo, 0) << vPagina.Texto;
  const TSaida vLista = Executa(Aspas(vRaiz.File("opt/quenarde/quenarde-admin")) + " --help");
  ASSERT_EQ(vLista.Codigo, 0) << vLista.Texto;
  std::istringstream vLinhas(vLista.Texto);
  int vComandos = 0;
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    // Only help lines that start with two spaces are taken as commands; rfind with position 0
    // checks for the prefix only.
    if (vLinha.rfind("  ", 0) != 0) continue;
    // The name runs from column 2 to the next blank: "  criar-banco  ..." gives "criar-banco".
    // With no blank, npos - 2 is huge and substr takes the rest of the line.
    std::string vNome = vLinha.substr(2, vLinha.find(' ', 2) - 2);
    ++vComandos;
    // Names are written with groff's hyphen (criar\-banco).
    for (std::size_t p = 0; (p = vNome.find('-', p)) != std::string::npos; p += 2) {
      vNome.insert(p, "\\");
    }
    // The entry must be a .TP paragraph whose tag line opens with the name in bold.
    EXPECT_NE(vPagina.Texto.find("\n.TP\n\\fB" + vNome), std::string::npos)
        << vNome << " has no entry in quenarde-admin(8)";
  }
  // Guards the parse itself: if no help line matched, the loop would check nothing and still pass.
  EXPECT_GT(vComandos, 10) << vLista.Texto;
}

TEST(InstalacaoServico, UnidadeValidaEExposicaoAteDois) {
  if (!Existe("systemd-analyze")) GTEST_SKIP() << "systemd-analyze not installed";
  test::TTempDir vRaiz("quenarde-instalacao-verifica");
  Instala(vRaiz.Path());
  // verify also checks that ExecStart's program exists: point the unit at the staged tree.
  const std::string vCopia = vRaiz.File("quenarde.service");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // systemd-analyze reads it.
  std::ofstream(vCopia) << UnidadeNaArvore(vRaiz.Path());
  // verify runs man for each Documentation= page: the installed ones.
  const TSaida r = Executa("MANPATH=" + Aspas(vRaiz.File("usr/share/man")) +
                           " systemd-analyze verify " + Aspas(vCopia));
  EXPECT_EQ(r.Codigo, 0) << r.Texto;
  // Exit 0 alone is not enough; any warning printed by verify fails here.
  EXPECT_EQ(r.Texto, "");

  const TSaida vSeguranca = Executa("systemd-analyze security --offline=true " + Aspas(vCopia));
  std::smatch vNivel;
  // The capture holds the decimal score, such as "1.8", which stod turns into 1.8 for the bound
  // below.
  ASSERT_TRUE(std::regex_search(vSeguranca.Texto, vNivel,
                                std::regex("Overall exposure level for quenarde.service: "
                                           "([0-9]+\\.[0-9]+)")))
      << vSeguranca.Texto;
  EXPECT_LE(std::stod(vNivel[1].str()), 2.0) << vSeguranca.Texto;
}

TEST(InstalacaoServico, PacoteDebianComDependencias) {
  if (!Existe("dpkg-deb") || !Existe("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev not installed";
  test::TTempDir vSaida("quenarde-pacote");
  const TSaida vCpack =
      Executa("cd " + Aspas(vSaida.Path()) + " && " + Aspas(QUENARDE_CPACK) + " -G DEB --config " +
              Aspas(QUENARDE_BINARY_DIR "/CPackConfig.cmake") + " -B " + Aspas(vSaida.Path()));
  ASSERT_EQ(vCpack.Codigo, 0) << vCpack.Texto;
  std::string vDeb;
  for (const auto& vItem : fs::directory_iterator(vSaida.Path())) {
    // quenarde-dev_*.deb is the library's package (BibliotecaTest).
    const std::string vNome = vItem.path().filename().string();
    // In Debian file names an underscore follows the package name, so the prefix "quenarde_" picks
    // this package and never the quenarde-dev_ one; if several match, the last one iterated wins.
    if (vItem.path().extension() == ".deb" && vNome.rfind("quenarde_", 0) == 0) {
      vDeb = vItem.path().string();
    }
  }
  ASSERT_FALSE(vDeb.empty()) << vCpack.Texto;

  // -I prints the control fields and lists the control members, which is where the maintainer
  // scripts are looked for further down.
  const TSaida vInfo = Executa("dpkg-deb -I " + Aspas(vDeb));
  ASSERT_EQ(vInfo.Codigo, 0) << vInfo.Texto;
  EXPECT_NE(vInfo.Texto.find("Package: quenarde\n"), std::string::npos) << vInfo.Texto;
  const TSaida vDepende = Executa("dpkg-deb -f " + Aspas(vDeb) + " Depends");
  // The embedded engine opens a local database; adduser makes the accounts.
  for (const char* vPacote : {"libfbclient2", "libqt6widgets6", "libqt6core6", "libstdc++6",
                              "firebird3.0-server-core", "adduser"}) {
    EXPECT_NE(vDepende.Texto.find(vPacote), std::string::npos) << vDepende.Texto;
  }
  for (const char* vScript : {"postinst", "prerm", "postrm"}) {
    EXPECT_NE(vInfo.Texto.find(vScript), std::string::npos) << vInfo.Texto;
  }
  // The maintainer scripts name the package's folder.
  const TSaida vPostinst = Executa("dpkg-deb -I " + Aspas(vDeb) + " postinst");
  EXPECT_NE(vPostinst.Texto.find("PASTA=\"$RAIZ/opt/quenarde\""), std::string::npos)
      << vPostinst.Texto;

  const TSaida vConteudo = Executa("dpkg-deb -c " + Aspas(vDeb));
  ASSERT_EQ(vConteudo.Codigo, 0) << vConteudo.Texto;
  for (const std::string& vArquivo :
       {std::string("./opt/quenarde/quenarde"), std::string("./opt/quenarde/quenarde-admin"),
        "./" + Unidade, "./" + SysUsers, "./" + ModeloAmbiente}) {
    // dpkg-deb -c lists the contents in tar style, each line ending with the path; the blank
    // before and the newline after make it match the whole path only.
    EXPECT_NE(vConteudo.Texto.find(" " + vArquivo + "\n"), std::string::npos) << vConteudo.Texto;
  }
  for (const std::string& vAtalho : Atalhos) {
    const std::string vAlvo = "/opt/quenarde/" + fs::path(vAtalho).filename().string();
    // Symlinks appear in the listing as "path -> target", so this checks both the link and where
    // it points.
    EXPECT_NE(vConteudo.Texto.find(" ./" + vAtalho + " -> " + vAlvo + "\n"), std::string::npos)
        << vConteudo.Texto;
  }
  // Any name containing "test_" anywhere in the listing fails the test.
  EXPECT_EQ(vConteudo.Texto.find("test_"), std::string::npos) << vConteudo.Texto;

  // Debian's conventions: lintian says nothing but the tags the package overrides, each with its
  // reason in the overrides file.
  if (!Existe("lintian")) GTEST_SKIP() << "lintian not installed";
  // --allow-root lets lintian run when the tests are run as root.
  const TSaida vLintian = Executa("lintian --allow-root " + Aspas(vDeb));
  EXPECT_EQ(vLintian.Codigo, 0) << vLintian.Texto;
  EXPECT_EQ(vLintian.Texto, "");
}

}  // namespace
}  // namespace quenarde
