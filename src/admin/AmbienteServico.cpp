#include <quenarde/admin/AmbienteServico.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include <sys/stat.h>

#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

const char* const VariaveisDoServico[] = {"QUENARDE_CHAVE_CIFRA", "QUENARDE_SENHA_PADRAO"};

// "NOME=valor" lines as systemd reads them: blank lines and comments (# ;) skipped, the value
// trimmed and taken out of one pair of quotes.
std::map<std::string, std::string> LeVariaveis(std::istream& pEntrada) {
  std::map<std::string, std::string> vVariaveis;
  for (std::string vLinha; std::getline(pEntrada, vLinha);) {
    vLinha = Trim(vLinha);
    if (vLinha.empty() || vLinha[0] == '#' || vLinha[0] == ';') continue;
    const std::size_t vIgual = vLinha.find('=');
    if (vIgual == std::string::npos) continue;
    std::string vValor = Trim(vLinha.substr(vIgual + 1));
    if (vValor.size() >= 2 && (vValor[0] == '"' || vValor[0] == '\'') &&
        vValor.back() == vValor[0]) {
      vValor = vValor.substr(1, vValor.size() - 2);
    }
    vVariaveis[Trim(vLinha.substr(0, vIgual))] = vValor;
  }
  return vVariaveis;
}

void Aplica(const char* pNome, const std::map<std::string, std::string>& pVariaveis,
            const std::string& pArquivo) {
  const char* vAtual = std::getenv(pNome);
  const auto vNoArquivo = pVariaveis.find(pNome);
  const bool vTemNoArquivo = vNoArquivo != pVariaveis.end() && !vNoArquivo->second.empty();
  if (vAtual != nullptr && *vAtual != '\0' && (!vTemNoArquivo || vNoArquivo->second != vAtual)) {
    std::cerr << "aviso: " << pNome << " deste ambiente difere da de " << pArquivo
              << "; vale a do arquivo, que é a do serviço\n";
  }
  if (vTemNoArquivo) {
    ::setenv(pNome, vNoArquivo->second.c_str(), 1);
  } else {
    ::unsetenv(pNome);
  }
}

}  // namespace

bool SeparaAmbiente(std::vector<std::string>& pArgs, std::string& pArquivo) {
  return SeparaOpcao(pArgs, "--ambiente", pArquivo);
}

bool AplicaAmbienteDoServico(const std::string& pArquivo, std::string& pErro) {
  struct stat vInfo {};
  if (::stat(pArquivo.c_str(), &vInfo) != 0 && errno == ENOENT) return true;
  std::ifstream vArquivo(pArquivo);
  if (!vArquivo) {
    pErro = "não foi possível ler " + pArquivo +
            " (a chave de cifra do serviço): " + std::strerror(errno);
    return false;
  }
  const std::map<std::string, std::string> vVariaveis = LeVariaveis(vArquivo);
  for (const char* vNome : VariaveisDoServico) Aplica(vNome, vVariaveis, pArquivo);
  return true;
}

}  // namespace quenarde::admin
