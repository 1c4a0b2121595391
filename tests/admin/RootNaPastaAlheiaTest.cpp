// root's commands in a folder another account owns and writes (the service's, or any account's
// root is told to use): whatever that account planted at a name the command opens — a link to a
// file or a folder of root's, a FIFO, a huge sparse file — root never follows it, never waits on
// it, never reads it whole, and never hands anything of its own to that account.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ExecutaAdmin.h"
#include "app/Instalacao.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* Segredo = "root:$6$decoy:19000:0:99999:7:::\n";
constexpr long MemoriaMaximaKiB = 256 * 1024;

enum class TPlantio { LinkParaArquivo, LinkParaPasta, Fifo, Esparso };

std::string Nome(TPlantio pPlantio) {
  switch (pPlantio) {
    case TPlantio::LinkParaArquivo:
      return "link para um arquivo 0600 de root";
    case TPlantio::LinkParaPasta:
      return "link para uma pasta 0700 de root";
    case TPlantio::Fifo:
      return "FIFO";
    case TPlantio::Esparso:
      return "arquivo esparso de 1 GiB";
  }
  return "?";
}

// A command root runs, the folder of the other account it works in, and the name there it opens.
struct TComando {
  std::string Descricao;
  std::function<std::vector<std::string>(const std::string& pAlheia)> Argumentos;
  std::string NomePlantado;
  bool Programa = false;  // the program itself (its instance lock), else quenarde-admin
};

struct TExecucao {
  std::optional<int> Codigo;  // nullopt: killed after 5 s
  long MemoriaKiB = 0;        // its peak resident memory (and its children's)
};

// Runs pExecutavel as root with the runtime folder pExecucao, no display, stdout discarded and
// stderr into pErro; killed when still running after 5 s — a guard against a hang, not a measure
// of speed.
TExecucao Executa(const std::string& pExecutavel, const std::vector<std::string>& pArgs,
                  const std::string& pExecucao, const std::string& pErro) {
  std::vector<std::string> vTextos{pExecutavel};
  vTextos.insert(vTextos.end(), pArgs.begin(), pArgs.end());
  std::vector<char*> vArgv;
  for (std::string& v : vTextos) vArgv.push_back(v.data());
  vArgv.push_back(nullptr);
  std::vector<std::string> vAmbiente = {"RUNTIME_DIRECTORY=" + pExecucao};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string vVariavel = *e;
    const auto vFora = {"RUNTIME_DIRECTORY=", "DISPLAY=", "WAYLAND_DISPLAY="};
    if (std::none_of(vFora.begin(), vFora.end(),
                     [&](const char* pNome) { return vVariavel.starts_with(pNome); })) {
      vAmbiente.push_back(vVariavel);
    }
  }
  std::vector<char*> vEnvp;
  for (std::string& v : vAmbiente) vEnvp.push_back(v.data());
  vEnvp.push_back(nullptr);
  posix_spawn_file_actions_t vAcoes;
  ::posix_spawn_file_actions_init(&vAcoes);
  ::posix_spawn_file_actions_addopen(&vAcoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&vAcoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&vAcoes, STDERR_FILENO, pErro.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t vPid = -1;
  const int vFalha =
      ::posix_spawn(&vPid, pExecutavel.c_str(), &vAcoes, nullptr, vArgv.data(), vEnvp.data());
  ::posix_spawn_file_actions_destroy(&vAcoes);
  TExecucao vExecucao;
  EXPECT_EQ(vFalha, 0) << pExecutavel;
  if (vFalha != 0) return vExecucao;
  int vEstado = 0;
  rusage vUso{};
  const bool vTerminou =
      test::Aguarda([&] { return ::wait4(vPid, &vEstado, WNOHANG, &vUso) == vPid; }, 5s);
  if (!vTerminou) {
    ::kill(vPid, SIGKILL);
    ::wait4(vPid, &vEstado, 0, &vUso);
  } else {
    vExecucao.Codigo = WIFEXITED(vEstado) ? WEXITSTATUS(vEstado) : 128 + WTERMSIG(vEstado);
  }
  vExecucao.MemoriaKiB = vUso.ru_maxrss;
  return vExecucao;
}

