// The library as a developer of the chain gets it: the `dev` component installed into a prefix,
// the example program built against it (CMake package, pkg-config) and the Debian packages.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InstalacaoComum.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/db/Connection.h>
#include <quenarde/infra/Util.Criptografia.h>

namespace quenarde {
namespace {

namespace fs = std::filesystem;

using testinstala::Aspas;
using TResultado = testinstala::TSaida;

// Runs a shell command; the result carries the exit code and the output text.
TResultado Roda(const std::string& pComando) { return testinstala::Executa(pComando); }

// Whole file as raw bytes; a file that does not exist reads as empty.
std::string Conteudo(const fs::path& pArquivo) {
  std::ifstream vArquivo(pArquivo, std::ios::binary);
  std::stringstream vTexto;
  vTexto << vArquivo.rdbuf();
  return vTexto.str();
}

// Splits on blanks; the build passes its lists of layers, components and internal headers this
// way.
std::vector<std::string> Palavras(const std::string& pTexto) {
  std::istringstream vEntrada(pTexto);
  std::vector<std::string> vPalavras;
  for (std::string v; vEntrada >> v;) vPalavras.push_back(v);
  return vPalavras;
}

// Source tree, compiler and flags come from the build as macros.
const fs::path Fonte = QUENARDE_SOURCE_DIR;
const std::string Compilador = QUENARDE_CXX;
// Sanitizer builds: the example links instrumented libraries and needs the same flags.
const std::string FlagsExemplo = QUENARDE_EXEMPLO_FLAGS;

// Headers (relative to the layer folders' parent) of the public layers of pRaiz.
std::set<std::string> Cabecalhos(const fs::path& pRaiz) {
  // For each public layer folder under pRaiz, every .h relative to pRaiz, such as
  // base/UValidacoes.h. Layers missing from pRaiz are skipped, so the source tree and the
  // installed include folder can be compared.
  std::set<std::string> vNomes;
  for (const std::string& vCamada : Palavras(QUENARDE_CAMADAS_PUBLICAS)) {
    if (!fs::exists(pRaiz / vCamada)) continue;
    for (const auto& vItem : fs::recursive_directory_iterator(pRaiz / vCamada)) {
      if (vItem.path().extension() == ".h") {
        vNomes.insert(fs::relative(vItem.path(), pRaiz).string());
      }
    }
  }
  return vNomes;
}

// A valid 44-digit access key (NF-e, SP, issuer CNPJ 12.ABC.345/01DE-35) and a CNPJ.
const std::string CNPJAlfanumerico = "12ABC34501DE35";
const std::string ChaveValida = "35240112ABC34501DE35550010000001231123456781";

// One install of the `dev` component and one store database for the whole suite.
class Biblioteca : public ::testing::Test {
 protected:
  // Installs once for the suite. Its result is checked in every SetUp, so each test fails with the
  // install output when the install failed. The database gets two branches, one without a CGC.
  static void SetUpTestSuite() {
    vPrefixo = std::make_unique<test::TTempDir>("quenarde-dev");
    vInstalacao = Roda(Aspas(QUENARDE_CMAKE) + " --install " + Aspas(QUENARDE_BINARY_DIR) +
                       " --component dev --prefix " + Aspas(vPrefixo->Path()));
    vBanco = std::make_unique<test::TTempDatabase>(std::vector<std::string>{"biblioteca.sql"});
    const auto vConexao = vBanco->Connect();
    vConexao->ExecuteDirect(
        "INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, CGC) VALUES ('001', 'Loja Centro', "
        "'12ABC34501DE35')");
    vConexao->ExecuteDirect(
        "INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA) VALUES ('002', 'Loja Sul')");
  }
  // The database goes before the prefix.
  static void TearDownTestSuite() {
    vBanco.reset();
    vPrefixo.reset();
  }
  void SetUp() override { ASSERT_EQ(vInstalacao.Codigo, 0) << vInstalacao.Texto; }

