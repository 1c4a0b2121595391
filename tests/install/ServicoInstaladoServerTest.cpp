// The package's tree installed as root, its maintainer scripts run, and the unit's ExecStart run
// the way systemd would (its user, groups, umask, environment and runtime folder; no systemd
// here): the service drains a backlog queued by a producer of group quenarde-fila, through a
// server on 127.0.0.1 or a local database; the producer reads none of the service's secrets, and
// no file of FILA/, log/ or the registry is readable by others. Upgrades and purge keep what the
// administrator chose and made.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "InstalacaoComum.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

extern char** environ;

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using namespace testinstala;

// The programs started here get a clean environment, as the unit gives them. In the sanitizer
// build they still need its settings, without the leak check: the Firebird client's own
// allocations are suppressed through a file of the source tree the service's user may not read.
std::string AmbienteDosSanitizadores() {
  if (std::getenv("ASAN_OPTIONS") == nullptr) return "";
  return " ASAN_OPTIONS=halt_on_error=1:detect_leaks=0"
         " UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1";
}

constexpr const char* Produtor = "65534";  // nobody, a member of group quenarde-fila for the test
constexpr int Linhas = 12;

struct TDono {
  std::string Usuario, Grupo;
  mode_t Modo;
};

std::string NomeUsuario(uid_t pId) {
  const passwd* p = ::getpwuid(pId);
  return p ? p->pw_name : std::to_string(pId);
}

std::string NomeGrupo(gid_t pId) {
  const group* g = ::getgrgid(pId);
  return g ? g->gr_name : std::to_string(pId);
}

struct stat Estado(const fs::path& pCaminho) {
  struct stat vInfo {};
  EXPECT_EQ(::lstat(pCaminho.c_str(), &vInfo), 0) << pCaminho;
  return vInfo;
}

// What the package leaves, by path in the tree; every other folder is an ordinary 0755 one of
// root, and no other file may exist.
const std::map<std::string, TDono> Esperados = {
    {"opt/quenarde", {"root", "root", 0755}},
    {"opt/quenarde/quenarde", {"root", "root", 0755}},
    {"opt/quenarde/quenarde-admin", {"root", "root", 0755}},
    // The programs on PATH: links (a link's own mode is always 0777).
    {"usr/bin/quenarde-admin", {"root", "root", 0777}},
    {"usr/sbin/quenarde", {"root", "root", 0777}},
    {"opt/quenarde/FILA", {"quenarde", "quenarde-fila", 03730}},
    {"opt/quenarde/log", {"quenarde", "quenarde", 0750}},
    {"lib/systemd/system/quenarde.service", {"root", "root", 0644}},
    {"usr/lib/sysusers.d/quenarde.conf", {"root", "root", 0644}},
    {"usr/share/quenarde/quenarde.default", {"root", "root", 0644}},
    {"usr/share/doc/quenarde/copyright", {"root", "root", 0644}},
    {"usr/share/doc/quenarde/changelog.gz", {"root", "root", 0644}},
    {"usr/share/lintian/overrides/quenarde", {"root", "root", 0644}},
    {"usr/share/man/man8/quenarde.8.gz", {"root", "root", 0644}},
    {"usr/share/man/man8/quenarde-admin.8.gz", {"root", "root", 0644}},
    // The links of the unit, recorded by deb-systemd-helper for purge to remove.
    {"var/lib/systemd/deb-systemd-helper-enabled/quenarde.service.dsh-also",
     {"root", "root", 0644}},
    {"etc/default/quenarde", {"root", "root", 0600}},
    {"var/lib/quenarde", {"root", "quenarde", 0750}},
    {"var/lib/quenarde/registro", {"root", "quenarde", 02750}},
};

// Reads "NOME=valor" lines (no quotes are used here).
std::map<std::string, std::string> Variaveis(const std::string& pTexto) {
  std::map<std::string, std::string> vVariaveis;
  std::istringstream vLinhas(pTexto);
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    const auto vIgual = vLinha.find('=');
    if (vLinha.empty() || vLinha[0] == '#' || vIgual == std::string::npos) continue;
    vVariaveis[vLinha.substr(0, vIgual)] = vLinha.substr(vIgual + 1);
  }
  return vVariaveis;
}

int Conta(TConnection& pConexao, const std::string& pSQL) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(pSQL);
  vQuery.Open();
  return vQuery.FieldByName("N").AsInteger();
}

