// configurar, and the modes and secrets of the files the operator's commands write or check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/platform/IniFile.h>

namespace quenarde {
namespace {

namespace fs = std::filesystem;
using testadmin::ExecutaAdmin;
using testadmin::TPastaTemp;
using testadmin::TResultado;

// Returns the file's stat data; a failed stat is recorded as a test failure and the zeroed struct
// comes back, so the callers' mode and group checks fail instead of reading garbage.
struct stat Estado(const fs::path& pArquivo) {
  struct stat vInfo {};
  EXPECT_EQ(::stat(pArquivo.c_str(), &vInfo), 0) << pArquivo;
  return vInfo;
}

// The group a protected file gets: quenarde when it exists (and we may set it), else ours.
gid_t GrupoEsperado() {
  // getgrnam yields nullptr when no quenarde group exists. Only root, or a process whose effective
  // group already is quenarde, is expected to get that group; anyone else expects the file to keep
  // its creator's effective group.
  const group* vGrupo = ::getgrnam("quenarde");
  if (vGrupo != nullptr && (::geteuid() == 0 || ::getegid() == vGrupo->gr_gid)) {
    return vGrupo->gr_gid;
  }
  return ::getegid();
}

void EsperaArquivoProtegido(const fs::path& pArquivo) {
  const struct stat vInfo = Estado(pArquivo);
  // The 07777 mask keeps the permission bits plus setuid, setgid and sticky, so the file must be
  // exactly owner read-write, group read, others nothing.
  EXPECT_EQ(vInfo.st_mode & 07777, 0640u) << pArquivo;
  EXPECT_EQ(vInfo.st_gid, GrupoEsperado()) << pArquivo;
}

// Deciphers with the given site key file, in a process of its own (the key is read once per
// process).
std::string Decifra(const std::string& pCifra, const fs::path& pChave, const fs::path& pTemp) {
  const TResultado r = ExecutaAdmin({"decifrar", pCifra, "--chave", pChave.string()}, pTemp);
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  // Drops the one newline the command prints after the plain text; empty output, as after a
  // failure, is returned unchanged.
  return r.Saida.empty() ? r.Saida : r.Saida.substr(0, r.Saida.size() - 1);
}

TEST(CmdConfigurar, GravaComAChaveDoServicoGuardaOrestoEConecta) {
  TPastaTemp vTemp("admin-configurar");
  const test::TTempDatabase vBanco;
  const fs::path vIni = vTemp.Caminho() / "caminho.ini";
  // A CRLF file with an extra key and an old path and password: the checks below prove DIAS_LOG
  // survives while CAMINHO and SENHA are replaced.
  std::ofstream(vIni) << "[QUENARDE]\r\nDIAS_LOG=7\r\n[DATABASEESTOQUE]\r\nCAMINHO=/velho.fdb\r\n"
                         "SENHA=XYZ\r\n";
  ::chmod(vIni.c_str(), 0644);
  const fs::path vChave = vTemp.Caminho() / "chave-cifra";
  std::ofstream(vChave) << "CHAVE DA LOJA\n";

  // A key in the operator's shell is not the service's: the file's wins, with a warning.
  ::setenv("QUENARDE_CHAVE_CIFRA", "OUTRA", 1);
  // The password arrives on standard input through "--senha -"; the decrypted "s3nh@ da loja"
  // below shows the trailing CR LF is not stored.
  const TResultado r =
      ExecutaAdmin({"configurar", "--dir", vTemp.Caminho().string(), "--caminho", vBanco.Path(),
                    "--usuario", "SYSDBA", "--senha", "-", "--chave", vChave.string()},
                   vTemp.Caminho(), "s3nh@ da loja\r\n");
  ::unsetenv("QUENARDE_CHAVE_CIFRA");
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_NE(r.Saida.find("Conexão OK: " + vBanco.Path() + "\n"), std::string::npos) << r.Saida;
  EXPECT_NE(r.Erro.find("aviso: QUENARDE_CHAVE_CIFRA"), std::string::npos) << r.Erro;

  EsperaArquivoProtegido(vIni);
  // USUARIO and SENHA are stored ciphered, so each is deciphered with the same key file to prove
  // it was the file's key, not the environment's, that was used.
  const TMemIniFile vLido(vIni.string());
  EXPECT_EQ(vLido.ReadString("QUENARDE", "DIAS_LOG", ""), "7");
  EXPECT_EQ(vLido.ReadString("DATABASEESTOQUE", "CAMINHO", ""), vBanco.Path());
  EXPECT_EQ(Decifra(vLido.ReadString("DATABASEESTOQUE", "USUARIO", ""), vChave, vTemp.Caminho()),
            "SYSDBA");
  EXPECT_EQ(Decifra(vLido.ReadString("DATABASEESTOQUE", "SENHA", ""), vChave, vTemp.Caminho()),
            "s3nh@ da loja");
}

TEST(CmdConfigurar, FalhaDeConexaoSemTerminalEArgumentosRuins) {
  TPastaTemp vTemp("admin-configurar-falhas");
  const std::string vPasta = vTemp.Caminho().string();
  // The key path does not exist, which means the built-in key, so the only failure left is the
  // missing database: exit 1 with the open-failure message first on stderr.
  const std::string vChave = (vTemp.Caminho() / "nao-existe").string();

  const TResultado vSemBanco =
      ExecutaAdmin({"configurar", "--dir", vPasta, "--caminho", vPasta + "/nada.fdb", "--usuario",
                    "SYSDBA", "--senha", "-", "--chave", vChave},
                   vTemp.Caminho(), "x\n");
  EXPECT_EQ(vSemBanco.Codigo, 1);
  EXPECT_EQ(vSemBanco.Erro.rfind("Não foi possível abrir o banco de dados " + vPasta, 0), 0u)
      << vSemBanco.Erro;

  // Without --senha - the password is asked on the terminal, and there is none.
  const TResultado vSemTerminal =
      ExecutaAdmin({"configurar", "--dir", vPasta, "--caminho", "x.fdb", "--usuario", "SYSDBA"},
                   vTemp.Caminho(), "");
  // No terminal to ask on is a runtime failure (1), not a usage error (2), and the message points
  // the operator to "--senha -".
  EXPECT_EQ(vSemTerminal.Codigo, 1);
  EXPECT_NE(vSemTerminal.Erro.find("--senha -"), std::string::npos) << vSemTerminal.Erro;

  // Missing --usuario, a --senha value other than "-", missing --dir, and --ambiente or --chave
  // without a value: each is a usage error with exit 2.
  const std::vector<std::vector<std::string>> vRuins = {
      {"configurar", "--dir", vPasta, "--caminho", "x.fdb"},
      {"configurar", "--dir", vPasta, "--caminho", "x.fdb", "--usuario", "U", "--senha", "abc"},
      {"configurar", "--caminho", "x.fdb", "--usuario", "U"},
      {"configurar", "--dir", vPasta, "--caminho", "x.fdb", "--usuario", "U", "--ambiente"},
      {"configurar", "--dir", vPasta, "--caminho", "x.fdb", "--usuario", "U", "--chave"},
  };
  for (const auto& vArgs : vRuins) {
    SCOPED_TRACE(testing::PrintToString(vArgs));
    const TResultado r = ExecutaAdmin(vArgs, vTemp.Caminho());
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_EQ(r.Erro.rfind("uso: quenarde-admin configurar", 0), 0u) << r.Erro;
  }
}

// Ctrl-C at the password prompt ends configurar and gives the terminal its echo back.
TEST(CmdConfigurar, CtrlCNaPerguntaDaSenhaDevolveOEco) {
  TPastaTemp vTemp("admin-configurar-ctrlc");
  // O_NOCTTY keeps the test process from taking the pseudo-terminal as its controlling terminal;
  // O_CLOEXEC keeps the master out of the child after exec.
  const int vMestre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(vMestre, 0);
  ASSERT_EQ(::grantpt(vMestre), 0);
  ASSERT_EQ(::unlockpt(vMestre), 0);
  const std::string vEscravo = ::ptsname(vMestre);
  // The test's own handle on the terminal device, used to read the mode the child sets on it.
  const int vTerminal = ::open(vEscravo.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(vTerminal, 0);
  const std::string vExe = QUENARDE_BINARY_DIR "/src/quenarde-admin";
  const std::string vPasta = vTemp.Caminho().string();
  const pid_t vFilho = ::fork();
  ASSERT_GE(vFilho, 0);
  if (vFilho == 0) {
    // A session of its own whose controlling terminal is the pseudo-terminal.
    ::setsid();
    // After setsid the child has no controlling terminal, so opening the device without O_NOCTTY
    // makes it the controlling one; then the interrupt character sends SIGINT to the child. Exit
    // codes 126 and 127 tell a failed open from a failed exec.
    const int vTty = ::open(vEscravo.c_str(), O_RDWR);
    if (vTty < 0) ::_exit(126);
    for (int vDescritor : {0, 1, 2}) ::dup2(vTty, vDescritor);
    ::execl(vExe.c_str(), vExe.c_str(), "configurar", "--dir", vPasta.c_str(), "--caminho", "x.fdb",
            "--usuario", "SYSDBA", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The prompt shows once the echo is off.
  std::string vTela;
  // Waits up to 30 seconds for the prompt; the one-second poll lets the loop recheck the deadline
  // even when nothing is printed.
  const auto vLimite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (vTela.find("Senha de SYSDBA") == std::string::npos &&
         std::chrono::steady_clock::now() < vLimite) {
    pollfd vEspera{vMestre, POLLIN, 0};
    if (::poll(&vEspera, 1, 1000) <= 0) continue;
    char vBloco[256];
    const ssize_t n = ::read(vMestre, vBloco, sizeof vBloco);
    if (n > 0) vTela.append(vBloco, static_cast<std::size_t>(n));
  }
  ASSERT_NE(vTela.find("Senha de SYSDBA"), std::string::npos) << vTela;
  termios vModo{};
  ASSERT_EQ(::tcgetattr(vTerminal, &vModo), 0);
  // Terminal attributes belong to the device, so reading them through the test's handle shows what
  // the child set.
  EXPECT_EQ(vModo.c_lflag & ECHO, 0u) << "the prompt should not echo";

  // Written on the master side, the terminal's default interrupt character is turned into SIGINT
  // by the line discipline, as a typed Ctrl-C would be.
  ASSERT_EQ(::write(vMestre, "\x03", 1), 1);  // Ctrl-C
  int vEstado = 0;
  ASSERT_EQ(::waitpid(vFilho, &vEstado, 0), vFilho);
  // The child must die by SIGINT itself, with echo restored afterwards and no caminho.ini written.
  EXPECT_TRUE(WIFSIGNALED(vEstado) && WTERMSIG(vEstado) == SIGINT) << vEstado;
  ASSERT_EQ(::tcgetattr(vTerminal, &vModo), 0);
  EXPECT_NE(vModo.c_lflag & ECHO, 0u) << "Ctrl-C left the terminal without echo";
  EXPECT_FALSE(fs::exists(vTemp.Caminho() / "caminho.ini"));
  ::close(vTerminal);
  ::close(vMestre);
}

TEST(CmdCifrarTest, TracoLeOTextoDaEntrada) {
  TPastaTemp vTemp("admin-cifrar-entrada");
  // Run without and with --tamanho 20: the text read from standard input, CR LF included, must
  // cipher exactly like the same text given as an argument.
  for (const std::vector<std::string>& vOpcoes :
       {std::vector<std::string>{}, std::vector<std::string>{"--tamanho", "20"}}) {
    std::vector<std::string> vDireto = {"cifrar", "s3nh@ longa"};
    std::vector<std::string> vEntrada = {"cifrar", "-"};
    vDireto.insert(vDireto.end(), vOpcoes.begin(), vOpcoes.end());
    vEntrada.insert(vEntrada.end(), vOpcoes.begin(), vOpcoes.end());
    const TResultado vEsperado = ExecutaAdmin(vDireto, vTemp.Caminho());
    const TResultado vLido = ExecutaAdmin(vEntrada, vTemp.Caminho(), "s3nh@ longa\r\n");
    EXPECT_EQ(vLido.Codigo, 0) << vLido.Erro;
    EXPECT_EQ(vLido.Saida, vEsperado.Saida);
  }
}

// Files holding secrets that others may read are named by verificar, with the fix.
TEST(CmdVerificarTest, AvisaArquivosComSegredoLegiveisPorOutros) {
  TPastaTemp vTemp("admin-verificar-modos");
  const test::TTempDatabase vBanco;
  const fs::path vMaquina = vTemp.Caminho() / "maquina";
  const fs::path vUsuario = vTemp.Caminho() / "usuario";
  // A machine tree and a user tree; the QUENARDE_REGISTRO_* variables set below point verificar at
  // them in place of the real ones.
  const fs::path vMorvane = vMaquina / "SOFTWARE/QNV Informatica/Morvane";
  const fs::path vOutra = vMaquina / "SOFTWARE/QNV Informatica/Outra";
  fs::create_directories(vMorvane);
  fs::create_directories(vOutra);
  fs::create_directories(vUsuario / "SOFTWARE");
  std::ofstream(vMorvane / "valores.reg") << "\"CaminhoBD\" = texto:x.fdb\n\"SenhaBD\" = texto:y\n";
  std::ofstream(vOutra / "valores.reg") << "\"Nome\" = texto:loja\n";
  std::ofstream(vUsuario / "SOFTWARE/valores.reg") << "\"Password\" = texto:z\n";
  const fs::path vAmbiente = vTemp.Caminho() / "ambiente";
  std::ofstream(vAmbiente) << "QUENARDE_SENHA_PADRAO=segredo\n";
  const fs::path vChave = vTemp.Caminho() / "chave-cifra";
  std::ofstream(vChave) << "\n";  // the built-in key, which caminho.ini is ciphered with
  testadmin::GravaCaminhoIni(vTemp.Caminho(), vBanco.Path(), "SYSDBA", "masterkey");
  const fs::path vIni = vTemp.Caminho() / "caminho.ini";

  struct TCaso {
    fs::path Arquivo;
    mode_t Modo;
    bool Avisa;
  };
  const std::vector<TCaso> vCasos = {
      {vIni, 0644, true},
      {vAmbiente, 0604, true},
      {vChave, 0604, true},
      {vMorvane / "valores.reg", 0644, true},
      {vUsuario / "SOFTWARE/valores.reg", 0602, true},
      {vOutra / "valores.reg", 0644, false},  // no password in it
  };
  ::setenv("QUENARDE_REGISTRO_MAQUINA", vMaquina.c_str(), 1);
  ::setenv("QUENARDE_REGISTRO_USUARIO", vUsuario.c_str(), 1);
  const auto Verifica = [&] {
    return ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string(), "--ambiente",
                         vAmbiente.string(), "--chave", vChave.string()},
                        vTemp.Caminho());
  };
  for (const TCaso& vCaso : vCasos) ::chmod(vCaso.Arquivo.c_str(), vCaso.Modo);
  const TResultado vAberto = Verifica();
  EXPECT_EQ(vAberto.Codigo, 0) << vAberto.Erro;  // a warning does not fail the check
  for (const TCaso& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Arquivo.string());
    const std::string vAviso = "aviso: " + vCaso.Arquivo.string() + " pode ser lido por outros";
    // Compares presence with Avisa both ways, so an unexpected warning fails as well as a missing
    // one.
    EXPECT_EQ(vAberto.Erro.find(vAviso) != std::string::npos, vCaso.Avisa) << vAberto.Erro;
    if (vCaso.Avisa) {
      EXPECT_NE(vAberto.Erro.find("chmod o-rwx " + vCaso.Arquivo.string()), std::string::npos);
    }
  }
  // With every bit for others removed the second run must print nothing at all on stderr.
  for (const TCaso& vCaso : vCasos) ::chmod(vCaso.Arquivo.c_str(), 0640);
  const TResultado vFechado = Verifica();
  ::unsetenv("QUENARDE_REGISTRO_MAQUINA");
  ::unsetenv("QUENARDE_REGISTRO_USUARIO");
  EXPECT_EQ(vFechado.Codigo, 0) << vFechado.Erro;
  EXPECT_EQ(vFechado.Erro, "");
}

}  // namespace
}  // namespace quenarde
