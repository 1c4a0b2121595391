// The installation as an operator gets it: cmake --install, the systemd unit, the Debian package.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace quenarde {
namespace {

namespace fs = std::filesystem;

struct TSaida {
  int Codigo = -1;
  std::string Texto;  // stdout and stderr
};

std::string Aspas(const std::string& pTexto) {
  std::string vSaida = "'";
  for (const char c : pTexto) vSaida += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return vSaida + "'";
}

TSaida Executa(const std::string& pComando) {
  TSaida vSaida;
  FILE* vTubo = ::popen((pComando + " 2>&1").c_str(), "r");
  if (vTubo == nullptr) return vSaida;
  char vBloco[4096];
  for (std::size_t n; (n = std::fread(vBloco, 1, sizeof vBloco, vTubo)) > 0;) {
    vSaida.Texto.append(vBloco, n);
  }
  const int vStatus = ::pclose(vTubo);
  vSaida.Codigo = WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : -1;
  return vSaida;
}

bool Existe(const std::string& pPrograma) {
  return Executa("command -v " + pPrograma + " >/dev/null").Codigo == 0;
}

// Installs the build into pRaiz (DESTDIR), optionally with another prefix.
void Instala(const fs::path& pRaiz, const std::string& pPrefixo = "") {
  const TSaida r = Executa("DESTDIR=" + Aspas(pRaiz.string()) + " " + Aspas(QUENARDE_CMAKE) +
                           " --install " + Aspas(QUENARDE_BINARY_DIR) +
                           (pPrefixo.empty() ? "" : " --prefix " + Aspas(pPrefixo)));
  ASSERT_EQ(r.Codigo, 0) << r.Texto;
}

std::set<std::string> Arquivos(const fs::path& pRaiz) {
  std::set<std::string> vNomes;
  for (const auto& vItem : fs::recursive_directory_iterator(pRaiz)) {
    if (!vItem.is_directory()) vNomes.insert(fs::relative(vItem.path(), pRaiz).string());
  }
  return vNomes;
}

std::string Le(const fs::path& pArquivo) {
  std::ifstream vArquivo(pArquivo);
  std::stringstream vTexto;
  vTexto << vArquivo.rdbuf();
  return vTexto.str();
}

// "Section.Key" -> value, for the keys a unit file sets.
std::map<std::string, std::string> ChavesDaUnidade(const std::string& pTexto) {
  std::map<std::string, std::string> vChaves;
  std::istringstream vLinhas(pTexto);
  std::string vSecao;
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    if (vLinha.empty() || vLinha[0] == '#') continue;
    if (vLinha[0] == '[') {
      vSecao = vLinha.substr(1, vLinha.find(']') - 1);
    } else if (const auto vIgual = vLinha.find('='); vIgual != std::string::npos) {
      vChaves[vSecao + "." + vLinha.substr(0, vIgual)] = vLinha.substr(vIgual + 1);
    }
  }
  return vChaves;
}

const std::string Unidade = "lib/systemd/system/quenarde.service";