// The service started by hand, as systemd would start it, stopped (SIGTERM) or killed at the end.
class TServico {
 public:
  TServico(const fs::path& pRaiz, const fs::path& pSaida) : vSaida(pSaida) {
    const auto vUnidade = ChavesDaUnidade(UnidadeNaArvore(pRaiz));
    const std::string vUsuario = vUnidade.at("Service.User");
    const std::string vGrupo = vUnidade.at("Service.Group");
    // RuntimeDirectory=: created for the service's user with its mode; /run is the tree's.
    const fs::path vExecucao = pRaiz / "run" / vUnidade.at("Service.RuntimeDirectory");
    fs::create_directories(vExecucao);
    ::chmod(vExecucao.c_str(), std::stoi(vUnidade.at("Service.RuntimeDirectoryMode"), nullptr, 8));
    const passwd* vConta = ::getpwnam(vUsuario.c_str());
    const group* vGrupoConta = ::getgrnam(vGrupo.c_str());
    if (vConta != nullptr && vGrupoConta != nullptr) {
      EXPECT_EQ(::chown(vExecucao.c_str(), vConta->pw_uid, vGrupoConta->gr_gid), 0);
    }
    std::string vAmbiente = "PATH=/usr/sbin:/usr/bin:/sbin:/bin" + AmbienteDosSanitizadores() +
                            " RUNTIME_DIRECTORY=" + Aspas(vExecucao.string());
    std::istringstream vDefinidas(vUnidade.at("Service.Environment"));
    for (std::string vPar; vDefinidas >> vPar;) {
      if (const auto p = vPar.find("=/run/"); p != std::string::npos) {
        vPar.insert(p + 1, pRaiz.string());
      }
      vAmbiente += " " + Aspas(vPar);
    }
    // LoadCredential=NOME:ARQUIVO (SetCredential=NOME: when ARQUIVO is missing): a copy of the
    // file in a folder of the service's, named by CREDENTIALS_DIRECTORY.
    const std::string vCredencial = vUnidade.at("Service.LoadCredential");
    const std::string vNome = vCredencial.substr(0, vCredencial.find(':'));
    const fs::path vOrigem = pRaiz / vCredencial.substr(vCredencial.find(':') + 2);
    const fs::path vCredenciais = pRaiz / "run/credentials/quenarde.service";
    fs::create_directories(vCredenciais);
    if (fs::exists(vOrigem)) {
      fs::copy_file(vOrigem, vCredenciais / vNome, fs::copy_options::overwrite_existing);
    } else {
      std::ofstream(vCredenciais / vNome, std::ios::trunc);
    }
    if (vConta != nullptr) {
      EXPECT_EQ(::chown(vCredenciais.c_str(), vConta->pw_uid, 0), 0);
      EXPECT_EQ(::chown((vCredenciais / vNome).c_str(), vConta->pw_uid, 0), 0);
    }
    vAmbiente += " CREDENTIALS_DIRECTORY=" + Aspas(vCredenciais.string());
    const fs::path vArquivo = pRaiz / vUnidade.at("Service.EnvironmentFile").substr(2);
    for (const auto& [vNome, vValor] : Variaveis(Le(vArquivo))) {
      vAmbiente += " " + Aspas(vNome + "=" + vValor);
    }
    // The account has no supplementary group of its own: the unit's are all it gets.
    const std::string vComando =
        "cd " + Aspas(vUnidade.at("Service.WorkingDirectory")) + " && exec env -i " + vAmbiente +
        " setpriv --reuid=" + vUsuario + " --regid=" + vGrupo +
        " --groups=" + vUnidade.at("Service.SupplementaryGroups") +
        " --no-new-privs --inh-caps=-all --bounding-set=-all sh -c " +
        Aspas("umask " + vUnidade.at("Service.UMask") + " && exec \"$@\"") + " sh " +
        vUnidade.at("Service.ExecStart") + " >" + Aspas(vSaida.string()) + " 2>&1";
    const char* vArgs[] = {"sh", "-c", vComando.c_str(), nullptr};
    EXPECT_EQ(::posix_spawn(&vPid, "/bin/sh", nullptr, nullptr, const_cast<char**>(vArgs), environ),
              0);
  }
  ~TServico() {
    if (vPid <= 0) return;
    ::kill(vPid, SIGKILL);
    ::waitpid(vPid, nullptr, 0);
  }
  TServico(const TServico&) = delete;
  TServico& operator=(const TServico&) = delete;

  bool Vivo() { return vPid > 0 && ::waitpid(vPid, &vStatus, WNOHANG) == 0; }

