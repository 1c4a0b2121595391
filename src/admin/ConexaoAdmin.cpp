/*
 * Helpers shared by the admin commands. SeparaOpcao removes an option and its value from an
 * argument list. ExecutaComConexao sets the program's folder, runs a body only when a database
 * path is found, and always destroys the connection and shuts the engine down.
 */
#include <quenarde/admin/ConexaoAdmin.h>

#include <exception>
#include <iostream>

#include <quenarde/db/Connection.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Paths.h>

namespace quenarde::admin {

// Removes every occurrence of the option, and the last value wins. For {"a","--dir","/x","b"},
// pArgs becomes {"a","b"} and pValor becomes "/x". An option with no value, or an empty one,
// returns false and leaves pArgs untouched.
bool SeparaOpcao(std::vector<std::string>& pArgs, const std::string& pOpcao, std::string& pValor) {
  std::vector<std::string> vRestantes;
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    if (pArgs[i] != pOpcao) {
      vRestantes.push_back(pArgs[i]);
      continue;
    }
    if (i + 1 >= pArgs.size() || pArgs[i + 1].empty()) return false;
    pValor = pArgs[++i];
  }
  pArgs = vRestantes;
  return true;
}

bool SeparaPasta(std::vector<std::string>& pArgs, std::string& pPasta) {
  return SeparaOpcao(pArgs, "--dir", pPasta);
}

int ExecutaComConexao(const std::string& pPasta, const std::function<int()>& pCorpo) {
  if (!pPasta.empty()) OverrideExeDir(pPasta);
  int vCodigo = 1;
  try {
    // The body runs only when TConexao found a database path; otherwise the exit code stays 1.
    if (TConexao::getInstance().CaminhoBD().empty()) {
      std::cerr << "Nenhum parâmetro de conexão encontrado (Caminho.ini, Caminho.dir, Registro).\n";
    } else {
      vCodigo = pCorpo();
    }
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    vCodigo = 1;
  }
  // Runs after success, a missing path or an exception, so the connection and the engine are
  // always closed.
  TConexao::getInstance().Destroy();
  ShutdownFirebird();
  return vCodigo;
}

}  // namespace quenarde::admin