TEST(InstalacaoServico, ArvoreComOsDoisProgramasEAUnidade) {
  test::TTempDir vRaiz("quenarde-instalacao");
  Instala(vRaiz.Path());
  EXPECT_EQ(
      Arquivos(vRaiz.Path()),
      (std::set<std::string>{"opt/quenarde/quenarde", "opt/quenarde/quenarde-admin", Unidade}));
  const fs::path vPasta = fs::path(vRaiz.Path()) / "opt/quenarde";
  for (const char* vPrograma : {"quenarde", "quenarde-admin"}) {
    EXPECT_NE(fs::status(vPasta / vPrograma).permissions() & fs::perms::owner_exec,
              fs::perms::none);
  }
  // The installed tool runs from its folder.
  const TSaida vAdmin = Executa(Aspas((vPasta / "quenarde-admin").string()) + " extenso 12");
  EXPECT_EQ(vAdmin.Codigo, 0) << vAdmin.Texto;
  EXPECT_EQ(vAdmin.Texto, "doze reais\n");

  const std::map<std::string, std::string> vChaves = ChavesDaUnidade(Le(vRaiz.File(Unidade)));
  const std::map<std::string, std::string> vEsperadas = {
      {"Service.Type", "simple"},
      {"Service.WorkingDirectory", "/opt/quenarde"},
      {"Service.ExecStart", "/opt/quenarde/quenarde --sem-janela"},
      {"Service.Restart", "on-failure"},
      {"Service.KillSignal", "SIGTERM"},
      {"Service.StandardError", "journal"},
      {"Install.WantedBy", "multi-user.target"},
  };
  for (const auto& [vChave, vValor] : vEsperadas) {
    EXPECT_EQ(vChaves.count(vChave) ? vChaves.at(vChave) : "(ausente)", vValor) << vChave;
  }
  EXPECT_EQ(vChaves.count("Service.PrivateTmp"), 0u);  // the embedded lock folder is shared

  // Another prefix moves the programs and what the unit runs.
  test::TTempDir vOutra("quenarde-instalacao-prefixo");
  Instala(vOutra.Path(), "/srv/loja");
  EXPECT_TRUE(fs::exists(fs::path(vOutra.Path()) / "srv/loja/quenarde"));
  const auto vOutraUnidade = ChavesDaUnidade(Le(vOutra.File(Unidade)));
  EXPECT_EQ(vOutraUnidade.at("Service.ExecStart"), "/srv/loja/quenarde --sem-janela");
  EXPECT_EQ(vOutraUnidade.at("Service.WorkingDirectory"), "/srv/loja");
}

TEST(InstalacaoServico, UnidadeValidaParaOSystemd) {
  if (!Existe("systemd-analyze")) GTEST_SKIP() << "systemd-analyze not installed";
  test::TTempDir vRaiz("quenarde-instalacao-verifica");
  Instala(vRaiz.Path());
  // verify also checks that ExecStart's program exists: point the unit at the staged tree.
  std::string vTexto = Le(vRaiz.File(Unidade));
  for (std::size_t vPos; (vPos = vTexto.find("=/opt/quenarde")) != std::string::npos;) {
    vTexto.replace(vPos, 14, "=" + vRaiz.Path() + "/opt/quenarde");
  }
  const std::string vCopia = vRaiz.File("quenarde.service");
  std::ofstream(vCopia) << vTexto;
  const TSaida r = Executa("systemd-analyze verify " + Aspas(vCopia));
  EXPECT_EQ(r.Codigo, 0) << r.Texto;
  EXPECT_EQ(r.Texto, "");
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
    if (vItem.path().extension() == ".deb" && vNome.rfind("quenarde_", 0) == 0) {
      vDeb = vItem.path().string();
    }
  }
  ASSERT_FALSE(vDeb.empty()) << vCpack.Texto;

  const TSaida vInfo = Executa("dpkg-deb -I " + Aspas(vDeb));
  ASSERT_EQ(vInfo.Codigo, 0) << vInfo.Texto;
  EXPECT_NE(vInfo.Texto.find("Package: quenarde\n"), std::string::npos) << vInfo.Texto;
  const TSaida vDepende = Executa("dpkg-deb -f " + Aspas(vDeb) + " Depends");
  for (const char* vPacote : {"libfbclient2", "libqt6widgets6", "libqt6core6", "libstdc++6"}) {
    EXPECT_NE(vDepende.Texto.find(vPacote), std::string::npos) << vDepende.Texto;
  }
  for (const char* vScript : {"postinst", "prerm", "postrm"}) {
    EXPECT_NE(vInfo.Texto.find(vScript), std::string::npos) << vInfo.Texto;
  }

  const TSaida vConteudo = Executa("dpkg-deb -c " + Aspas(vDeb));
  ASSERT_EQ(vConteudo.Codigo, 0) << vConteudo.Texto;
  for (const std::string& vArquivo :
       {std::string("./opt/quenarde/quenarde"), std::string("./opt/quenarde/quenarde-admin"),
        "./" + Unidade}) {
    EXPECT_NE(vConteudo.Texto.find(" " + vArquivo + "\n"), std::string::npos) << vConteudo.Texto;
  }
  EXPECT_EQ(vConteudo.Texto.find("test_"), std::string::npos) << vConteudo.Texto;
}

}  // namespace
}  // namespace quenarde
