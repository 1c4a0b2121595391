#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/referencia/UColRegimeEspecial.h>
#include <quenarde/domain/referencia/URegimeEspecial.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes REGIMEESPECIAL on a borrowed connection (see TEstadosDao
// for the common contract). Insert, update and both deletes answer true only
// when they touched a row.
class TRegimeEspecialDao {
 public:
  explicit TRegimeEspecialDao(TConnection& pConexao) : vConexao(pConexao) {}

  std::unique_ptr<TColRegimeEspecial> FRetornaColecao(const std::string& pCodigoEmpresa) const;
  std::unique_ptr<TRegimeEspecial> FRetorna(int pId) const;
  // The company's first type-1 regime; when pDataEmissao (dd/mm/yyyy, or
  // dd.mm.yyyy) is not blank, only one valid on that day, both ends of the
  // period included. The date is bound as a parameter: a text that is no
  // date raises EConvertError "Data de emissão inválida: \"<text>\"".
  std::unique_ptr<TRegimeEspecial> FRetornaCodEmpresa(const std::string& pCodEmpresa,
                                                      const std::string& pDataEmissao) const;
  // Whether the company has at least one type-1 regime.
  bool FRetornaRegistroTipo(const std::string& pCodEmpresa) const;
  bool FInsere(const TRegimeEspecial& pRegimeEspecial) const;
  bool FInsereColecao(const TColRegimeEspecial& pColRegimeEspecial) const;
  bool FUpdate(const TRegimeEspecial& pRegimeEspecial) const;
  bool FUpdateColecao(const TColRegimeEspecial& pColRegimeEspecial) const;
  bool FDeleta(int pID) const;
  // Deletes every regime of the company.
  bool DeletaRegimeEmpresa(const std::string& pCodEmpresa) const;
  // Next value of GEN_REGIMEESPECIAL. A database without the generator gets
  // it created at 1, and 1 is returned. pCodEmpresa takes no part.
  int RetornaGenRegimeEspecial(const std::string& pCodEmpresa) const;

 private:
  static std::unique_ptr<TRegimeEspecial> Preenche(TQuery& pQuery);
  static void Parametros(TQuery& pQuery, const TRegimeEspecial& pRegimeEspecial);
  void CriaGenerator() const;

  TConnection& vConexao;
};

}  // namespace quenarde