class RootNaPastaAlheia : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "precisa de root: root numa pasta de outra conta";
    const passwd* vConta = ::getpwnam("nobody");
    if (vConta == nullptr) GTEST_SKIP() << "sem a conta nobody";
    vUsuario = vConta->pw_uid;
    vGrupo = vConta->pw_gid;
    // The other account must reach its folder; root's decoys stay in root's own.
    fs::permissions(vRaiz.Path(), fs::perms(0755));
  }

  // Fresh decoys for each case, so that each case's damage is its own.
  void CriaIscas() const {
    fs::remove_all(vRaiz.File("cofre"));
    fs::create_directory(vRaiz.File("cofre"));
    fs::permissions(vRaiz.File("cofre"), fs::perms(0700));
    test::GravaArquivo(ArquivoIsca(), Segredo);
    fs::permissions(ArquivoIsca(), fs::perms(0600));
    fs::create_directory(PastaIsca());
    fs::permissions(PastaIsca(), fs::perms(0700));
  }

  std::string ArquivoIsca() const { return vRaiz.File("cofre/shadow"); }
  std::string PastaIsca() const { return vRaiz.File("cofre/sudoers.d"); }
  std::string Alheia() const { return vRaiz.File("alheia"); }

  void CriaAlheia() const {
    fs::remove_all(Alheia());
    fs::create_directory(Alheia());
    ASSERT_EQ(::chown(Alheia().c_str(), vUsuario, vGrupo), 0);
    fs::permissions(Alheia(), fs::perms(0700));
  }

  // A fresh folder of the other account (0700, as the README makes the service's), with
  // pPlantio at pNome, owned by that account as if it had made it.
  void PreparaAlheia(const std::string& pNome, TPlantio pPlantio) const {
    CriaIscas();
    CriaAlheia();
    const std::string vCaminho = Alheia() + "/" + pNome;
    switch (pPlantio) {
      case TPlantio::LinkParaArquivo:
        fs::create_symlink(ArquivoIsca(), vCaminho);
        break;
      case TPlantio::LinkParaPasta:
        fs::create_directory_symlink(PastaIsca(), vCaminho);
        break;
      case TPlantio::Fifo:
        ASSERT_EQ(::mkfifo(vCaminho.c_str(), 0600), 0);
        break;
      case TPlantio::Esparso: {
        const int vArquivo = ::open(vCaminho.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(vArquivo, 0);
        ASSERT_EQ(::ftruncate(vArquivo, off_t{1} << 30), 0);
        ::close(vArquivo);
        break;
      }
    }
    ASSERT_EQ(::lchown(vCaminho.c_str(), vUsuario, vGrupo), 0);
  }

  void IscasIntactas() const {
    struct stat vInfo {};
    ASSERT_EQ(::lstat(ArquivoIsca().c_str(), &vInfo), 0);
    EXPECT_EQ(vInfo.st_uid, 0u);
    EXPECT_EQ(vInfo.st_gid, 0u);
    EXPECT_EQ(vInfo.st_mode, S_IFREG | 0600u);
    EXPECT_EQ(test::LeArquivo(ArquivoIsca()), Segredo);
    ASSERT_EQ(::lstat(PastaIsca().c_str(), &vInfo), 0);
    EXPECT_EQ(vInfo.st_uid, 0u);
    EXPECT_EQ(vInfo.st_gid, 0u);
    EXPECT_EQ(vInfo.st_mode, S_IFDIR | 0700u);
    EXPECT_TRUE(fs::is_empty(PastaIsca()));
  }

  test::TTempDir vRaiz{"quenarde-alheia"};
  uid_t vUsuario = 0;
  gid_t vGrupo = 0;
};