  // SIGTERM (the unit's KillSignal), waiting up to its TimeoutStopSec; the exit code or -1.
  int Para() {
    ::kill(vPid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
      if (::waitpid(vPid, &vStatus, WNOHANG) == vPid) {
        vPid = 0;
        return WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  std::string Saida() const { return Le(vSaida); }

 private:
  fs::path vSaida;
  pid_t vPid = 0;
  int vStatus = 0;
};

class ServicoInstalado : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root: creates the system user quenarde and runs the service as it "
                      "(CI runs as root)";
    }
    if (!Existe("setpriv")) GTEST_SKIP() << "setpriv (util-linux) not installed";
    // The service's user must reach the tree, as it reaches /.
    ::chmod(vRaiz.Path().c_str(), 0755);
    Instala(vRaiz.Path());
    // Installed, then upgraded: the same result.
    for (const std::string vAnterior : {"", "29.06.0"}) {
      const TSaida r = Mantenedor("postinst", "configure " + vAnterior);
      ASSERT_EQ(r.Codigo, 0) << r.Texto;
    }
    ASSERT_NE(::getgrnam("quenarde"), nullptr);
    ASSERT_NE(::getgrnam("quenarde-fila"), nullptr);
  }

  // A maintainer script of the package run by dpkg --root on the tree.
  TSaida Mantenedor(const std::string& pScript, const std::string& pArgumentos) const {
    return Executa("DPKG_MAINTSCRIPT_PACKAGE=quenarde DPKG_MAINTSCRIPT_NAME=" + pScript +
                   " DPKG_ROOT=" + Aspas(vRaiz.Path()) + " sh " +
                   Aspas(std::string(QUENARDE_BINARY_DIR "/packaging/") + pScript) + " " +
                   pArgumentos);
  }

  fs::path Pasta() const { return fs::path(vRaiz.Path()) / "opt/quenarde"; }
  std::string Admin() const { return Aspas((Pasta() / "quenarde-admin").string()); }
  std::string Ambiente() const { return vRaiz.File("etc/default/quenarde"); }
  std::string Chave() const { return vRaiz.File("etc/quenarde/chave-cifra"); }
  // The site's key file, root's alone, as the administrator writes it.
  void GravaChave(const std::string& pChave) const {
    fs::create_directories(fs::path(Chave()).parent_path());
    std::ofstream(Chave(), std::ios::trunc) << pChave << "\n";
    ::chmod(Chave().c_str(), 0600);
  }

  // Runs a command as the producer (group quenarde-fila) with the usual umask 022.
  TSaida ComoProdutor(const std::string& pComando) const {
    return Executa("env -i PATH=/usr/bin:/bin" + AmbienteDosSanitizadores() +
                   " setpriv --reuid=" + std::string(Produtor) + " --regid=" + Produtor +
                   " --groups=quenarde-fila --inh-caps=-all --bounding-set=-all sh -c " +
                   Aspas("umask 022 && " + pComando));
  }

  // What a producer must not reach: each path, read (or listed) as the producer, is refused.
  void ProdutorNaoLe(const std::vector<fs::path>& pCaminhos) const {
    for (const fs::path& vCaminho : pCaminhos) {
      ASSERT_TRUE(fs::exists(vCaminho)) << vCaminho;
      const std::string vComando =
          fs::is_directory(vCaminho) ? "ls -A " + Aspas(vCaminho) : "cat " + Aspas(vCaminho);
      const TSaida r = ComoProdutor(vComando + " >/dev/null");
      EXPECT_NE(r.Codigo, 0) << "the producer reads " << vCaminho;
      EXPECT_NE(r.Texto.find("Permission denied"), std::string::npos) << r.Texto;
    }
  }

  // What dpkg deletes before it runs postrm: the files the package installed.
  void RemoveArquivosDoPacote() const {
    for (const auto& [vNome, vDono] : Esperados) {
      const fs::path vCaminho = vRaiz.File(vNome);
      if (fs::is_regular_file(vCaminho) && vNome.rfind("etc/", 0) != 0 &&
          vNome.rfind("var/", 0) != 0) {
        fs::remove(vCaminho);
      }
    }
  }

  test::TTempDir vRaiz{"quenarde-servico"};
};

TEST_F(ServicoInstalado, DonosEModosDeTudoQueOPacoteInstalaECria) {
  for (const auto& vItem : fs::recursive_directory_iterator(vRaiz.Path())) {
    const std::string vNome = fs::relative(vItem.path(), vRaiz.Path()).string();
    SCOPED_TRACE(vNome);
    const struct stat vInfo = Estado(vItem.path());
    const auto vEsperado = Esperados.find(vNome);
    if (vEsperado == Esperados.end()) {
      EXPECT_TRUE(S_ISDIR(vInfo.st_mode)) << "a file the package does not declare";
      EXPECT_EQ(vInfo.st_mode & 07777, 0755u);
      EXPECT_EQ(vInfo.st_uid, 0u);
      continue;
    }
    EXPECT_EQ(NomeUsuario(vInfo.st_uid), vEsperado->second.Usuario);
    EXPECT_EQ(NomeGrupo(vInfo.st_gid), vEsperado->second.Grupo);
    EXPECT_EQ(vInfo.st_mode & 07777, vEsperado->second.Modo);
  }
  // symlink_status: a link to the installation folder points outside this tree.
  for (const auto& [vNome, vDono] : Esperados) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(vRaiz.File(vNome)))) << vNome;
  }
  // The account cannot log in.
  const passwd* vConta = ::getpwnam("quenarde");
  ASSERT_NE(vConta, nullptr);
  EXPECT_EQ(NomeGrupo(vConta->pw_gid), "quenarde");
  EXPECT_NE(std::string(vConta->pw_shell).find("nologin"), std::string::npos);
}

