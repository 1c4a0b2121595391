/*
 * Lists the four tables and columns the sync writes, checks them against the database catalogue
 * and builds the warning shown when a sync write fails. AvisoSincronizacao prefers the catalogue's
 * list of missing tables and columns, joined by "; ", and falls back to the table named in the
 * failed statement; OQueFazer ends every message.
 */
#include <quenarde/engine/TabelasSincronizacao.h>

#include <utility>

#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

constexpr const char* OQueFazer =
    ". Nenhum lote é aplicado e os registros continuam pendentes até que isso seja corrigido no "
    "banco da loja: crie ou corrija a tabela com as colunas que o integrador grava "
    "(quenarde-admin verificar mostra o que falta).";

// Names as the catalogue keeps them: the engine's statements write them unquoted.
std::vector<std::string> ColunasDaTabela(TConnection& pConexao, const std::string& pTabela,
                                         bool& pExiste) {
  // The left join yields a row for a table with no columns, its name null, so such a table counts
  // as existing with nothing to match.
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT TRIM(F.RDB$FIELD_NAME) FROM RDB$RELATIONS R LEFT JOIN RDB$RELATION_FIELDS F ON "
      "F.RDB$RELATION_NAME = R.RDB$RELATION_NAME WHERE R.RDB$RELATION_NAME = :TABELA");
  // Both the table name here and the columns in FaltaNaTabela are upper-cased to match the
  // catalogue.
  vQry.ParamByName("TABELA").AsString(UpperCase(pTabela));
  std::vector<std::string> vColunas;
  pExiste = false;
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    pExiste = true;
    if (!vQry.Fields(0).IsNull()) vColunas.push_back(vQry.Fields(0).AsString());
  }
  vQry.Close();
  return vColunas;
}

std::string FaltaNaTabela(TConnection& pConexao, const TTabelaSincronizacao& pTabela) {
  bool vExiste = false;
  const std::vector<std::string> vColunas = ColunasDaTabela(pConexao, pTabela.Nome, vExiste);
  if (!vExiste) return std::string("a tabela ") + pTabela.Nome + " não existe";
  std::string vFaltam;
  int vQuantas = 0;
  for (const char* vColuna : pTabela.Colunas) {
    bool vTem = false;
    for (const std::string& vExistente : vColunas) vTem = vTem || vExistente == UpperCase(vColuna);
    if (vTem) continue;
    // Example: IntegMaquina lacking DataAtual and HoraAtual gives "a tabela IntegMaquina não tem
    // as colunas DataAtual, HoraAtual"; an empty result means nothing is missing.
    vFaltam += (vQuantas++ == 0 ? "" : ", ") + std::string(vColuna);
  }
  if (vQuantas == 0) return "";
  return std::string("a tabela ") + pTabela.Nome +
         (vQuantas == 1 ? " não tem a coluna " : " não tem as colunas ") + vFaltam;
}

// The table the failed statement names, when it is one of them (MvIntegGeral's update names
// its column IncIntegMaquina: MvIntegGeral is looked for before IntegMaquina).
std::string TabelaDoComando(const std::exception& pFalha) {
  // Only a Firebird error carries the statement text; any other failure names no table.
  const auto* vBanco = dynamic_cast<const EFirebirdError*>(&pFalha);
  if (vBanco == nullptr) return "";
  const std::string vSQL = UpperCase(vBanco->Sql());
  for (const TTabelaSincronizacao& vTabela : TabelasSincronizacao()) {
    if (vSQL.find(UpperCase(vTabela.Nome)) != std::string::npos) return vTabela.Nome;
  }
  return "";
}

}  // namespace

const std::vector<TTabelaSincronizacao>& TabelasSincronizacao() {
  static const std::vector<TTabelaSincronizacao> vTabelas = {
      {"IGFMaquina", {"Maquina", "MaquinaECF"}},
      {"MvIntegTemp", {"Ordem"}},
      {"MvIntegGeral", {"Ordem", "IncIntegMaquina"}},
      {"IntegMaquina", {"Ordem", "Maquina", "Atualizou", "DataAtual", "HoraAtual", "MaquinaECF"}},
  };
  return vTabelas;
}

std::vector<std::string> FaltasNasTabelasSincronizacao(TConnection& pConexao) {
  // Uses the caller's transaction when there is one and leaves it open; otherwise opens one and
  // rolls it back on both paths, since it only reads.
  const bool vPropria = !pConexao.InTransaction();
  if (vPropria) pConexao.StartTransaction();
  std::vector<std::string> vFaltas;
  try {
    for (const TTabelaSincronizacao& vTabela : TabelasSincronizacao()) {
      if (std::string vFalta = FaltaNaTabela(pConexao, vTabela); !vFalta.empty()) {
        vFaltas.push_back(std::move(vFalta));
      }
    }
  } catch (...) {
    if (vPropria) pConexao.Rollback();
    throw;
  }
  if (vPropria) pConexao.Rollback();
  return vFaltas;
}

std::string AvisoSincronizacao(TConnection& pConexao, const std::exception& pFalha) {
  std::string vCausa;
  try {
    for (const std::string& vFalta : FaltasNasTabelasSincronizacao(pConexao)) {
      vCausa += (vCausa.empty() ? "" : "; ") + vFalta;
    }
  } catch (const std::exception&) {
    // The catalogue could not be read: the failed statement tells what it can.
  }
  // With nothing missing, or the catalogue unreadable, the cause comes from the failed statement,
  // e.g. "a tabela IntegMaquina recusou a gravação (<error text>)".
  if (vCausa.empty()) {
    const std::string vTabela = TabelaDoComando(pFalha);
    vCausa = (vTabela.empty() ? std::string("o banco recusou a gravação")
                              : "a tabela " + vTabela + " recusou a gravação") +
             " (" + pFalha.what() + ")";
  }
  return "Sincronização com as outras filiais impossível: " + vCausa + OQueFazer;
}

}  // namespace quenarde