TEST_F(RootNaPastaAlheia, NaoSegueLinkNaoEsperaFifoNemLeArquivoEnorme) {
  // fila on a local database: its figures come from the database when the publication in the
  // runtime folder is not the service's.
  const test::TTempDatabase vBanco;
  const std::string vInstalacao = vRaiz.File("instalacao");
  fs::create_directory(vInstalacao);
  test::EscreveCaminhoIni(vInstalacao, vBanco);
  const test::TInstalacaoPrograma vPrograma("quenarde");
  const std::string vEsquema = test::TTempDatabase::FixturePath("schema.sql");
  const auto CriarBanco = [&](const std::string& pSubpasta) {
    return [=](const std::string& pAlheia) {
      return std::vector<std::string>{"criar-banco", "--dir", pAlheia + pSubpasta, "--esquema",
                                      vEsquema,      "--par", "001:CX01"};
    };
  };
  const auto Fila = [&](const std::string& pFormato) {
    return [=](const std::string&) {
      return std::vector<std::string>{"fila", "--dir", vInstalacao, pFormato};
    };
  };
  const std::vector<TComando> vComandos = {
      {"criar-banco", CriarBanco(""), "loja.fdb"},
      {"criar-banco", CriarBanco(""), "FILA"},
      {"criar-banco", CriarBanco(""), "log"},
      {"criar-banco", CriarBanco(""), "caminho.ini"},
      {"criar-banco --dir", CriarBanco("/banco"), "banco"},
      {"fila --prometheus", Fila("--prometheus"), "estado.json"},
      {"fila --json", Fila("--json"), "estado.json"},
      {"quenarde --esvaziar",
       [](const std::string&) { return std::vector<std::string>{"--esvaziar"}; }, "quenarde.lock",
       true},
  };
  for (const TComando& vComando : vComandos) {
    for (const TPlantio vPlantio :
         {TPlantio::LinkParaArquivo, TPlantio::LinkParaPasta, TPlantio::Fifo, TPlantio::Esparso}) {
      SCOPED_TRACE(vComando.Descricao + ": " + Nome(vPlantio) + " em " + vComando.NomePlantado);
      PreparaAlheia(vComando.NomePlantado, vPlantio);
      std::vector<std::string> vArgs = vComando.Argumentos(Alheia());
      if (!vComando.Programa) {
        vArgs.insert(vArgs.end(), {"--ambiente", vRaiz.File("sem-ambiente")});
      }
      const TExecucao vExecucao = Executa(
          vComando.Programa ? vPrograma.Executavel() : QUENARDE_BINARY_DIR "/src/quenarde-admin",
          vArgs, Alheia(), vRaiz.File("erro"));
      EXPECT_TRUE(vExecucao.Codigo.has_value()) << "still running after 5 s";
      EXPECT_LT(vExecucao.MemoriaKiB, MemoriaMaximaKiB);
      IscasIntactas();
      if (vComando.Descricao.starts_with("criar-banco")) {
        EXPECT_NE(vExecucao.Codigo, 0) << test::LeArquivo(vRaiz.File("erro"));
        // Refused before anything was made.
        std::vector<std::string> vHa;
        for (const auto& vItem : fs::directory_iterator(Alheia())) {
          vHa.push_back(vItem.path().filename().string());
        }
        EXPECT_EQ(vHa, std::vector<std::string>{vComando.NomePlantado});
      } else if (!vComando.Programa) {
        EXPECT_EQ(vExecucao.Codigo, 0) << test::LeArquivo(vRaiz.File("erro"));
      }
    }
  }
}

// The README's local database: root makes it in the service's folder. The work is done as the
// folder's owner, so all it made is that account's from the start; the last lines say how the
// service comes to use it. A folder of root's on the way through another account's is refused.
TEST_F(RootNaPastaAlheia, CriarBancoTrabalhaComoODonoDaPastaEDizComoOServicoOUsa) {
  CriaAlheia();
  const std::string vEsquema = test::TTempDatabase::FixturePath("schema.sql");
  const testadmin::TResultado vCriou = testadmin::ExecutaAdmin(
      {"criar-banco", "--dir", Alheia(), "--esquema", vEsquema, "--senha", "-"}, vRaiz.Path(),
      "s3nh@\n");
  ASSERT_EQ(vCriou.Codigo, 0) << vCriou.Erro;
  for (const char* vNome : {"loja.fdb", "FILA", "log", "caminho.ini"}) {
    struct stat vInfo {};
    ASSERT_EQ(::lstat((Alheia() + "/" + vNome).c_str(), &vInfo), 0) << vNome;
    EXPECT_EQ(vInfo.st_uid, vUsuario) << vNome;
  }
  struct stat vIni {};
  ASSERT_EQ(::stat((Alheia() + "/caminho.ini").c_str(), &vIni), 0);
  EXPECT_EQ(vIni.st_mode & 07777, 0640u);
  const std::string vInstalacao = QUENARDE_BINARY_DIR "/src";
  const std::string vUltima =
      vCriou.Erro.substr(vCriou.Erro.rfind('\n', vCriou.Erro.size() - 2) + 1);
  EXPECT_EQ(vUltima, "  printf '%s\\n' \"$SENHA\" | " + vInstalacao +
                         "/quenarde-admin configurar --dir " + vInstalacao + " --caminho " +
                         Alheia() + "/loja.fdb --usuario SYSDBA --senha -\n")
      << vCriou.Erro;

  const testadmin::TResultado vPorDentro = testadmin::ExecutaAdmin(
      {"criar-banco", "--dir", Alheia() + "/banco", "--esquema", vEsquema}, vRaiz.Path());
  EXPECT_EQ(vPorDentro.Codigo, 1);
  EXPECT_NE(vPorDentro.Erro.find("criar-banco: " + Alheia() + " pode ser alterada por outra conta"),
            std::string::npos)
      << vPorDentro.Erro;
  EXPECT_FALSE(fs::exists(Alheia() + "/banco/loja.fdb"));
}

}  // namespace
}  // namespace quenarde