TEST_F(ServicoInstalado, ComoUsuarioProprioDrenaAFilaDoServidorSemNadaLegivelPorOutros) {
  QUENARDE_REQUIRE_SERVER();
  const auto vBanco = test::TTempDatabase::OnServer();
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vBanco.Execute("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('002', 'CX02')");
  GravaChave("chave-do-teste");

  // The administrator's step: caminho.ini with the site key, the password from stdin.
  const TSaida vConfigurou = Executa(
      "umask 022 && printf '%s\\n' " + Aspas(vBanco.Params().Password) + " | " + Admin() +
      " configurar --dir " + Aspas(Pasta().string()) + " --caminho " +
      Aspas(vBanco.Params().Database) + " --usuario SYSDBA --senha - --chave " + Aspas(Chave()));
  ASSERT_EQ(vConfigurou.Codigo, 0) << vConfigurou.Texto;
  const struct stat vIni = Estado(Pasta() / "caminho.ini");
  EXPECT_EQ(NomeUsuario(vIni.st_uid) + ":" + NomeGrupo(vIni.st_gid), "root:quenarde");
  EXPECT_EQ(vIni.st_mode & 07777, 0640u);

  // verificar, as root, checks as the service: caminho.ini narrowed to root is caught, with the
  // fix; put back, the service can work.
  const std::string vVerificar =
      Admin() + " verificar --dir " + Aspas(Pasta().string()) + " --chave " + Aspas(Chave());
  ::chmod((Pasta() / "caminho.ini").c_str(), 0600);
  const TSaida vEngano = Executa(vVerificar);
  EXPECT_EQ(vEngano.Codigo, 1) << vEngano.Texto;
  EXPECT_NE(vEngano.Texto.find("o serviço (usuário quenarde) não pode ler " +
                               (Pasta() / "caminho.ini").string()),
            std::string::npos)
      << vEngano.Texto;
  ::chmod((Pasta() / "caminho.ini").c_str(), 0640);
  const TSaida vVerificou = Executa(vVerificar);
  EXPECT_EQ(vVerificou.Codigo, 0) << vVerificou.Texto;
  EXPECT_NE(vVerificou.Texto.find("Conexão OK: "), std::string::npos) << vVerificou.Texto;

  // The machine hive holds a password too (written by root, as the chain's other programs do).
  const std::string vHive = vRaiz.File("var/lib/quenarde/registro");
  const TSaida vRegistro =
      Executa("printf 'segredo\\n' | QUENARDE_REGISTRO_MAQUINA=" + Aspas(vHive) + " " + Admin() +
              " conexao gravar-registro 127.0.0.1:/loja.fdb SYSDBA -");
  ASSERT_EQ(vRegistro.Codigo, 0) << vRegistro.Texto;

  // A producer of the group queues the backlog before the service starts, through its own
  // connection to the database.
  for (int i = 1; i <= Linhas; ++i) {
    const TSaida r = ComoProdutor(
        "printf '%s\\n' " + Aspas(vBanco.Params().Password) + " | " + Admin() +
        " enfileirar --dir " + Aspas(Pasta().string()) + " --filial " + (i % 2 ? "001" : "002") +
        " --maquina " + (i % 2 ? "CX01" : "CX02") + " --tabela CLIENTE --sql " +
        Aspas("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)") + " --param " +
        Aspas("CODIGO:I:" + std::to_string(i)) + " --param " +
        Aspas("NOME:S:Cliente " + std::to_string(i)) + " --caminho " +
        Aspas(vBanco.Params().Database) + " --usuario SYSDBA --senha - --chave " + Aspas(Chave()));
    ASSERT_EQ(r.Codigo, 0) << r.Texto;
  }
  // The service's key is not the producer's to use.
  const TSaida vCifra = ComoProdutor(Admin() + " cifrar segredo --chave " + Aspas(Chave()));
  EXPECT_EQ(vCifra.Codigo, 1) << vCifra.Texto;
  EXPECT_NE(vCifra.Texto.find("Não foi possível ler a chave de cifra do site em " + Chave() +
                              ": Permission denied"),
            std::string::npos)
      << vCifra.Texto;
  // Nothing of the service's secrets, nor the other producers' scripts by listing.
  ProdutorNaoLe({Pasta() / "caminho.ini", Chave(), Ambiente(), vHive, Pasta() / "FILA"});
  for (const auto& vItem : fs::recursive_directory_iterator(vHive)) {
    if (vItem.path().filename() == "valores.reg") ProdutorNaoLe({vItem.path()});
  }
  // Nor may it take another producer's script away (sticky folder).
  const fs::path vScript = *fs::directory_iterator(Pasta() / "FILA");
  ASSERT_EQ(::chown(vScript.c_str(), 0, static_cast<gid_t>(-1)), 0);
  EXPECT_NE(ComoProdutor("rm -f " + Aspas(vScript)).Codigo, 0);
  EXPECT_TRUE(fs::exists(vScript));

  const auto vConexao = vBanco.Connect();
  {
    TServico vServico(vRaiz.Path(), vRaiz.File("servico.txt"));
    const auto vLimite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Conta(*vConexao, "SELECT COUNT(*) AS N FROM FILAINTEGOFFLINE WHERE STATUS = 0") > 0) {
      ASSERT_TRUE(vServico.Vivo()) << "the service ended early:\n" << vServico.Saida();
      ASSERT_LT(std::chrono::steady_clock::now(), vLimite) << vServico.Saida();
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(vServico.Para(), 0) << vServico.Saida();
  }

  // Every row applied once (a second time would break CLIENTE's key and fail the row).
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) AS N FROM CLIENTE"), Linhas);
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) AS N FROM FILAINTEGOFFLINE WHERE STATUS = 3"), 0);
  EXPECT_TRUE(fs::is_empty(Pasta() / "FILA"));

  int vLogs = 0;
  for (const fs::path& vPasta :
       {Pasta() / "FILA", Pasta() / "log", fs::path(vRaiz.File("var/lib/quenarde"))}) {
    for (const auto& vItem : fs::recursive_directory_iterator(vPasta)) {
      const struct stat vInfo = Estado(vItem.path());
      EXPECT_EQ(vInfo.st_mode & S_IRWXO, 0u) << vItem.path() << " is open to others";
      if (vItem.path().parent_path() == Pasta() / "log") {
        ++vLogs;
        EXPECT_EQ(NomeUsuario(vInfo.st_uid), "quenarde") << vItem.path();
        EXPECT_EQ(vInfo.st_mode & 07777, 0640u) << vItem.path();
      }
    }
  }
  EXPECT_GT(vLogs, 0) << "the service wrote no log";
}

