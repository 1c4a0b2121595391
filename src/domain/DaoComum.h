#pragma once

#include <exception>
#include <functional>
#include <string>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

class TConnection;
class TField;
class TQuery;

// Helpers shared by the data-access classes of the entity layer.
namespace dao {

enum class TOperacao { Inserir, Atualizar, Apagar };

// Runs one write statement on pConexao: sets pSql, lets pParametros bind the
// values, executes, and returns the affected-row count. Any failure (a value
// the connection's character set cannot hold included) is raised again, of its
// own class and with its codes, with the message "Ocorreu um erro ao tentar
// inserir os dados da <pClasse>.\rMotivo: <message>" (atualizar / apagar likewise). The statement
// is released on every path; no transaction of its own.
int Escreve(TConnection& pConexao, const std::string& pSql, TOperacao pOperacao,
            const std::string& pClasse, const std::function<void(TQuery&)>& pParametros);

// The process-wide connection of TConexao, for the business objects; a plain
// Exception "Nenhum banco de dados configurado para a conexão." when no
// source names a database.
TConnection& ConexaoCompartilhada();

// Runs pOperacao for a business object; a failure is raised again with the message pPrefixo + its
// message, keeping its class and data (a database error keeps its codes).
template <class F>
auto Protege(const std::string& pPrefixo, F pOperacao) -> decltype(pOperacao()) {
  try {
    return pOperacao();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, pPrefixo + E.what());
  }
}

// Boolean columns hold integers: exactly 1 is true, anything else (NULL too) false.
bool LeBooleano(const TField& pField);

}  // namespace dao
}  // namespace quenarde
