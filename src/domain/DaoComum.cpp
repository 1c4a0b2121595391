/*
 * Implements the shared write helper, the lookup of the process-wide connection and the
 * integer-to-boolean read used by the entity data-access classes, with failures rethrown through
 * RaiseWithMessage so the original exception class is kept.
 */
#include <quenarde/domain/DaoComum.h>

#include <exception>

#include <quenarde/db/Query.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde::dao {

namespace {

// Supplies the verb placed in Escreve's error message.
const char* Verbo(TOperacao pOperacao) {
  switch (pOperacao) {
    case TOperacao::Inserir:
      return "inserir";
    case TOperacao::Atualizar:
      return "atualizar";
    case TOperacao::Apagar:
      return "apagar";
  }
  return "";
}

}  // namespace

int Escreve(TConnection& pConexao, const std::string& pSql, TOperacao pOperacao,
            const std::string& pClasse, const std::function<void(TQuery&)>& pParametros) {
  try {
    // The query is a local, so its destructor releases the statement whether ExecSQL returns or
    // throws.
    TQuery vQuery(pConexao);
    vQuery.SetSQL(pSql);
    pParametros(vQuery);
    return vQuery.ExecSQL();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Ocorreu um erro ao tentar ") + Verbo(pOperacao) +
                            " os dados da " + pClasse + ".\rMotivo: " + E.what());
  }
}

TConnection& ConexaoCompartilhada() {
  TConnection* vConexao = TConexao::getInstance().getConn();
  if (!vConexao) throw Exception("Nenhum banco de dados configurado para a conexão.");
  return *vConexao;
}

bool LeBooleano(const TField& pField) { return !pField.IsNull() && pField.AsInteger() == 1; }

}  // namespace quenarde::dao
