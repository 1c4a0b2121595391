#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFiliais.h>

namespace quenarde {

class TConnection;
class TDataSet;
class TQuery;

// Reads and writes FILIAIS on a borrowed connection (never opened or closed
// here; no transaction of its own). Readers return null when nothing matches
// and let database errors through; the branch's city and state objects are
// looked up on the same connection (null when CODCIDADE / ESTADO have no row).
// Columns added to FILIAIS over time are read only when the table has them.
//
// Writes answer true when they touched a row; failures raise a plain
// Exception "Ocorreu um erro ao tentar inserir os dados da TFiliaisDao.\r
// Motivo: ..." (atualizar, apagar). Text columns and text blobs are written
// in the connection's character set (WIN1252), strictly.
class TFiliaisDao {
 public:
  explicit TFiliaisDao(TConnection& pConexao) : vConexao(pConexao) {}

  // pWhere and pOrdenarPor are clauses of the caller's (without WHERE and
  // ORDER BY); no order means by code.
  std::unique_ptr<TColFiliais> FRetornaColecao(const std::string& pWhere = "",
                                               const std::string& pOrdenarPor = "") const;
  std::unique_ptr<TFiliais> FRetorna(const std::string& pCodempresa) const;
  // vWhere carries its own WHERE keyword. Errors become "Erro ao buscar
  // filial.\r" + message.
  std::unique_ptr<TFiliais> fRetornaWhere(const std::string& vWhere) const;
  // Every column but the three TEF ones is written by both; the TEF columns
  // only on insert; CAMINHO_LOGO_PRINCIPAL gets NULL on insert. CIDADE takes
  // the city object's name, NULL when the branch holds no city.
  bool FInsere(const TFiliais& vpObjFiliais) const;
  bool FUpdate(const TFiliais& vpObjFiliais) const;
  bool FDeleta(const std::string& pCodempresa) const;
  bool FInsereColecao(const TColFiliais& vpColeFiliais) const;
  bool FUpdateColecao(const TColFiliais& vpColeFiliais) const;
  // "" when there is no such branch.
  std::string RetornaCgcFilial(const std::string& pCodempresa) const;
  std::string RetornaEstadoFilial(const std::string& pCodempresa) const;
  std::string retornaRegimeTributario(const std::string& pCodEmpresa) const;
  // The branch's type-1 special regime has a code and today lies in its
  // period (both days included). An error is raised again with its message
  // followed by a carriage return and the error's class name.
  bool EmpresaEstaComRegimeEspecialValido(const std::string& pCodempresa) const;
  // Writes the branch's Token_AutoCenter; false without running anything for
  // a null branch. Failure: "Ocorreu um erro ao tentar atualizar Token da
  // TFiliaisDao.\rMotivo: ..."
  bool UpdateTokenAutoCenter(const TFiliais* pFilial) const;
  // Fills pClient with pCampos of the branches matching pCondicao, ordered by
  // name, leaving it open. Failure: "Não foi possível retornar os registros
  // da tabela de filiais.\rMotivo: ..."
  void CarregaLista(const std::string& pCampos, const std::string& pCondicao,
                    TDataSet& pClient) const;

 private:
  std::unique_ptr<TFiliais> Preenche(TQuery& pQuery) const;
  std::string LeColuna(const std::string& pColuna, const std::string& pCodempresa) const;

  TConnection& vConexao;
};

}  // namespace quenarde