// The same through the embedded engine: the database in a folder of the service (the README's
// drop-in), its lock files in the runtime folder, neither within a producer's reach; purge then
// keeps the database.
TEST_F(ServicoInstalado, ComoUsuarioProprioDrenaAFilaDeUmBancoLocal) {
  const fs::path vBanco = vRaiz.File("var/lib/quenarde/banco");
  const fs::path vTrava = vRaiz.File("run/quenarde");
  for (const fs::path& vPasta : {vBanco, vTrava}) {
    const TSaida r = Executa("install -d -o quenarde -g quenarde -m 0700 " + Aspas(vPasta));
    ASSERT_EQ(r.Codigo, 0) << r.Texto;
  }
  GravaChave("chave-do-teste");
  // The key as systemd hands it over: a copy in the service's credentials folder.
  const fs::path vCredenciais = vRaiz.File("run/credentials/quenarde.service");
  fs::create_directories(vCredenciais);
  fs::copy_file(Chave(), vCredenciais / "chave-cifra", fs::copy_options::overwrite_existing);
  ASSERT_EQ(Executa("chown -R quenarde " + Aspas(vCredenciais)).Codigo, 0);
  const auto ComoServico = [&](const std::string& pComando) {
    return Executa(
        "env -i PATH=/usr/bin:/bin" + AmbienteDosSanitizadores() +
        " CREDENTIALS_DIRECTORY=" + Aspas(vCredenciais) + " FIREBIRD_LOCK=" + Aspas(vTrava) +
        " setpriv --reuid=quenarde --regid=quenarde --init-groups " +
        "--inh-caps=-all --bounding-set=-all sh -c " + Aspas("umask 0027 && exec " + pComando));
  };
  // root makes it in the service's folder, as the README says: the service gets the file.
  const TSaida vCriou =
      Executa("printf 'x\\n' | " + Admin() + " criar-banco --dir " + Aspas(vBanco) + " --esquema " +
              Aspas(test::TTempDatabase::FixturePath("schema.sql")) + " --senha - --par 001:CX01");
  ASSERT_EQ(vCriou.Codigo, 0) << vCriou.Texto;
  const std::string vArquivo = (vBanco / "loja.fdb").string();
  EXPECT_EQ(NomeUsuario(Estado(vArquivo).st_uid), "quenarde") << vCriou.Texto;
  const TSaida vConfigurou = Executa("printf 'x\\n' | " + Admin() + " configurar --dir " +
                                     Aspas(Pasta().string()) + " --caminho " + Aspas(vArquivo) +
                                     " --usuario SYSDBA --senha - --chave " + Aspas(Chave()));
  ASSERT_EQ(vConfigurou.Codigo, 0) << vConfigurou.Texto;
  for (int i = 1; i <= Linhas / 2; ++i) {
    const TSaida r = ComoServico(
        Admin() + " enfileirar --dir " + Aspas(Pasta().string()) +
        " --filial 001 --maquina CX01 --tabela CLIENTE --sql " +
        Aspas("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)") + " --param " +
        Aspas("CODIGO:I:" + std::to_string(i)) + " --param " + Aspas("NOME:S:Local"));
    ASSERT_EQ(r.Codigo, 0) << r.Texto;
  }
  {
    // A running engine holds the file: the service's progress is read from FILA/.
    TServico vServico(vRaiz.Path(), vRaiz.File("servico.txt"));
    const auto vLimite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::is_empty(Pasta() / "FILA")) {
      ASSERT_TRUE(vServico.Vivo()) << "the service ended early:\n" << vServico.Saida();
      ASSERT_LT(std::chrono::steady_clock::now(), vLimite) << vServico.Saida();
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The queue's state the service publishes in its runtime folder (0700): root's fila reads it
    // in place of the database the engine holds.
    const fs::path vEstado = vTrava / "estado.json";
    while (!fs::exists(vEstado)) {
      ASSERT_TRUE(vServico.Vivo()) << "no estado.json:\n" << vServico.Saida();
      ASSERT_LT(std::chrono::steady_clock::now(), vLimite) << vServico.Saida();
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(Estado(vEstado).st_mode & 07777, 0640u);
    const TSaida vFila =
        Executa("RUNTIME_DIRECTORY=" + Aspas(vTrava) + " " + Admin() + " fila --dir " +
                Aspas(Pasta().string()) + " --chave " + Aspas(Chave()));
    EXPECT_EQ(vFila.Codigo, 0) << vFila.Texto;
    EXPECT_NE(vFila.Texto.find("Estado publicado pelo serviço"), std::string::npos) << vFila.Texto;
    // The engine's lock and shared-memory files, the publication and the database are out of a
    // producer's reach.
    std::vector<fs::path> vDoServico = {vTrava, vArquivo};
    for (const auto& vItem : fs::directory_iterator(vTrava)) vDoServico.push_back(vItem.path());
    EXPECT_GT(vDoServico.size(), 2u) << "no lock file in the runtime folder";
    ProdutorNaoLe(vDoServico);
    EXPECT_EQ(vServico.Para(), 0) << vServico.Saida();
  }
  TConnectionParams vParametros;
  vParametros.Database = vArquivo;
  vParametros.UserName = "SYSDBA";
  vParametros.Password = "x";
  TConnection vConexao;
  vConexao.Open(vParametros);
  EXPECT_EQ(Conta(vConexao, "SELECT COUNT(*) AS N FROM CLIENTE"), Linhas / 2);
  EXPECT_EQ(Conta(vConexao, "SELECT COUNT(*) AS N FROM FILAINTEGOFFLINE WHERE STATUS IN (0, 3)"),
            0);
  vConexao.Close();
  for (const auto& vItem : fs::recursive_directory_iterator(Pasta() / "log")) {
    EXPECT_EQ(Estado(vItem.path()).st_mode & S_IRWXO, 0u) << vItem.path();
  }

  // The package goes, then is purged: the database and caminho.ini stay, named on stderr.
  RemoveArquivosDoPacote();
  ASSERT_EQ(Mantenedor("postrm", "remove").Codigo, 0);
  const TSaida vPurga = Mantenedor("postrm", "purge");
  ASSERT_EQ(vPurga.Codigo, 0) << vPurga.Texto;
  EXPECT_TRUE(fs::exists(vArquivo));
  EXPECT_TRUE(fs::exists(Pasta() / "caminho.ini"));
  EXPECT_NE(vPurga.Texto.find("purge manteve " + vRaiz.File("var/lib/quenarde") + "/"),
            std::string::npos)
      << vPurga.Texto;
  EXPECT_FALSE(fs::exists(Pasta() / "log"));
}

// The machine hive written by root with the usual umask: readable by the service's group, never
// by others.
TEST_F(ServicoInstalado, RegistroDaMaquinaSoParaOGrupoDoServico) {
  const std::string vHive = vRaiz.File("var/lib/quenarde/registro");
  const TSaida r =
      Executa("umask 022 && printf 'segredo\\n' | QUENARDE_REGISTRO_MAQUINA=" + Aspas(vHive) + " " +
              Admin() + " conexao gravar-registro 127.0.0.1:/loja.fdb SYSDBA -");
  ASSERT_EQ(r.Codigo, 0) << r.Texto;
  int vValores = 0;
  for (const auto& vItem : fs::recursive_directory_iterator(vHive)) {
    SCOPED_TRACE(vItem.path().string());
    const struct stat vInfo = Estado(vItem.path());
    EXPECT_EQ(vInfo.st_mode & S_IRWXO, 0u);
    EXPECT_EQ(NomeGrupo(vInfo.st_gid), "quenarde");
    EXPECT_NE(vInfo.st_mode & S_IRGRP, 0u);
    vValores += vItem.path().filename() == "valores.reg";
  }
  EXPECT_GT(vValores, 0);
  // verificar has nothing to say about it.
  const TSaida vVerificou =
      Executa("QUENARDE_REGISTRO_MAQUINA=" + Aspas(vHive) + " " + Admin() + " verificar --dir " +
              Aspas(Pasta().string()) + " --chave " + Aspas(Chave()));
  EXPECT_EQ(vVerificou.Texto.find("aviso:"), std::string::npos) << vVerificou.Texto;
}

// An older version put producers in group quenarde, opened /etc/default/quenarde to it and had no
// producers' group; the administrator narrowed caminho.ini and log/. The upgrade moves the
// producers to the new group and closes what must be closed, and widens nothing.
TEST_F(ServicoInstalado, AtualizacaoLevaProdutoresAoGrupoNovoSemAlargarModos) {
  // The machine's own groups change here: given back at the end, whatever happens.
  struct TGrupos {
    ~TGrupos() { Executa("gpasswd -d nobody quenarde; gpasswd -d nobody quenarde-fila"); }
  } vDevolve;
  const std::string vFila = (Pasta() / "FILA").string();
  const std::string vIni = (Pasta() / "caminho.ini").string();
  std::ofstream(vIni) << "[DATABASEESTOQUE]\r\n";
  std::ofstream(Ambiente(), std::ios::app) << "QUENARDE_CHAVE_CIFRA=\"loja 42\"\n";
  const TSaida vAntiga = Executa(
      "groupdel quenarde-fila && gpasswd -a nobody quenarde >/dev/null && "
      "chown quenarde:quenarde " +
      Aspas(vFila) + " && chmod 2770 " + Aspas(vFila) + " && chown root:quenarde " +
      Aspas(Ambiente()) + " && chmod 0640 " + Aspas(Ambiente()) + " && chown root:root " +
      Aspas(vIni) + " && chmod 0600 " + Aspas(vIni) + " && chmod 0700 " +
      Aspas((Pasta() / "log").string()));
  ASSERT_EQ(vAntiga.Codigo, 0) << vAntiga.Texto;

  const TSaida r = Mantenedor("postinst", "configure 29.06.0");
  ASSERT_EQ(r.Codigo, 0) << r.Texto;
  EXPECT_NE(r.Texto.find("nobody (grupo quenarde) agora também está no grupo quenarde-fila"),
            std::string::npos)
      << r.Texto;
  const group* vProdutores = ::getgrnam("quenarde-fila");
  ASSERT_NE(vProdutores, nullptr);
  bool vMembro = false;
  for (char** m = vProdutores->gr_mem; *m != nullptr; ++m)
    vMembro = vMembro || *m == std::string("nobody");
  EXPECT_TRUE(vMembro) << "the producer left out of quenarde-fila";
  // The site key left the environment file for a file of its own, root's alone, once.
  EXPECT_EQ(Le(Chave()), "loja 42\n");
  EXPECT_EQ(Estado(Chave()).st_mode & 07777, 0600u);
  EXPECT_EQ(Le(Ambiente()).find("QUENARDE_CHAVE_CIFRA"), std::string::npos) << Le(Ambiente());
  EXPECT_NE(r.Texto.find("agora está em " + Chave()), std::string::npos) << r.Texto;
  const TSaida vDeNovo = Mantenedor("postinst", "configure 29.06.0");
  EXPECT_EQ(vDeNovo.Texto.find("chave"), std::string::npos) << vDeNovo.Texto;
  // Until the administrator takes it out of the service's group, verificar names it.
  const TSaida vVerificou = Executa(Admin() + " verificar --dir " + Aspas(Pasta().string()) +
                                    " --ambiente " + Aspas(Ambiente()));
  EXPECT_NE(vVerificou.Texto.find("aviso: o grupo quenarde"), std::string::npos)
      << vVerificou.Texto;
  EXPECT_NE(vVerificou.Texto.find("tem também: nobody;"), std::string::npos) << vVerificou.Texto;

  const std::map<std::string, TDono> vDepois = {
      {"opt/quenarde/FILA", {"quenarde", "quenarde-fila", 03730}},
      {"etc/default/quenarde", {"root", "root", 0600}},
      {"opt/quenarde/caminho.ini", {"root", "quenarde", 0600}},  // narrowed: stays so
      {"opt/quenarde/log", {"quenarde", "quenarde", 0700}},
  };
  for (const auto& [vNome, vDono] : vDepois) {
    SCOPED_TRACE(vNome);
    const struct stat vInfo = Estado(vRaiz.File(vNome));
    EXPECT_EQ(NomeUsuario(vInfo.st_uid) + ":" + NomeGrupo(vInfo.st_gid),
              vDono.Usuario + ":" + vDono.Grupo);
    EXPECT_EQ(vInfo.st_mode & 07777, vDono.Modo);
  }
}

// remove keeps everything; purge deletes the logs, the environment file as the package wrote it
// and the folders it made once they are empty, keeps data it did not make (pending scripts,
// registry keys, an edited environment file, caminho.ini) and names each on stderr.
TEST_F(ServicoInstalado, PurgaApagaSoOQueOPacoteFezENomeiaOQueFica) {
  const std::string vModelo = Le(vRaiz.File("usr/share/quenarde/quenarde.default"));
  const std::string vHive = vRaiz.File("var/lib/quenarde/registro");
  const TSaida vRegistro =
      Executa("printf 'segredo\\n' | QUENARDE_REGISTRO_MAQUINA=" + Aspas(vHive) + " " + Admin() +
              " conexao gravar-registro 127.0.0.1:/loja.fdb SYSDBA -");
  ASSERT_EQ(vRegistro.Codigo, 0) << vRegistro.Texto;
  std::ofstream(Pasta() / "FILA/7.json") << "[]";
  std::ofstream(Pasta() / "log/LogQuenarde20261211.txt") << "linha\r\n";
  std::ofstream(Pasta() / "caminho.ini") << "[DATABASEESTOQUE]\r\n";
  std::ofstream(Ambiente(), std::ios::app) << "QUENARDE_SENHA_PADRAO=segredo\n";
  GravaChave("chave-do-teste");
  RemoveArquivosDoPacote();
  const TSaida vRemove = Mantenedor("postrm", "remove");
  ASSERT_EQ(vRemove.Codigo, 0) << vRemove.Texto;
  EXPECT_TRUE(fs::exists(Pasta() / "log/LogQuenarde20261211.txt"));

  const TSaida vPurga = Mantenedor("postrm", "purge");
  ASSERT_EQ(vPurga.Codigo, 0) << vPurga.Texto;
  EXPECT_FALSE(fs::exists(Pasta() / "log"));
  for (const std::string& vFica : {(Pasta() / "FILA").string() + "/", vHive + "/",
                                   (Pasta() / "caminho.ini").string(), Ambiente(), Chave()}) {
    EXPECT_TRUE(fs::exists(vFica)) << vFica;
    EXPECT_NE(vPurga.Texto.find("purge manteve " + vFica + " "), std::string::npos) << vFica << "\n"
                                                                                    << vPurga.Texto;
  }

  // Each once: the installation folder holds nothing else.
  EXPECT_EQ(vPurga.Texto.find("purge manteve " + Pasta().string() + "/ "), std::string::npos)
      << vPurga.Texto;

  // Once the administrator took the data away, a purge leaves nothing and says nothing.
  for (const auto& vChave : fs::directory_iterator(vHive)) fs::remove_all(vChave.path());
  for (const std::string& vDado : {(Pasta() / "FILA/7.json").string(),
                                   (Pasta() / "caminho.ini").string(), Ambiente(), Chave()}) {
    fs::remove(vDado);
  }
  const TSaida vDeNovo = Mantenedor("postrm", "purge");
  ASSERT_EQ(vDeNovo.Codigo, 0) << vDeNovo.Texto;
  EXPECT_EQ(vDeNovo.Texto, "");
  for (const char* vFeito :
       {"opt/quenarde", "var/lib/quenarde", "etc/default/quenarde", "etc/quenarde"}) {
    EXPECT_FALSE(fs::exists(vRaiz.File(vFeito))) << vFeito;
  }

  // The environment file as the package installs it goes with purge.
  std::ofstream(Ambiente()) << vModelo;
  ASSERT_EQ(Mantenedor("postrm", "purge").Codigo, 0);
  EXPECT_FALSE(fs::exists(Ambiente()));
}

}  // namespace
}  // namespace quenarde
