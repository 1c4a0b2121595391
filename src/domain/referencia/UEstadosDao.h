#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/referencia/UColEstados.h>
#include <quenarde/domain/referencia/UEstados.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes ESTADOS on a connection it borrows (never opens, never
// closes it; no transaction of its own). Readers return null when nothing
// matches and let database errors through; writes raise "Ocorreu um erro ao
// tentar ... os dados da TEstadosDao.\rMotivo: ..." and answer true once run.
class TEstadosDao {
 public:
  explicit TEstadosDao(TConnection& pConexao) : vConexao(pConexao) {}

  std::unique_ptr<TColEstados> FRetornaColecao() const;
  // USACONVENIOICMS5291, DESCBASEICMSST and DESCABATEICMS only when present.
  std::unique_ptr<TEstados> FRetorna(const std::string& pEstado) const;
  bool FInsere(const TEstados& pEstados) const;
  bool FInsereColecao(const TColEstados& pColEstados) const;
  bool FUpdate(const TEstados& pEstados) const;
  bool FUpdateColecao(const TColEstados& pColEstados) const;
  bool FDeleta(const std::string& pEstado) const;

 private:
  static std::unique_ptr<TEstados> Preenche(TQuery& pQuery, bool pOpcionais);
  static void Parametros(TQuery& pQuery, const TEstados& pEstados);

  TConnection& vConexao;
};

}  // namespace quenarde