  static fs::path Prefixo() { return vPrefixo->Path(); }

  // Caminho.ini beside the program (user and password enciphered, as the chain writes them).
  static void EscreveCaminhoIni(const fs::path& pPasta) { EscreveCaminhoIni(pPasta, *vBanco); }
  // Writes CRLF lines with the user and password enciphered the same way the chain reads them.
  static void EscreveCaminhoIni(const fs::path& pPasta, const test::TTempDatabase& pBanco) {
    const TConnectionParams vParams = pBanco.Params();
    const TCriptografia& vCifra = TCriptografia::get();
    std::ofstream(pPasta / "Caminho.ini", std::ios::binary)
        << "[DATABASEESTOQUE]\r\nCAMINHO=" << vParams.Database
        << "\r\nUSUARIO=" << vCifra.encriptaString(vParams.UserName, 0)
        << "\r\nSENHA=" << vCifra.encriptaString(vParams.Password, 0) << "\r\n";
  }

  // Runs the built example from its folder and checks what it prints and logs.
  static void RodaExemplo(const fs::path& pPrograma) {
    // The program runs from its own folder, so it must find Caminho.ini and write its log/ beside
    // it.
    EscreveCaminhoIni(pPrograma.parent_path());
    const TResultado r =
        Roda(Aspas(pPrograma.string()) + " " + CNPJAlfanumerico + " " + ChaveValida + " 1234,56");
    ASSERT_EQ(r.Codigo, 0) << r.Texto;
    EXPECT_EQ(r.Texto, "banco: " + vBanco->Params().Database +
                           "\n"
                           "filiais: 2\n"
                           "001 Loja Centro\n"
                           "002 Loja Sul\n"
                           "CNPJ 12ABC34501DE35: válido\n"
                           "chave: válida (UF 35, modelo 55, emitente 12ABC34501DE35)\n"
                           "extenso: um mil, duzentos e trinta e quatro reais e cinqüenta e seis "
                           "centavos\n");
    std::string vLog;
    const fs::path vPastaLog = pPrograma.parent_path() / "log";
    // Every file in log/ is joined, whatever day names it; without the folder the text stays empty
    // and the check below fails.
    if (fs::exists(vPastaLog)) {
      for (const auto& vArquivo : fs::directory_iterator(vPastaLog)) vLog += Conteudo(vArquivo);
    }
    EXPECT_NE(vLog.find("Filiais lidas: 2"), std::string::npos) << vLog;
  }

