/*
 * Maps CIDADES rows to TCidades objects and back. Each reader builds a TQuery on the borrowed
 * connection and binds its parameters. It then fills objects through Preenche one row at a time,
 * or through PreencheColecao, which opens the query and collects every row. Readers answer null
 * instead of an empty object or collection. Writers pass their SQL and a parameter-binding lambda
 * to dao::Escreve, and insert and update share Parametros.
 */
#include <quenarde/domain/referencia/UCidadesDao.h>

#include <exception>

#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

const char* const kClasse = "TCidadesDao";
// Names both aliquot columns, so rows read through this select always have them and Preenche can
// require them.
const char* const kSelect =
    "Select Cidades.Codcidade, Cidades.Cidade, Cidades.Estado, Cidades.Codmunicipio, "
    "Cidades.Codsiafi, Cidades.AliqIRRF, Cidades.AliqIRRFProd From Cidades";

}  // namespace

// pAliquotasOpcionais picks FindField over FieldByName for the aliquots: a column the result lacks
// is then skipped and its value stays zero. Only FRetorna, which reads with Select *, passes true.
std::unique_ptr<TCidades> TCidadesDao::Preenche(TQuery& pQuery, bool pAliquotasOpcionais) {
  auto vCidades = std::make_unique<TCidades>();
  vCidades->SetCodcidade(pQuery.FieldByName("Codcidade").AsString());
  vCidades->SetCidade(pQuery.FieldByName("Cidade").AsString());
  vCidades->SetEstado(pQuery.FieldByName("Estado").AsString());
  vCidades->SetCodmunicipio(pQuery.FieldByName("Codmunicipio").AsString());
  vCidades->SetCodsiafi(pQuery.FieldByName("Codsiafi").AsString());
  auto Campo = [&](const char* pNome) -> TField* {
    return pAliquotasOpcionais ? pQuery.FindField(pNome) : &pQuery.FieldByName(pNome);
  };
  if (TField* vCampo = Campo("AliqIRRF")) vCidades->SetAliqIRRF(vCampo->AsFloat());
  if (TField* vCampo = Campo("AliqIRRFProd")) vCidades->SetAliqIRRFProd(vCampo->AsFloat());
  return vCidades;
}

std::unique_ptr<TColCidades> TCidadesDao::PreencheColecao(TQuery& pQuery) {
  pQuery.Open();
  // No rows gives null, never an empty collection; the open query is already on its first row for
  // the loop below.
  if (pQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColCidades>();
  // Aliquots are required here, so RetornaColecao and RetornaTodasCidades, which use Select *,
  // need a table that has those columns.
  for (; !pQuery.Eof(); pQuery.Next()) vColecao->PAdiciona(Preenche(pQuery, false));
  return vColecao;
}

std::unique_ptr<TColCidades> TCidadesDao::FRetornaColecao(const std::string& pCondicao) const {
  std::string vSql = kSelect;
  if (!pCondicao.empty()) {
    vSql += "\n";
    // The test is a substring match on the uppercased text. So "codcidade = '1'" becomes "WHERE
    // codcidade = '1'", while "Where Estado = 'SP'" is added untouched. Any text containing WHERE
    // also counts, even inside a value.
    if (UpperCase(pCondicao).find("WHERE") == std::string::npos) vSql += "WHERE ";
    vSql += pCondicao;
  }
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  return PreencheColecao(vQuery);
}

std::unique_ptr<TCidades> TCidadesDao::FRetorna(const std::string& pCodcidade) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select * From Cidades Where CODCIDADE = :CODCIDADE");
  vQuery.ParamByName("CODCIDADE").AsString(pCodcidade);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery, true);
}

std::unique_ptr<TCidades> TCidadesDao::FRetorna2(const std::string& pCodMunicipio) const {
  TQuery vQuery(vConexao);
  // Only the first matching row is used; with no ORDER BY, the database decides which row comes
  // first when several cities share a code.
  vQuery.SetSQL(std::string(kSelect) + " Where Codmunicipio = :Codmunicipio");
  vQuery.ParamByName("Codmunicipio").AsString(pCodMunicipio);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery, false);
}

