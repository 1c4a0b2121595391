/*
 * Moves ESTADOS rows between the database and TEstados on the borrowed connection. Readers open a
 * TQuery, answer null on an empty result and build each object with Preenche from the current row.
 * Writers give dao::Escreve an SQL text, an operation kind, kClasse and a lambda that binds
 * parameters, and Parametros serves both insert and update. Collection writes run the one-row
 * method on each item through PercorreColecao.
 */
#include <quenarde/domain/referencia/UEstadosDao.h>

#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>

namespace quenarde {

namespace {

// Class name that dao::Escreve puts into the error it raises.
const char* const kClasse = "TEstadosDao";

}  // namespace

std::unique_ptr<TEstados> TEstadosDao::Preenche(TQuery& pQuery, bool pOpcionais) {
  auto vEstados = std::make_unique<TEstados>();
  vEstados->SetEstado(pQuery.FieldByName("ESTADO").AsString());
  vEstados->SetAliqicm(pQuery.FieldByName("ALIQICM").AsFloat());
  vEstados->SetAliqICMSST(pQuery.FieldByName("ALIQICMSST").AsFloat());
  vEstados->SetBaseICMSST(pQuery.FieldByName("BASEICMSST").AsFloat());
  vEstados->SetMVA(pQuery.FieldByName("MVA").AsFloat());
  // FRetorna reads these three only when the table has them (older
  // databases); the collection reader requires them.
  auto Campo = [&](const char* pNome) -> TField* {
    // With pOpcionais, a column the table lacks gives null, so the member keeps its default of 0
    // or false.
    return pOpcionais ? pQuery.FindField(pNome) : &pQuery.FieldByName(pNome);
  };
  if (TField* vCampo = Campo("USACONVENIOICMS5291")) {
    vEstados->SetUsaCnvIcms5291(vCampo->AsInteger());
  }
  if (TField* vCampo = Campo("DESCBASEICMSST")) {
    vEstados->SetDescBaseICMSST(dao::LeBooleano(*vCampo));
  }
  if (TField* vCampo = Campo("DESCABATEICMS")) {
    vEstados->SetDescAbateICMS(dao::LeBooleano(*vCampo));
  }
  return vEstados;
}

std::unique_ptr<TColEstados> TEstadosDao::FRetornaColecao() const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select * From Estados");
  vQuery.Open();
  // An empty table yields null rather than an empty collection, so callers test for null before
  // iterating.
  if (vQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColEstados>();
  // Preenche reads only the current row, so Next must follow each call.
  for (; !vQuery.Eof(); vQuery.Next()) vColecao->PAdiciona(Preenche(vQuery, false));
  return vColecao;
}

std::unique_ptr<TEstados> TEstadosDao::FRetorna(const std::string& pEstado) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select * From Estados Where ESTADO = :ESTADO");
  vQuery.ParamByName("ESTADO").AsString(pEstado);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  // Only the first matching row is read; ESTADO is also the key that FUpdate and FDeleta match on.
  return Preenche(vQuery, true);
}

// Binds all eight parameters; the UPDATE uses ESTADO only in its WHERE clause, while the INSERT
// writes it as a column.
void TEstadosDao::Parametros(TQuery& pQuery, const TEstados& pEstados) {
  pQuery.ParamByName("ESTADO").AsString(pEstados.Estado());
  pQuery.ParamByName("ALIQICM").AsFloat(pEstados.Aliqicm());
  pQuery.ParamByName("ALIQICMSST").AsFloat(pEstados.AliqICMSST());
  pQuery.ParamByName("BASEICMSST").AsFloat(pEstados.BaseICMSST());
  pQuery.ParamByName("MVA").AsFloat(pEstados.MVA());
  pQuery.ParamByName("USACONVENIOICMS5291").AsInteger(pEstados.UsaCnvIcms5291());
  // Booleans are sent as the integers 1 and 0.
  pQuery.ParamByName("DESCBASEICMSST").AsInteger(pEstados.DescBaseICMSST() ? 1 : 0);
  pQuery.ParamByName("DESCABATEICMS").AsInteger(pEstados.DescAbateICMS() ? 1 : 0);
}

bool TEstadosDao::FInsere(const TEstados& pEstados) const {
  dao::Escreve(vConexao,
               "INSERT INTO ESTADOS ( ESTADOS.ESTADO, ESTADOS.ALIQICM, ESTADOS.ALIQICMSST, "
               "ESTADOS.BASEICMSST, ESTADOS.MVA, ESTADOS.USACONVENIOICMS5291,"
               "ESTADOS.DESCBASEICMSST, ESTADOS.DESCABATEICMS ) VALUES ( :ESTADO, :ALIQICM, "
               ":ALIQICMSST, :BASEICMSST, :MVA, :USACONVENIOICMS5291, :DESCBASEICMSST, "
               ":DESCABATEICMS )",
               dao::TOperacao::Inserir, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pEstados); });
  return true;
}

bool TEstadosDao::FUpdate(const TEstados& pEstados) const {
  dao::Escreve(vConexao,
               "UPDATE ESTADOS SET ESTADOS.ALIQICM = :ALIQICM, ESTADOS.ALIQICMSST = :ALIQICMSST, "
               "ESTADOS.BASEICMSST = :BASEICMSST, ESTADOS.MVA = :MVA, "
               "ESTADOS.USACONVENIOICMS5291 = :USACONVENIOICMS5291,"
               "ESTADOS.DESCBASEICMSST = :DESCBASEICMSST, ESTADOS.DESCABATEICMS = "
               ":DESCABATEICMS WHERE ESTADO = :ESTADO",
               dao::TOperacao::Atualizar, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pEstados); });
  // An update whose ESTADO matches no row still answers true; only an exception signals failure.
  return true;
}

bool TEstadosDao::FDeleta(const std::string& pEstado) const {
  dao::Escreve(vConexao, "Delete From Estados Where ESTADO = :ESTADO", dao::TOperacao::Apagar,
               kClasse, [&](TQuery& pQuery) { pQuery.ParamByName("ESTADO").AsString(pEstado); });
  // Likewise answers true when the state did not exist.
  return true;
}

bool TEstadosDao::FInsereColecao(const TColEstados& pColEstados) const {
  return PercorreColecao(pColEstados, [this](const TEstados& pItem) { return FInsere(pItem); });
}

bool TEstadosDao::FUpdateColecao(const TColEstados& pColEstados) const {
  return PercorreColecao(pColEstados, [this](const TEstados& pItem) { return FUpdate(pItem); });
}

}  // namespace quenarde
