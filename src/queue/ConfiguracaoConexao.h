#pragma once

#include <string>

namespace quenarde {

// Why the store database of caminho.ini (in DiretorioAplicacao) can never be opened by this
// process as things stand, or "" when opening it may be tried (the database may still be down or
// refuse the credentials: that can mend by itself). The reasons, each a sentence naming what to
// fix: caminho.ini exists but cannot be read; the site's cipher key cannot be read; "CAMINHO" is
// missing or empty (also when caminho.ini does not exist); "CAMINHO" names a local file and the
// embedded engine is missing or its lock folder is refused. Logs nothing, never raises.
std::string ProblemaPermanenteDeConexao();

}  // namespace quenarde