std::unique_ptr<TColCidades> TCidadesDao::RetornaColecao(const std::string& pEstado,
                                                         bool pSomenteComCodigoMunicipio) const {
  std::string vSql = "SELECT * FROM CIDADES WHERE ESTADO = :ESTADO";
  // COALESCE makes a NULL code count as empty, so cities with either are left out.
  if (pSomenteComCodigoMunicipio) vSql += "\nAND COALESCE(CODMUNICIPIO, '') <> ''";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("ESTADO").AsString(pEstado);
  return PreencheColecao(vQuery);
}

std::unique_ptr<TColCidades> TCidadesDao::RetornaTodasCidades() const {
  try {
    TQuery vQuery(vConexao);
    vQuery.SetSQL("Select * From Cidades Order By 3,2,1");
    return PreencheColecao(vQuery);
  } catch (const std::exception& E) {
    // Only errors derived from std::exception are caught here.
    RaiseWithMessage(E, std::string(E.what()) + "\r" + ExceptionClassName(E));
  }
}

// Binds every TCidades field by parameter name; FInsere and FUpdate both use it.
void TCidadesDao::Parametros(TQuery& pQuery, const TCidades& pCidades) {
  pQuery.ParamByName("Codcidade").AsString(pCidades.Codcidade());
  pQuery.ParamByName("Cidade").AsString(pCidades.Cidade());
  pQuery.ParamByName("Estado").AsString(pCidades.Estado());
  pQuery.ParamByName("Codmunicipio").AsString(pCidades.Codmunicipio());
  pQuery.ParamByName("Codsiafi").AsString(pCidades.Codsiafi());
  pQuery.ParamByName("AliqIRRF").AsFloat(pCidades.AliqIRRF());
  pQuery.ParamByName("AliqIRRFProd").AsFloat(pCidades.AliqIRRFProd());
}

bool TCidadesDao::FInsere(const TCidades& pCidades) const {
  dao::Escreve(vConexao,
               "INSERT INTO Cidades ( Cidades.Codcidade, Cidades.Cidade, Cidades.Estado, "
               "Cidades.Codmunicipio, Cidades.Codsiafi, Cidades.AliqIRRF, Cidades.AliqIRRFProd "
               ") VALUES ( :Codcidade, :Cidade, :Estado, :Codmunicipio, :Codsiafi, :AliqIRRF, "
               ":AliqIRRFProd )",
               dao::TOperacao::Inserir, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pCidades); });
  // Reached only when Escreve returns, so the answer is either true or an exception.
  return true;
}

bool TCidadesDao::FUpdate(const TCidades& pCidades) const {
  dao::Escreve(vConexao,
               "UPDATE Cidades SET Cidades.Cidade = :Cidade, Cidades.Estado = :Estado, "
               "Cidades.Codmunicipio = :Codmunicipio, Cidades.Codsiafi = :Codsiafi, "
               "Cidades.AliqIRRF = :AliqIRRF, Cidades.AliqIRRFProd = :AliqIRRFProd Where "
               "CODCIDADE = :CODCIDADE",
               dao::TOperacao::Atualizar, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pCidades); });
  return true;
}

bool TCidadesDao::FDeleta(const std::string& pCodcidade) const {
  dao::Escreve(vConexao, "Delete From Cidades Where CODCIDADE = :CODCIDADE", dao::TOperacao::Apagar,
               kClasse,
               [&](TQuery& pQuery) { pQuery.ParamByName("CODCIDADE").AsString(pCodcidade); });
  return true;
}

bool TCidadesDao::FInsereColecao(const TColCidades& pColCidades) const {
  // Each city goes through FInsere, so it runs one statement per item.
  return PercorreColecao(pColCidades, [this](const TCidades& pItem) { return FInsere(pItem); });
}

bool TCidadesDao::FUpdateColecao(const TColCidades& pColCidades) const {
  return PercorreColecao(pColCidades, [this](const TCidades& pItem) { return FUpdate(pItem); });
}

}  // namespace quenarde
