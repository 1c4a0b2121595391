// verificar: what the service itself can do with an installation folder. Warns about settings
// files and secrets others may read and about accounts in the service's group; then, as the
// service's account (the owner of FILA/, when run as root), reads caminho.ini, writes FILA/ and
// log/, opens the store database the way the engine does (with the service's cipher key) and
// tells whether the engine's look-ups on the queue table can use an index.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quenarde/admin/AmbienteServico.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/admin/ExecucaoComoConta.h>
#include <quenarde/admin/PermissoesSegredos.h>
#include <quenarde/admin/VerificacaoConexao.h>
#include <quenarde/db/Connection.h>
#include <quenarde/infra/ChaveCifra.h>
#include <quenarde/platform/Paths.h>

namespace quenarde::admin {

namespace {

// The account the service runs as and the group it reads the producers' scripts through: the
// owner and the group of FILA/, when that is another account than ours (root's check of an
// installation); none otherwise.
struct TContaDoServico {
  uid_t Usuario;
  gid_t Grupo;        // its primary group (Group= of the unit)
  gid_t GrupoDaFila;  // SupplementaryGroups= of the unit
  std::string Nome;
};

std::optional<TContaDoServico> ContaDoServico(const std::string& pPasta) {
  struct stat vFila {};
  if (::geteuid() != 0 || ::stat((pPasta + "FILA").c_str(), &vFila) != 0 || vFila.st_uid == 0) {
    return std::nullopt;
  }
  const passwd* vConta = ::getpwuid(vFila.st_uid);
  if (vConta == nullptr) return std::nullopt;
  return TContaDoServico{vConta->pw_uid, vConta->pw_gid, vFila.st_gid, vConta->pw_name};
}

// A folder the service must write. Outside an installation (no service account) a missing one is
// made by whoever needs it first.
bool PodeGravarNaPasta(const std::string& pPasta, const std::string& pQuem, bool pInstalacao) {
  if (::access(pPasta.c_str(), W_OK | X_OK) == 0) return true;
  if (errno == ENOENT && !pInstalacao) return true;
  std::cerr << pQuem << " não pode gravar em " << pPasta << " (" << std::strerror(errno)
            << "); o pacote cria FILA/ e log/ com seus donos e modos: dpkg-reconfigure quenarde\n";
  return false;
}

// What the engine needs, checked as the account running this process.
int VerificaComoEstaConta(const std::string& pPasta, const std::string& pQuem, bool pInstalacao) {
  int vCodigo = 0;
  const std::string vIni = pPasta + "caminho.ini";
  if (const int vArquivo = ::open(vIni.c_str(), O_RDONLY | O_CLOEXEC);
      vArquivo < 0 && errno != ENOENT) {
    std::cerr << pQuem << " não pode ler " << vIni << " (" << std::strerror(errno)
              << "); corrija com: chown root:quenarde " << vIni << " && chmod 0640 " << vIni
              << "\n";
    return 1;
  } else if (vArquivo >= 0) {
    ::close(vArquivo);
  }
  for (const char* vPasta : {"FILA", "log"}) {
    if (!PodeGravarNaPasta(pPasta + vPasta, pQuem, pInstalacao)) vCodigo = 1;
  }
  const int vConexao = VerificaConexao();
  ShutdownFirebird();
  return vConexao != 0 ? vConexao : vCodigo;
}

int VerificaComoServico(const std::string& pPasta, const TContaDoServico& pConta) {
  const std::string vQuem = "o serviço (usuário " + pConta.Nome + ")";
  // As systemd starts the service: its groups and the unit's supplementary one, then its user.
  return ExecutaComoConta({pConta.Usuario, pConta.Grupo, pConta.GrupoDaFila, pConta.Nome},
                          "verificar", vQuem,
                          [&] { return VerificaComoEstaConta(pPasta, vQuem, true); });
}

int Verificar(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  if (!SeparaPasta(vArgs, vPasta) || !vArgs.empty()) return UsageError("verificar");
  // The installation folder is where caminho.ini (and the log) live.
  if (!vPasta.empty()) OverrideExeDir(vPasta);
  const std::string vInstalacao = IncludeTrailingPathDelimiter(ExeDir());
  for (const std::string& vAviso :
       AvisosDePermissao(vInstalacao, {ArquivoChaveCifra(), ArquivoAmbiente()})) {
    std::cerr << vAviso << "\n";
  }
  for (const std::string& vAviso : AvisosDoGrupoDoServico()) std::cerr << vAviso << "\n";
  if (const std::optional<TContaDoServico> vConta = ContaDoServico(vInstalacao)) {
    return VerificaComoServico(vInstalacao, *vConta);
  }
  return VerificaComoEstaConta(vInstalacao, "este usuário", false);
}

const bool vVerificarRegistrado = RegisterCommand(
    {"verificar", "verificar [--dir PASTA] [--chave ARQUIVO] [--ambiente ARQUIVO]", &Verificar,
     "Confere a instalação da PASTA como o serviço a usa. Avisa (aviso: ..., com o comando que\n"
     "corrige) quando um arquivo com segredo pode ser lido por outros (caminho.ini, Caminho.ini,\n"
     "Caminho.dir, Morvane.ini, MorvaneCheckout.ini em qualquer caixa, a chave de cifra do site,\n"
     "o arquivo de ambiente, os "
     "valores do registro com senha) e quando outra conta além da do serviço está no grupo\n"
     "quenarde. Depois, como a conta do serviço (a dona de FILA/, quando roda como root): lê\n"
     "caminho.ini, grava em FILA/ e em log/, abre o banco para gravação, confere as tabelas da\n"
     "sincronização (IGFMaquina, MvIntegTemp, MvIntegGeral, IntegMaquina e as colunas que o\n"
     "integrador usa) e diz que índice cada consulta da fila usa. Saída: 0 quando o serviço pode\n"
     "trabalhar, 1 com o motivo, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
