#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/referencia/UColCst_cfop.h>
#include <quenarde/domain/referencia/UCst_cfop.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes CST_CFOP on a borrowed connection (see TEstadosDao for the
// common contract). Writes answer true once run.
class TCst_cfopDao {
 public:
  explicit TCst_cfopDao(TConnection& pConexao) : vConexao(pConexao) {}

  // pCondicao: a WHERE clause of the caller's, without the word WHERE.
  std::unique_ptr<TColCst_cfop> FRetornaColecao(const std::string& pCondicao = "") const;
  std::unique_ptr<TCst_cfop> FRetorna(const std::string& pCodtribut,
                                      const std::string& pCfop) const;
  // The first pair of this code.
  std::unique_ptr<TCst_cfop> FRetorna(const std::string& pCodtribut) const;
  bool FInsere(const TCst_cfop& pCst_cfop) const;
  bool FInsereColecao(const TColCst_cfop& pColCst_cfop) const;
  // Rewrites the pair's CFOP with itself (the key is the whole row), so it
  // only tells whether the statement ran.
  bool FUpdate(const TCst_cfop& pCst_cfop) const;
  bool FUpdateColecao(const TColCst_cfop& pColCst_cfop) const;
  bool FDeleta(const std::string& pCodtribut, const std::string& pCfop) const;
  // The code of a document header's CFOP field (up to two four-character
  // codes, as "5102/6102") that CFOP admits for pCst: the first, else the
  // second, else "".
  std::string FRetornaCST_CFOP(const std::string& pCst, const std::string& pCfopCabecalho) const;

 private:
  static std::unique_ptr<TCst_cfop> Preenche(TQuery& pQuery);
  static void Parametros(TQuery& pQuery, const TCst_cfop& pCst_cfop);

  TConnection& vConexao;
};

}  // namespace quenarde
