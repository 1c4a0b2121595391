#pragma once

#include <string>
#include <vector>

namespace quenarde::admin {

// One line per file holding a secret that others may read (or write): every settings file of
// pPasta that the programs read, in any letter case (caminho.ini, Caminho.dir, Morvane.ini,
// MorvaneCheckout.ini), readable by others or by a group other than root's and the service's
// (quenarde); two spellings of one settings file (the service reads caminho.ini, the library the
// first it finds); each of pArquivosDoRoot (the site's key file, the service's environment file)
// readable by anyone but root; and every values file of both registry hives with a password among
// its values (a name containing "senha" or "password"). Files that do not exist are skipped. Each
// line starts with "aviso: " and ends with the command that fixes it.
std::vector<std::string> AvisosDePermissao(const std::string& pPasta,
                                           const std::vector<std::string>& pArquivosDoRoot);

// One line naming the accounts other than the service's (quenarde) that belong to its group,
// as a supplementary or primary group; none when there are none or no such group.
std::vector<std::string> AvisosDoGrupoDoServico();

}  // namespace quenarde::admin
