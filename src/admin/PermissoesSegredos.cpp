/*
 * Gathers warning lines about files that hold secrets and are readable more widely than intended,
 * plus one about extra members of the service group. AvisosDePermissao checks the settings files
 * of a folder, the root-only files it is given, and every "valores.reg" of both registry hives
 * that names a password. All three paths end in AvisaSeAberto, which stats one file and adds at
 * most one line. AvisosDoGrupoDoServico reads the group and account databases on its own.
 */
#include <quenarde/admin/PermissoesSegredos.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <quenarde/platform/Paths.h>
#include <quenarde/platform/RegistryStore.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

namespace fs = std::filesystem;

// Looked up with getgrnam on each check; an account of this same name is not reported as an extra
// member.
constexpr const char* GrupoDoServico = "quenarde";

// The settings files the programs read beside themselves, as the library matches them (letter
// case ignored).
const char* const ArquivosDeConfiguracao[] = {"caminho.ini", "caminho.dir", "morvane.ini",
                                              "morvanecheckout.ini"};

// Only the permission bits are kept, so st_mode 0100640 prints as "0640"; four octal digits plus
// the terminator fit in 8 chars.
std::string Modo(mode_t pModo) {
  char vTexto[8];
  std::snprintf(vTexto, sizeof vTexto, "%04o", static_cast<unsigned>(pModo & 07777));
  return vTexto;
}

// A gid with no entry in the group database prints as its number, such as "1005".
std::string NomeDoGrupo(gid_t pGrupo) {
  const group* vGrupo = ::getgrgid(pGrupo);
  return vGrupo != nullptr ? vGrupo->gr_name : std::to_string(pGrupo);
}

// Others may read it, or a group that is not root's and (pDoServico) not the service's.
void AvisaSeAberto(const std::string& pArquivo, bool pDoServico, const std::string& pConserto,
                   std::vector<std::string>& pAvisos) {
  struct stat vInfo {};
  // lstat does not follow links, so a symlink, a directory or a missing file yields no warning.
  if (::lstat(pArquivo.c_str(), &vInfo) != 0 || !S_ISREG(vInfo.st_mode)) return;
  // Any "others" bit gives one warning and returns, so the same file is never also reported for
  // its group.
  if ((vInfo.st_mode & S_IRWXO) != 0) {
    pAvisos.push_back("aviso: " + pArquivo + " pode ser lido por outros usuários (modo " +
                      Modo(vInfo.st_mode) + "); corrija com: chmod o-rwx " + pArquivo);
    return;
  }
  const group* vServico = ::getgrnam(GrupoDoServico);
  // Root's group is always allowed; the service group only when pDoServico and the group exists. A
  // 0640 root:quenarde settings file passes, while the same mode on a root-only key file warns.
  const bool vGrupoPermitido =
      vInfo.st_gid == 0 || (pDoServico && vServico != nullptr && vInfo.st_gid == vServico->gr_gid);
  if ((vInfo.st_mode & (S_IRGRP | S_IWGRP)) != 0 && !vGrupoPermitido) {
    pAvisos.push_back("aviso: " + pArquivo + " pode ser lido pelo grupo " +
                      NomeDoGrupo(vInfo.st_gid) + " (modo " + Modo(vInfo.st_mode) +
                      "); corrija com: " + pConserto);
  }
}

// The name is the part before the first '=', lower-cased, or the whole line when there is none:
// "Senha_Banco=x" matches. A file that cannot be opened yields no lines and so false.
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
  // Takes the error_code overload: a missing hive folder sets vErro and the loop never runs, and
  // unreadable subfolders are skipped.
  fs::recursive_directory_iterator vItem(TRegistryStore::HiveFolder(pHive),
                                         fs::directory_options::skip_permission_denied, vErro);
  // increment(vErro) ends the walk at the first error instead of throwing.
  for (; !vErro && vItem != fs::recursive_directory_iterator(); vItem.increment(vErro)) {
    if (vItem->path().filename() == "valores.reg" && TemSenha(vItem->path().string())) {
      const std::string vArquivo = vItem->path().string();
      AvisaSeAberto(vArquivo, true, "chmod g-w,o-rwx " + vArquivo, pAvisos);
    }
  }
}

