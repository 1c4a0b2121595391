#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <quenarde/db/Connection.h>
#include <quenarde/infra/Util.Criptografia.h>

extern char** environ;

namespace quenarde::testadmin {

struct TResultado {
  int Codigo = -1;
  std::string Saida;
  std::string Erro;
};

inline std::string LeTudo(const std::filesystem::path& pCaminho) {
  std::ifstream vArquivo(pCaminho, std::ios::binary);
  std::stringstream vConteudo;
  vConteudo << vArquivo.rdbuf();
  return vConteudo.str();
}

// Runs the real quenarde-admin with pArgs; stdout and stderr go through files
// in pTemp. With pEntrada, that text is its stdin and it runs in a session of
// its own, without a controlling terminal.
inline TResultado ExecutaAdmin(const std::vector<std::string>& pArgs,
                               const std::filesystem::path& pTemp,
                               const std::optional<std::string>& pEntrada = std::nullopt) {
  std::string vExe = QUENARDE_BINARY_DIR "/src/quenarde-admin";
  std::vector<std::string> vArgs = {vExe};
  vArgs.insert(vArgs.end(), pArgs.begin(), pArgs.end());
  // Every command applies the service's environment file and reads the site's key file: never
  // this machine's, unless a test names one.
  if (std::find(pArgs.begin(), pArgs.end(), "--ambiente") == pArgs.end()) {
    vArgs.push_back("--ambiente");
    vArgs.push_back((pTemp / "sem-ambiente-do-servico").string());
  }
  if (std::find(pArgs.begin(), pArgs.end(), "--chave") == pArgs.end()) {
    vArgs.push_back("--chave");
    vArgs.push_back((pTemp / "sem-chave-do-site").string());
  }
  std::vector<char*> vPonteiros;
  for (std::string& v : vArgs) vPonteiros.push_back(v.data());
  vPonteiros.push_back(nullptr);

  const std::string vSaida = (pTemp / "stdout.txt").string();
  const std::string vErro = (pTemp / "stderr.txt").string();
  posix_spawn_file_actions_t vAcoes;
  ::posix_spawn_file_actions_init(&vAcoes);
  posix_spawnattr_t vAtributos;
  ::posix_spawnattr_init(&vAtributos);
  const std::string vEntrada = (pTemp / "stdin.txt").string();
  if (pEntrada) {
    std::ofstream(vEntrada, std::ios::binary) << *pEntrada;
    ::posix_spawn_file_actions_addopen(&vAcoes, STDIN_FILENO, vEntrada.c_str(), O_RDONLY, 0);
    ::posix_spawnattr_setflags(&vAtributos, POSIX_SPAWN_SETSID);
  }
  ::posix_spawn_file_actions_addopen(&vAcoes, STDOUT_FILENO, vSaida.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::posix_spawn_file_actions_addopen(&vAcoes, STDERR_FILENO, vErro.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t vPid = -1;
  const int vFalha =
      ::posix_spawn(&vPid, vExe.c_str(), &vAcoes, &vAtributos, vPonteiros.data(), environ);
  ::posix_spawn_file_actions_destroy(&vAcoes);
  ::posix_spawnattr_destroy(&vAtributos);
  TResultado vResultado;
  EXPECT_EQ(vFalha, 0) << "cannot start " << vExe;
  if (vFalha != 0) return vResultado;
  int vStatus = 0;
  ::waitpid(vPid, &vStatus, 0);
  vResultado.Codigo = WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : 128 + WTERMSIG(vStatus);
  vResultado.Saida = LeTudo(vSaida);
  vResultado.Erro = LeTudo(vErro);
  return vResultado;
}

// caminho.ini with the credentials enciphered the way the engine reads them.
inline void GravaCaminhoIni(const std::filesystem::path& pPasta, const std::string& pCaminho,
                            const std::string& pUsuario, const std::string& pSenha) {
  const TCriptografia& c = TCriptografia::get();
  std::ofstream(pPasta / "caminho.ini") << "[DATABASEESTOQUE]\r\nCAMINHO=" << pCaminho
                                        << "\r\nUSUARIO=" << c.encriptaString(pUsuario, 0)
                                        << "\r\nSENHA=" << c.encriptaString(pSenha, 0) << "\r\n";
}

// An installation folder for the database of pParams: its caminho.ini, and an empty machine hive
// of its own (QUENARDE_REGISTRO_MAQUINA, for the caller to unset) so that nothing of this
// machine's registry is read.
inline void PreparaInstalacao(const std::filesystem::path& pPasta,
                              const TConnectionParams& pParams) {
  std::filesystem::create_directories(pPasta / "registro");
  ::setenv("QUENARDE_REGISTRO_MAQUINA", (pPasta / "registro").c_str(), 1);
  GravaCaminhoIni(pPasta, pParams.Database, pParams.UserName, pParams.Password);
}

// A private temporary folder, removed with the object.
class TPastaTemp {
 public:
  explicit TPastaTemp(const std::string& pNome)
      : vCaminho(std::filesystem::temp_directory_path() /
                 ("quenarde-" + pNome + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(vCaminho);
    std::filesystem::create_directories(vCaminho);
  }
  ~TPastaTemp() {
    std::error_code vIgnorado;
    std::filesystem::remove_all(vCaminho, vIgnorado);
  }
  const std::filesystem::path& Caminho() const { return vCaminho; }

 private:
  std::filesystem::path vCaminho;
};

}  // namespace quenarde::testadmin
