/*
 * Maps CST_CFOP pairs, each a tax-situation code with a fiscal-operation code, to TCst_cfop and
 * back on the DAO's borrowed connection. Readers build a TQuery, bind parameters, open it and fill
 * objects through Preenche, answering null when no row matches. Writers pass SQL and a binding
 * lambda to dao::Escreve under kClasse. FRetornaCST_CFOP picks which CFOP of a document header the
 * given CST admits.
 */
#include <quenarde/domain/referencia/UCst_cfopDao.h>

#include <algorithm>
#include <vector>

#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

const char* const kClasse = "TCst_cfopDao";
// Lists exactly the two columns that Preenche reads.
const char* const kSelect = "Select Cst_cfop.Codtribut, Cst_cfop.Cfop From Cst_cfop";

}  // namespace

std::unique_ptr<TCst_cfop> TCst_cfopDao::Preenche(TQuery& pQuery) {
  auto vPar = std::make_unique<TCst_cfop>();
  vPar->SetCodtribut(pQuery.FieldByName("Codtribut").AsString());
  vPar->SetCfop(pQuery.FieldByName("Cfop").AsString());
  return vPar;
}

std::unique_ptr<TColCst_cfop> TCst_cfopDao::FRetornaColecao(const std::string& pCondicao) const {
  std::string vSql = kSelect;
  // Unlike TCidadesDao, this method always adds the WHERE keyword, so pCondicao must not carry its
  // own.
  if (!pCondicao.empty()) vSql += "\nWhere " + pCondicao;
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.Open();
  // No rows gives null, never an empty collection.
  if (vQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColCst_cfop>();
  for (; !vQuery.Eof(); vQuery.Next()) vColecao->PAdiciona(Preenche(vQuery));
  return vColecao;
}

std::unique_ptr<TCst_cfop> TCst_cfopDao::FRetorna(const std::string& pCodtribut,
                                                  const std::string& pCfop) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL(std::string(kSelect) + " Where CODTRIBUT = :CODTRIBUT And CFOP = :CFOP");
  vQuery.ParamByName("CODTRIBUT").AsString(pCodtribut);
  vQuery.ParamByName("CFOP").AsString(pCfop);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery);
}

// When a code admits several CFOPs, the single pair returned is whichever row the database yields
// first, since there is no ORDER BY.
std::unique_ptr<TCst_cfop> TCst_cfopDao::FRetorna(const std::string& pCodtribut) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL(std::string(kSelect) + " Where CODTRIBUT = :CODTRIBUT");
  vQuery.ParamByName("CODTRIBUT").AsString(pCodtribut);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery);
}

void TCst_cfopDao::Parametros(TQuery& pQuery, const TCst_cfop& pCst_cfop) {
  pQuery.ParamByName("Codtribut").AsString(pCst_cfop.Codtribut());
  pQuery.ParamByName("Cfop").AsString(pCst_cfop.Cfop());
}

bool TCst_cfopDao::FInsere(const TCst_cfop& pCst_cfop) const {
  dao::Escreve(vConexao,
               "INSERT INTO Cst_cfop ( Cst_cfop.Codtribut, Cst_cfop.Cfop ) VALUES ( :Codtribut, "
               ":Cfop )",
               dao::TOperacao::Inserir, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pCst_cfop); });
  // Reached only when Escreve returns, so the answer is either true or an exception.
  return true;
}

bool TCst_cfopDao::FUpdate(const TCst_cfop& pCst_cfop) const {
  dao::Escreve(vConexao,
               "UPDATE Cst_cfop SET Cst_cfop.Cfop = :Cfop Where CODTRIBUT = :CODTRIBUT And CFOP "
               "= :CFOP",
               dao::TOperacao::Atualizar, kClasse,
               [&](TQuery& pQuery) { Parametros(pQuery, pCst_cfop); });
  return true;
}

// The delete needs both parts of the key and removes only that one pair.
bool TCst_cfopDao::FDeleta(const std::string& pCodtribut, const std::string& pCfop) const {
  dao::Escreve(vConexao, "Delete From Cst_cfop Where CODTRIBUT = :CODTRIBUT And CFOP = :CFOP",
               dao::TOperacao::Apagar, kClasse, [&](TQuery& pQuery) {
                 pQuery.ParamByName("CODTRIBUT").AsString(pCodtribut);
                 pQuery.ParamByName("CFOP").AsString(pCfop);
               });
  return true;
}

bool TCst_cfopDao::FInsereColecao(const TColCst_cfop& pColCst_cfop) const {
  return PercorreColecao(pColCst_cfop, [this](const TCst_cfop& pItem) { return FInsere(pItem); });
}

bool TCst_cfopDao::FUpdateColecao(const TColCst_cfop& pColCst_cfop) const {
  return PercorreColecao(pColCst_cfop, [this](const TCst_cfop& pItem) { return FUpdate(pItem); });
}

std::string TCst_cfopDao::FRetornaCST_CFOP(const std::string& pCst,
                                           const std::string& pCfopCabecalho) const {
  TQuery vQuery(vConexao);
  // Both tables have CFOP: unqualified, Firebird refuses it as ambiguous.
  vQuery.SetSQL(
      "Select CST_CFOP.CFOP, CFOP.Descricao\nFrom CST_CFOP\nInner Join CFOP On CST_CFOP.CFOP = "
      "CFOP.CFOP\nWhere CST_CFOP.CodTribut = :PCodTribut");
  vQuery.ParamByName("PCodTribut").AsString(pCst);
  // Gathers every CFOP the CST admits; the inner join keeps only codes that also exist in CFOP.
  std::vector<std::string> vAdmitidos;
  for (vQuery.Open(); !vQuery.Eof(); vQuery.Next()) {
    vAdmitidos.push_back(vQuery.FieldByName("CFOP").AsString());
  }
  // Two four-character pieces of the header, taken at positions 1 and 6, are tried in that order,
  // and the first one the CST admits is returned. For example, when only the second piece is
  // admitted, the second piece comes back.
  for (const std::string& vCandidato : {Copy(pCfopCabecalho, 1, 4), Copy(pCfopCabecalho, 6, 4)}) {
    if (std::find(vAdmitidos.begin(), vAdmitidos.end(), vCandidato) != vAdmitidos.end()) {
      return vCandidato;
    }
  }
  // Also the answer when the CST admits no CFOP at all.
  return "";
}

}  // namespace quenarde