void AvisaConfiguracoes(const std::string& pPasta, std::vector<std::string>& pAvisos) {
  // Keys are lower-cased so spellings that differ only in case land in one entry.
  std::map<std::string, std::vector<std::string>> vGrafias;  // lower-case name -> spellings
  std::error_code vErro;
  for (const auto& vItem : fs::directory_iterator(pPasta, vErro)) {
    const std::string vNome = vItem.path().filename().string();
    const std::string vMinusculo = LowerCase(vNome);
    if (std::find(std::begin(ArquivosDeConfiguracao), std::end(ArquivosDeConfiguracao),
                  vMinusculo) != std::end(ArquivosDeConfiguracao)) {
      vGrafias[vMinusculo].push_back(vNome);
    }
  }
  for (auto& [vMinusculo, vNomes] : vGrafias) {
    // Byte order puts upper case first ("Caminho.ini" before "caminho.ini"), which fixes the order
    // of warnings and which spelling the message names first.
    std::sort(vNomes.begin(), vNomes.end());
    for (const std::string& vNome : vNomes) {
      const std::string vArquivo = pPasta + vNome;
      AvisaSeAberto(vArquivo, true,
                    "chown root:" + std::string(GrupoDoServico) + " " + vArquivo +
                        " && chmod 0640 " + vArquivo,
                    pAvisos);
    }
    // Two or more spellings of one name, such as caminho.ini and Caminho.ini side by side.
    if (vNomes.size() > 1) {
      std::string vLista;
      for (const std::string& vNome : vNomes) vLista += (vLista.empty() ? "" : ", ") + vNome;
      pAvisos.push_back("aviso: " + pPasta + " tem " + vLista +
                        ", um só arquivo para a biblioteca, que não distingue maiúsculas (ela lê " +
                        vNomes.front() + "; o serviço lê caminho.ini); deixe um só");
    }
  }
}

}  // namespace

std::vector<std::string> AvisosDePermissao(const std::string& pPasta,
                                           const std::vector<std::string>& pArquivosDoRoot) {
  std::vector<std::string> vAvisos;
  // The trailing delimiter lets AvisaConfiguracoes build paths by plain concatenation.
  AvisaConfiguracoes(IncludeTrailingPathDelimiter(pPasta), vAvisos);
  for (const std::string& vArquivo : pArquivosDoRoot) {
    AvisaSeAberto(vArquivo, false, "chown root:root " + vArquivo + " && chmod 0600 " + vArquivo,
                  vAvisos);
  }
  // Warnings come in this order: settings files, root files, machine hive, user hive.
  AvisaRegistro(HKEY_LOCAL_MACHINE, vAvisos);
  AvisaRegistro(HKEY_CURRENT_USER, vAvisos);
  return vAvisos;
}

std::vector<std::string> AvisosDoGrupoDoServico() {
  const group* vGrupo = ::getgrnam(GrupoDoServico);
  if (vGrupo == nullptr) return {};
  const gid_t vGid = vGrupo->gr_gid;
  std::set<std::string> vContas;
  // Supplementary members come from gr_mem.
  for (char** vMembro = vGrupo->gr_mem; *vMembro != nullptr; ++vMembro) vContas.insert(*vMembro);
  ::setpwent();
  // Accounts whose primary group is this one are added too; the set drops duplicates and sorts the
  // names.
  while (const passwd* vConta = ::getpwent()) {
    if (vConta->pw_gid == vGid) vContas.insert(vConta->pw_name);
  }
  ::endpwent();
  vContas.erase(GrupoDoServico);
  if (vContas.empty()) return {};
  std::string vLista;
  for (const std::string& vConta : vContas) vLista += (vLista.empty() ? "" : ", ") + vConta;
  return {"aviso: o grupo " + std::string(GrupoDoServico) +
          ", que lê os segredos do serviço (caminho.ini, o registro), é só dele, mas tem também: " +
          vLista +
          "; um produtor da FILA/ usa o grupo quenarde-fila (adduser CONTA quenarde-fila); tire "
          "cada uma com: gpasswd -d CONTA " +
          GrupoDoServico};
}

}  // namespace quenarde::admin
