#include <quenarde/queue/ConfiguracaoConexao.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde {

namespace {

// The ini reader takes a file it cannot read for an empty one; the reason is worth more.
std::string ProblemaDeLeitura(const std::string& pArquivo) {
  const int vDescritor = ::open(pArquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (vDescritor >= 0) {
    ::close(vDescritor);
    return {};
  }
  if (errno == ENOENT) return {};
  return "Não foi possível ler " + pArquivo + ": " + std::strerror(errno) +
         ". Dê ao usuário do serviço acesso de leitura ao arquivo.";
}

}  // namespace

std::string ProblemaPermanenteDeConexao() {
  const std::string vArquivo = DiretorioAplicacao() + "caminho.ini";
  if (std::string vProblema = ProblemaDeLeitura(vArquivo); !vProblema.empty()) return vProblema;
  // Without its key the user and password of caminho.ini would come out garbled.
  try {
    TCriptografia::get();
  } catch (const std::exception& E) {
    return E.what();
  }
  const std::string vCaminho = TMemIniFile(vArquivo).ReadString("DATABASEESTOQUE", "CAMINHO", "");
  if (vCaminho.empty()) {
    return "Caminho do banco de dados não configurado no arquivo caminho.ini (" + vArquivo +
           "). Configure-o com quenarde-admin configurar.";
  }
  if (IsLocalDatabase(vCaminho)) {
    if (std::string vProblema = EmbeddedEngineProblem(); !vProblema.empty()) {
      return "O banco de dados " + vCaminho + " é um arquivo local: " + vProblema + ".";
    }
  }
  return {};
}

}  // namespace quenarde
