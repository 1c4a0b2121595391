#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/referencia/UCidades.h>
#include <quenarde/domain/referencia/UColCidades.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes CIDADES on a borrowed connection (see TEstadosDao for the
// common contract). Writes answer true once run.
class TCidadesDao {
 public:
  explicit TCidadesDao(TConnection& pConexao) : vConexao(pConexao) {}

  // pCondicao is a WHERE clause of the caller's (values already quoted):
  // added as is when it holds the word WHERE (any case), else after "WHERE ".
  std::unique_ptr<TColCidades> FRetornaColecao(const std::string& pCondicao = "") const;
  // ALIQIRRF and ALIQIRRFPROD only when the table has them.
  std::unique_ptr<TCidades> FRetorna(const std::string& pCodcidade) const;
  // The city with this municipal code.
  std::unique_ptr<TCidades> FRetorna2(const std::string& pCodMunicipio) const;
  // Cities of one state, optionally only those with a municipal code.
  std::unique_ptr<TColCidades> RetornaColecao(const std::string& pEstado,
                                              bool pSomenteComCodigoMunicipio) const;
  // Every city by state, name and code. Errors are raised again (class and codes kept) with
  // the message, a carriage return and the error's class name.
  std::unique_ptr<TColCidades> RetornaTodasCidades() const;
  bool FInsere(const TCidades& pCidades) const;
  bool FInsereColecao(const TColCidades& pColCidades) const;
  bool FUpdate(const TCidades& pCidades) const;
  bool FUpdateColecao(const TColCidades& pColCidades) const;
  bool FDeleta(const std::string& pCodcidade) const;

 private:
  static std::unique_ptr<TCidades> Preenche(TQuery& pQuery, bool pAliquotasOpcionais);
  static std::unique_ptr<TColCidades> PreencheColecao(TQuery& pQuery);
  static void Parametros(TQuery& pQuery, const TCidades& pCidades);

  TConnection& vConexao;
};

}  // namespace quenarde