  static std::unique_ptr<test::TTempDir> vPrefixo;
  static std::unique_ptr<test::TTempDatabase> vBanco;
  static TResultado vInstalacao;
};

std::unique_ptr<test::TTempDir> Biblioteca::vPrefixo;
std::unique_ptr<test::TTempDatabase> Biblioteca::vBanco;
TResultado Biblioteca::vInstalacao;

// Every folder of src/ is a program layer or a public one, so an added folder fails here until it
// is classed.
TEST_F(Biblioteca, CamadasPublicasSaoAsPastasDeSrcMenosOsProgramas) {
  std::set<std::string> vPastas;
  for (const auto& vItem : fs::directory_iterator(Fonte / "src")) {
    if (vItem.is_directory()) vPastas.insert(vItem.path().filename().string());
  }
  std::set<std::string> vEsperadas = {"engine", "app", "admin"};
  for (const std::string& vCamada : Palavras(QUENARDE_CAMADAS_PUBLICAS)) vEsperadas.insert(vCamada);
  // A new folder must be declared public (packaging/Biblioteca.cmake) or left out here.
  EXPECT_EQ(vPastas, vEsperadas);
}

TEST_F(Biblioteca, InstalaTodoCabecalhoPublicoAsBibliotecasEOsPacotes) {
  const fs::path vInclude = Prefixo() / "include/quenarde";
  std::set<std::string> vPublicos = Cabecalhos(Fonte / "src");
  // erase returning 1 also shows that each internal name is a real header of src/.
  for (const std::string& vInterno : Palavras(QUENARDE_CABECALHOS_INTERNOS)) {
    EXPECT_EQ(vPublicos.erase(vInterno), 1u) << vInterno << " is no header of src/";
  }
  // The installed headers are exactly the public ones, with nothing missing and nothing extra.
  EXPECT_EQ(Cabecalhos(vInclude), vPublicos);
  std::vector<std::string> vArquivos = {"lib/cmake/Quenarde/QuenardeConfig.cmake",
                                        "lib/cmake/Quenarde/QuenardeConfigVersion.cmake",
                                        "lib/pkgconfig/quenarde.pc",
                                        "share/doc/quenarde-dev/biblioteca.md",
                                        "share/doc/quenarde-dev/exemplo/exemplo-filiais.cpp",
                                        "share/quenarde/biblioteca.sql"};
  // Each component installs its own static library, CMake targets file and pkg-config file.
  for (const std::string& vComponente : Palavras(QUENARDE_COMPONENTES)) {
    vArquivos.push_back("lib/libquenarde_" + vComponente + ".a");
    vArquivos.push_back("lib/cmake/Quenarde/QuenardeTargets-" + vComponente + ".cmake");
    vArquivos.push_back("lib/pkgconfig/quenarde-" + vComponente + ".pc");
  }
  for (const std::string& vArquivo : vArquivos) {
    EXPECT_TRUE(fs::exists(Prefixo() / vArquivo)) << vArquivo;
  }
  // Neither the programs' layers nor the programs themselves.
  for (const char* vAusente : {"include/quenarde/engine", "include/quenarde/app",
                               "include/quenarde/admin", "quenarde", "quenarde-admin"}) {
    EXPECT_FALSE(fs::exists(Prefixo() / vAusente)) << vAusente;
  }
}

TEST_F(Biblioteca, ArquivosInstaladosNaoCitamAsPastasDoProjeto) {
  // Captures the path after quenarde/ so each include can be looked up in the installed tree.
  const std::regex vInclusao("#include <quenarde/([^>]+)>");
  for (const auto& vItem : fs::recursive_directory_iterator(Prefixo())) {
    const std::string vExt = vItem.path().extension().string();
    if (vExt != ".h" && vExt != ".cmake" && vExt != ".pc") continue;
    const std::string vTexto = Conteudo(vItem.path());
    for (const std::string& vPasta : {Fonte.string(), std::string(QUENARDE_BINARY_DIR)}) {
      EXPECT_EQ(vTexto.find(vPasta), std::string::npos) << vItem.path() << " names " << vPasta;
    }
    // No installed file may refer to the tests' support folder.
    EXPECT_EQ(vTexto.find("support/"), std::string::npos) << vItem.path();
    if (vExt != ".h") continue;
    // Headers of ours are included by the library's name, and every one included is installed.
    EXPECT_EQ(vTexto.find("#include \""), std::string::npos) << vItem.path();
    for (std::sregex_iterator i(vTexto.begin(), vTexto.end(), vInclusao), fim; i != fim; ++i) {
      EXPECT_TRUE(fs::exists(Prefixo() / "include/quenarde" / (*i)[1].str()))
          << vItem.path() << " includes " << (*i)[1];
    }
  }
}

TEST_F(Biblioteca, CadaCabecalhoCompilaSozinho) {
  // Against the installed tree only: a header that leans on an include of its user fails here.
  if (!FlagsExemplo.empty()) GTEST_SKIP() << "checked by the build without sanitizers";
  const fs::path vInclude = Prefixo() / "include/quenarde";
  const fs::path vLista = Prefixo() / "cabecalhos.txt";
  std::ofstream vArquivo(vLista);
  // One header path per line, read by xargs below.
  for (const std::string& vCabecalho : Cabecalhos(vInclude)) vArquivo << vCabecalho << "\n";
  vArquivo.close();
  // One translation unit per header, holding nothing but its #include.
  const TResultado r = Roda(
      "cd " + Aspas(vInclude.string()) + " && xargs -P \"$(nproc)\" -I{} sh -c " +
      Aspas("echo '#include <quenarde/{}>' | " + Aspas(Compilador) +
            " -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I .. -x c++ - || { echo 'in {}'; "
            "exit 1; }") +
      " < " + Aspas(vLista.string()));
  EXPECT_EQ(r.Codigo, 0) << r.Texto;
}

TEST_F(Biblioteca, ExemploComFindPackage) {
  test::TTempDir vConstrucao("quenarde-exemplo-cmake");
  // Only the prefix: nothing of the source tree but the example's own folder.
  const TResultado vConfigura =
      Roda(Aspas(QUENARDE_CMAKE) + " -S " + Aspas((Fonte / "examples").string()) + " -B " +
           Aspas(vConstrucao.Path()) + " -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=" +
           Aspas(Prefixo().string()) + " -DCMAKE_CXX_COMPILER=" + Aspas(Compilador) +
           " -DCMAKE_CXX_COMPILER_LAUNCHER=" + Aspas(QUENARDE_CXX_LAUNCHER) +
           " -DCMAKE_CXX_FLAGS=" + Aspas(FlagsExemplo) +
           " -DCMAKE_EXE_LINKER_FLAGS=" + Aspas(FlagsExemplo));
  ASSERT_EQ(vConfigura.Codigo, 0) << vConfigura.Texto;
  const TResultado vConstroi =
      Roda(Aspas(QUENARDE_CMAKE) + " --build " + Aspas(vConstrucao.Path()));
  ASSERT_EQ(vConstroi.Codigo, 0) << vConstroi.Texto;
  // The generated build must not name the tree's src/, so the headers came from the prefix.
  EXPECT_EQ(Conteudo(fs::path(vConstrucao.Path()) / "build.ninja").find(Fonte.string() + "/src"),
            std::string::npos);
  RodaExemplo(fs::path(vConstrucao.Path()) / "exemplo-filiais");
}

TEST_F(Biblioteca, ExemploComPkgConfig) {
  test::TTempDir vConstrucao("quenarde-exemplo-pc");
  const std::string vPrograma = vConstrucao.File("exemplo-filiais");
  const TResultado vConstroi =
      Roda("PKG_CONFIG_PATH=" + Aspas((Prefixo() / "lib/pkgconfig").string()) + " && export " +
           "PKG_CONFIG_PATH && " + Aspas(Compilador) + " -std=c++20 " + FlagsExemplo + " " +
           Aspas((Fonte / "examples/exemplo-filiais.cpp").string()) + " -o " + Aspas(vPrograma) +
           " $(pkg-config --cflags --libs quenarde)");
  ASSERT_EQ(vConstroi.Codigo, 0) << vConstroi.Texto;
  RodaExemplo(vPrograma);

  // A database without branches: no list comes back, and the program says 0.
  test::TTempDatabase vVazio(std::vector<std::string>{"biblioteca.sql"});
  test::TTempDir vOutra("quenarde-exemplo-vazio");
  // The copy has its own folder, so its Caminho.ini points at the empty database.
  fs::copy_file(vPrograma, vOutra.File("exemplo-filiais"));
  EscreveCaminhoIni(vOutra.Path(), vVazio);
  const TResultado r =
      Roda(Aspas(vOutra.File("exemplo-filiais")) + " 12.ABC.345/01DE-35 " + ChaveValida + " 0,5");
  EXPECT_EQ(r.Codigo, 0) << r.Texto;
  EXPECT_NE(r.Texto.find("filiais: 0\nCNPJ 12.ABC.345/01DE-35: válido\n"), std::string::npos)
      << r.Texto;
}

// A program of the chain that only checks a CPF: the component base and nothing else.
constexpr const char* ProgramaCPF =
    "#include <quenarde/base/UValidacoes.h>\n"
    "#include <iostream>\n"
    "int main(int argc, char** argv) {\n"
    "  const auto vLimpo = quenarde::RemoveMascaraCNPJCPF(argc > 1 ? argv[1] : \"\");\n"
    "  std::cout << (quenarde::TValidacoes::ValidaCPFCNPJ(vLimpo, \"F\") ? \"valido\" : "
    "\"invalido\") << \"\\n\";\n"
    "}\n";

// Configures pProjeto (CMakeLists.txt written from pPedido: the find_package line and the
// targets linked) against the installed prefix; pOpcoes go to cmake.
TResultado ConfiguraConsumidor(const fs::path& pProjeto, const fs::path& pPrefixo,
                               const std::string& pFind, const std::string& pAlvos,
                               const std::string& pOpcoes) {
  // Writes a one-target project linking pAlvos. The build folder is pProjeto/b, which the callers
  // build and run from.
  std::ofstream(pProjeto / "CMakeLists.txt")
      << "cmake_minimum_required(VERSION 3.25)\nproject(C LANGUAGES CXX)\n"
      << pFind << "\nadd_executable(cpf cpf.cpp)\ntarget_link_libraries(cpf PRIVATE " << pAlvos
      << ")\n";
  std::ofstream(pProjeto / "cpf.cpp") << ProgramaCPF;
  return Roda(Aspas(QUENARDE_CMAKE) + " -S " + Aspas(pProjeto.string()) + " -B " +
              Aspas((pProjeto / "b").string()) + " -G Ninja -DCMAKE_PREFIX_PATH=" +
              Aspas(pPrefixo.string()) + " -DCMAKE_CXX_COMPILER=" + Aspas(Compilador) +
              " -DCMAKE_CXX_FLAGS=" + Aspas(FlagsExemplo) +
              " -DCMAKE_EXE_LINKER_FLAGS=" + Aspas(FlagsExemplo) + " " + pOpcoes);
}

TEST_F(Biblioteca, ComponenteBaseDispensaAsBibliotecasDasOutrasCamadas) {
  // Every outside library of the other components made unfindable: base still configures,
  // builds and runs, and nothing looked for the Firebird client.
  test::TTempDir vProjeto("quenarde-componente");
  std::string vSemNada;
  // Each listed package is made unfindable through CMAKE_DISABLE_FIND_PACKAGE_<name>, so any find
  // of it by the base component would fail the configure.
  for (const char* vPacote : {"CURL", "LibArchive", "Cups", "nlohmann_json", "PkgConfig"}) {
    vSemNada += std::string(" -DCMAKE_DISABLE_FIND_PACKAGE_") + vPacote + "=ON";
  }
  const TResultado vConfigura = ConfiguraConsumidor(
      vProjeto.Path(), Prefixo(), "find_package(Quenarde CONFIG REQUIRED COMPONENTS base)",
      "Quenarde::base", vSemNada);
  ASSERT_EQ(vConfigura.Codigo, 0) << vConfigura.Texto;
  // No Firebird client entry in the cache, so it was never looked for.
  EXPECT_EQ(Conteudo(fs::path(vProjeto.Path()) / "b/CMakeCache.txt").find("FBCLIENT"),
            std::string::npos);
  const TResultado vConstroi =
      Roda(Aspas(QUENARDE_CMAKE) + " --build " + Aspas(vProjeto.File("b")));
  ASSERT_EQ(vConstroi.Codigo, 0) << vConstroi.Texto;
  // The two numbers differ only in the last digit: one must pass, the other fail.
  EXPECT_EQ(Roda(Aspas(vProjeto.File("b/cpf")) + " 529.982.247-25").Texto, "valido\n");
  EXPECT_EQ(Roda(Aspas(vProjeto.File("b/cpf")) + " 529.982.247-26").Texto, "invalido\n");

  // The same program through pkg-config, with the component's own file.
  const TResultado vPc =
      Roda("export PKG_CONFIG_PATH=" + Aspas((Prefixo() / "lib/pkgconfig").string()) + " && " +
           Aspas(Compilador) + " " + FlagsExemplo + " " + Aspas(vProjeto.File("cpf.cpp")) + " -o " +
           Aspas(vProjeto.File("cpf-pc")) + " $(pkg-config --cflags --libs quenarde-base)");
  ASSERT_EQ(vPc.Codigo, 0) << vPc.Texto;
  // The digits without a mask give the same result.
  EXPECT_EQ(Roda(Aspas(vProjeto.File("cpf-pc")) + " 52998224725").Texto, "valido\n");
}

TEST_F(Biblioteca, ComponenteQueNaoCarregaSeNomeia) {
  struct TCaso {
    std::string Find, Alvos, Opcoes, Esperado;
  };
  // Each case pairs a find line with the text expected in the failure; an empty text means
  // configure and build must both succeed.
  const std::vector<TCaso> vCasos = {
      {"find_package(Quenarde CONFIG REQUIRED COMPONENTS util)", "Quenarde::util",
       "-DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON",
       "sistema (needs CURL: package libcurl4-openssl-dev); util (needs sistema)"},
      {"find_package(Quenarde CONFIG REQUIRED COMPONENTS domain)", "Quenarde::domain",
       "-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON",
       "persistence (needs nlohmann_json: package nlohmann-json3-dev"},
      {"find_package(Quenarde CONFIG REQUIRED COMPONENTS base nada)", "Quenarde::base", "",
       "nada (no such component"},
      // Without COMPONENTS every component loads, and Quenarde::Quenarde links them all.
      {"find_package(Quenarde CONFIG REQUIRED)", "Quenarde::Quenarde", "", ""},
  };
  for (const TCaso& vCaso : vCasos) {
    test::TTempDir vProjeto("quenarde-componente");
    const TResultado r =
        ConfiguraConsumidor(vProjeto.Path(), Prefixo(), vCaso.Find, vCaso.Alvos, vCaso.Opcoes);
    if (vCaso.Esperado.empty()) {
      ASSERT_EQ(r.Codigo, 0) << vCaso.Find << "\n" << r.Texto;
      const TResultado vConstroi =
          Roda(Aspas(QUENARDE_CMAKE) + " --build " + Aspas(vProjeto.File("b")));
      EXPECT_EQ(vConstroi.Codigo, 0) << vConstroi.Texto;
    } else {
      EXPECT_NE(r.Codigo, 0) << vCaso.Find;
      // CMake folds the message: compared with its blanks joined.
      const std::string vTexto = std::regex_replace(r.Texto, std::regex("\\s+"), " ");
      EXPECT_NE(vTexto.find(vCaso.Esperado), std::string::npos) << vCaso.Find << "\n" << r.Texto;
    }
  }
}

// The shell commands of docs/biblioteca.md, run as written against the installed prefix (in
// place of /opt/quenarde), in a folder holding the example as app.cpp and its Caminho.ini.
TEST_F(Biblioteca, ComandosDoGuiaFuncionamComoEscritos) {
  if (!FlagsExemplo.empty()) GTEST_SKIP() << "checked by the build without sanitizers";
  const std::string vGuia = Conteudo(Fonte / "docs/biblioteca.md");
  // Captures the body of each sh block; an empty guide or changed fences would give no match,
  // which the count below catches.
  const std::regex vBloco("```sh\n([^`]*)```");
  int vBlocos = 0;
  for (std::sregex_iterator i(vGuia.begin(), vGuia.end(), vBloco), fim; i != fim; ++i) {
    std::string vComandos = (*i)[1].str();
    // Every occurrence is replaced, so each command refers to the test prefix.
    for (std::size_t p; (p = vComandos.find("/opt/quenarde")) != std::string::npos;) {
      vComandos.replace(p, std::string("/opt/quenarde").size(), Prefixo().string());
    }
    test::TTempDir vPasta("quenarde-guia");
    fs::copy_file(Fonte / "examples/exemplo-filiais.cpp", vPasta.File("app.cpp"));
    // set -e makes the first failing command fail the block, and the subshell keeps the cd from
    // lasting beyond it.
    const TResultado r = Roda("(cd " + Aspas(vPasta.Path()) + " && set -e\n" + vComandos + "\n)");
    EXPECT_EQ(r.Codigo, 0) << vComandos << "\n" << r.Texto;
    ++vBlocos;
  }
  EXPECT_GT(vBlocos, 0);
}

TEST_F(Biblioteca, VersaoDoPacoteCMake) {
  // A program asking for this minor version gets it; another minor version is refused.
  test::TTempDir vProjeto("quenarde-versao");
  const std::string vVersao = QUENARDE_VERSAO;  // e.g. 29.07.0
  // stoi reads only the leading digits. For example, 29.07.0 gives 29, so the refused request is
  // 30.0, while the accepted one is 29.07, cut at the last dot.
  const std::string vOutra = std::to_string(std::stoi(vVersao) + 1) + ".0";
  for (const auto& [vPedida, vAceita] : std::vector<std::pair<std::string, bool>>{
           {vVersao.substr(0, vVersao.rfind('.')), true}, {vOutra, false}}) {
    std::ofstream(vProjeto.File("CMakeLists.txt"))
        << "cmake_minimum_required(VERSION 3.25)\nproject(V LANGUAGES CXX)\n"
        << "find_package(Quenarde " << vPedida << " CONFIG REQUIRED)\n";
    // Each request configures into its own build folder, so one result never reuses the other's
    // cache.
    const TResultado r = Roda(Aspas(QUENARDE_CMAKE) + " -S " + Aspas(vProjeto.Path()) + " -B " +
                              Aspas(vProjeto.File("b-" + vPedida)) +
                              " -DCMAKE_PREFIX_PATH=" + Aspas(Prefixo().string()));
    EXPECT_EQ(r.Codigo == 0, vAceita) << vPedida << "\n" << r.Texto;
  }
}

TEST(BibliotecaPacote, DoisPacotesDebianOProgramaEODev) {
  // Both dpkg tools are needed by cpack's DEB generator and by the checks below.
  if (Roda("command -v dpkg-deb && command -v dpkg-shlibdeps").Codigo != 0) {
    GTEST_SKIP() << "dpkg-dev not installed";
  }
  test::TTempDir vSaida("quenarde-pacotes");
  // Builds every DEB package of the build tree into the temporary folder.
  const TResultado vCpack =
      Roda("cd " + Aspas(vSaida.Path()) + " && " + Aspas(QUENARDE_CPACK) + " -G DEB --config " +
           Aspas(QUENARDE_BINARY_DIR "/CPackConfig.cmake") + " -B " + Aspas(vSaida.Path()));
  ASSERT_EQ(vCpack.Codigo, 0) << vCpack.Texto;
  std::set<std::string> vPacotes;
  for (const auto& vItem : fs::directory_iterator(vSaida.Path())) {
    if (vItem.path().extension() == ".deb") vPacotes.insert(vItem.path().filename().string());
  }
  const std::string vVersao = QUENARDE_VERSAO;
  const std::string vDev = "quenarde-dev_" + vVersao + "_amd64.deb";
  const std::string vProgramas = "quenarde_" + vVersao + "_amd64.deb";
  ASSERT_EQ(vPacotes, (std::set<std::string>{vProgramas, vDev})) << vCpack.Texto;

  // Reads one control field of a package; the text keeps dpkg-deb's trailing newline.
  const auto Campo = [&](const std::string& pDeb, const std::string& pCampo) {
    return Roda("dpkg-deb -f " + Aspas(vSaida.File(pDeb)) + " " + pCampo).Texto;
  };
  // The dev package must pull in the -dev packages the static libraries need to link.
  const std::string vDepende = Campo(vDev, "Depends");
  for (const char* vPacote :
       {"firebird-dev", "nlohmann-json3-dev", "libpcre2-dev", "libsystemd-dev",
        "libcurl4-openssl-dev", "libarchive-dev", "libcups2-dev"}) {
    EXPECT_NE(vDepende.find(vPacote), std::string::npos) << vDepende;
  }
  // Static libraries: neither the programs' package nor Qt.
  EXPECT_EQ(vDepende.find("quenarde"), std::string::npos) << vDepende;
  EXPECT_EQ(vDepende.find("qt6"), std::string::npos) << vDepende;
  EXPECT_EQ(Campo(vDev, "Section"), "libdevel\n");

  const std::string vConteudoDev = Roda("dpkg-deb -c " + Aspas(vSaida.File(vDev))).Texto;
  for (const char* vArquivo :
       {"./opt/quenarde/include/quenarde/base/UValidacoes.h",
        "./opt/quenarde/include/quenarde/domain/filiais/UFilialBO.h",
        "./opt/quenarde/lib/libquenarde_domain.a", "./opt/quenarde/lib/pkgconfig/quenarde.pc",
        "./opt/quenarde/lib/cmake/Quenarde/QuenardeConfig.cmake"}) {
    // A listing line ends with the path, preceded by a blank, so a leading blank and a trailing
    // newline match the whole path only.
    EXPECT_NE(vConteudoDev.find(std::string(" ") + vArquivo + "\n"), std::string::npos)
        << vArquivo << "\n"
        << vConteudoDev;
  }
  EXPECT_EQ(vConteudoDev.find("./opt/quenarde/quenarde-admin"), std::string::npos);

  // Installed, find_package finds /opt/quenarde by itself (CMake's <prefix>/<name>*/ rule for
  // /opt): the package unpacked below a root that CMake puts before every search path.
  test::TTempDir vRaiz("quenarde-dev-raiz");
  // Unpacked under a root given as CMAKE_FIND_ROOT_PATH, so the search starts there.
  ASSERT_EQ(Roda("dpkg-deb -x " + Aspas(vSaida.File(vDev)) + " " + Aspas(vRaiz.Path())).Codigo, 0);
  std::ofstream(vRaiz.File("CMakeLists.txt"))
      << "cmake_minimum_required(VERSION 3.25)\nproject(P LANGUAGES CXX)\n"
      << "find_package(Quenarde CONFIG REQUIRED)\nmessage(STATUS "
         "\"Quenarde_DIR=${Quenarde_DIR}\")\n";
  const TResultado vAcha =
      Roda(Aspas(QUENARDE_CMAKE) + " -S " + Aspas(vRaiz.Path()) + " -B " + Aspas(vRaiz.File("b")) +
           " -DCMAKE_FIND_ROOT_PATH=" + Aspas(vRaiz.Path()));
  // The printed folder shows find_package found the unpacked /opt/quenarde under the root.
  EXPECT_NE(vAcha.Texto.find("Quenarde_DIR=" + vRaiz.Path() + "/opt/quenarde/lib/cmake/Quenarde"),
            std::string::npos)
      << vAcha.Texto;
  const std::string vConteudoProgramas =
      Roda("dpkg-deb -c " + Aspas(vSaida.File(vProgramas))).Texto;
  // The programs' package carries no headers and no static libraries.
  EXPECT_EQ(vConteudoProgramas.find("include/"), std::string::npos) << vConteudoProgramas;
  EXPECT_EQ(vConteudoProgramas.find(".a\n"), std::string::npos) << vConteudoProgramas;
}

}  // namespace
}  // namespace quenarde
