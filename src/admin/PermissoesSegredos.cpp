#include <quenarde/admin/PermissoesSegredos.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include <quenarde/platform/Paths.h>
#include <quenarde/platform/RegistryStore.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

namespace fs = std::filesystem;

void AvisaSeAberto(const std::string& pArquivo, std::vector<std::string>& pAvisos) {
  struct stat vInfo {};
  if (::lstat(pArquivo.c_str(), &vInfo) != 0 || !S_ISREG(vInfo.st_mode)) return;
  if ((vInfo.st_mode & S_IRWXO) == 0) return;
  char vModo[8];
  std::snprintf(vModo, sizeof vModo, "%04o", static_cast<unsigned>(vInfo.st_mode & 07777));
  pAvisos.push_back("aviso: " + pArquivo + " pode ser lido por outros usuários (modo " + vModo +
                    "); corrija com: chmod o-rwx " + pArquivo);
}

bool TemSenha(const std::string& pArquivoValores) {
  std::ifstream vArquivo(pArquivoValores);
  for (std::string vLinha; std::getline(vArquivo, vLinha);) {
    const std::string vNome = LowerCase(vLinha.substr(0, vLinha.find('=')));
    if (vNome.find("senha") != std::string::npos || vNome.find("password") != std::string::npos) {
      return true;
    }
  }
  return false;
}

void AvisaRegistro(THive pHive, std::vector<std::string>& pAvisos) {
  std::error_code vErro;
  fs::recursive_directory_iterator vItem(TRegistryStore::HiveFolder(pHive),
                                         fs::directory_options::skip_permission_denied, vErro);
  for (; !vErro && vItem != fs::recursive_directory_iterator(); vItem.increment(vErro)) {
    if (vItem->path().filename() == "valores.reg" && TemSenha(vItem->path().string())) {
      AvisaSeAberto(vItem->path().string(), pAvisos);
    }
  }
}

}  // namespace

std::vector<std::string> AvisosDePermissao(const std::string& pPasta,
                                           const std::string& pArquivoAmbiente) {
  std::vector<std::string> vAvisos;
  AvisaSeAberto(IncludeTrailingPathDelimiter(pPasta) + "caminho.ini", vAvisos);
  AvisaSeAberto(pArquivoAmbiente, vAvisos);
  AvisaRegistro(HKEY_LOCAL_MACHINE, vAvisos);
  AvisaRegistro(HKEY_CURRENT_USER, vAvisos);
  return vAvisos;
}

}  // namespace quenarde::admin
