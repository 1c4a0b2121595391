#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/StringList.h>
#include <quenarde/platform/Variant.h>

namespace quenarde {

class TConnection;
class TField;
class TQuery;

// Reads and writes the rows of one table as objects of one class: the
// columns are the class's published properties (sorted by name), query
// parameters are filled from the properties of the same name and result
// rows become new objects by column name.
//
// A descendant's constructor sets vEntidade (table), vClass (entity class)
// and vConexao (an open connection, not owned; it must outlive this object).
// Statements run in whatever transaction the connection has. Conditions are
// the text of a WHERE clause (" WHERE " is added when the text has no
// "where"); callers build them and quote any value they put in them.
// Writing operations raise "<context><table>. <cause>" as the cause's own class with its data
// (EFirebirdError keeps SqlCode(), GdsCodes(), IsConflict()), a plain Exception when the cause is
// not one of ours; objects and lists returned belong to the caller (nullptr: nothing found).
// One thread at a time.
class TGenericDAO : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  ~TGenericDAO() override;

  const std::string& Entidade() const { return vEntidade; }

  // pReturn: a column the database hands back (RETURNING), stored into the
  // object's property of that name; empty for none.
  bool Insere(TObject& pObjeto, const std::string& pReturn = "");
  // Inserts every item in order; stops at the first failure.
  bool InsereLista(const TObjectList& pLista, const std::string& pRetorno = "");
  bool Atualiza(TObject& pObjeto, const std::string& pCondicao);
  bool AtualizaOuInsere(TObject& pObjeto, const std::string& pMatching,
                        const std::string& pReturn = "");
  // The condition must not hold parameters (none are bound).
  bool Deleta(const std::string& pCondicao);

  // The first matching row, or nullptr. Errors pass unchanged.
  std::unique_ptr<TObject> Retorna(const std::string& pCondicao);
  // Every matching row (at most pLimite when it is above 0), or nullptr when
  // none matches (never an empty list).
  std::unique_ptr<TObjectList> RetornaLista(const std::string& pCondicao);
  std::unique_ptr<TObjectList> RetornaLista(int pLimite, const std::string& pCondicao);

  // Value of pCampo in the first matching row ("X AS Y" reads column Y; "*"
  // gives true when a row exists), or pDefault when no row or NULL.
  Variant RetornaCampoDefault(const std::string& pCondicao, const std::string& pCampo,
                              const Variant& pDefault);
  bool Existe(const std::string& pCondicao);
  // Replaces pDados's fields and rows with the matching rows. Errors unwrapped.
  void CarregaLista(TDataSet& pDados, const std::string& pCondicao);

  // "COLUMN=description" of the table's described columns; read once, owned here.
  const TStringList& Dicionario();
  // The table's description, or its name; read once.
  const std::string& DescricaoTabela();

  // A new entity from the current row of pDataSet (NULL columns stay blank).
  virtual std::unique_ptr<TObject> PreencheObjeto(TQuery& pDataSet);
  // Binds every parameter of pQry from pObjeto's property of the same name.
  virtual bool PreencheParametros(TQuery& pQry, const TObject& pObjeto);

  // Text of the last statement this object sent (for logs and tests).
  const std::string& UltimoSQL() const { return vUltimoSQL; }

 protected:
  TGenericDAO() = default;

  // Fills pLista with the entities of the matching rows; false when none.
  bool PreencheLista(TObjectList& pLista, int pLimite, const std::string& pCondicao);

  const TClassInfo* vClass = nullptr;
  std::string vEntidade;
  TConnection* vConexao = nullptr;
  std::string vDescricao;
  std::unique_ptr<TStringList> vDicionario;
  std::string vSQLUpdate;
  std::string vCamposParametros;

 private:
  using TLinhas = std::vector<std::string>;
  void ChecaEntidade() const;
  std::vector<std::string> Colunas() const;
  const std::string& CamposParametros();
  const std::string& SQLUpdate();
  static void AdicionaCondicao(TLinhas& pLinhas, const std::string& pCondicao);
  std::string Texto(const TLinhas& pLinhas);
  bool Grava(const std::string& pPrefixo, const std::string& pSQL, TObject* pObjeto,
             const std::string& pReturn);
  TLinhas SelectLista(int pLimite, const std::string& pCondicao) const;

  bool vDescricaoLida = false;
  std::string vUltimoSQL;
};

// Value of a result column as a Variant (null for NULL; numbers, date-times,
// booleans and texts by the column's type; binary blobs as their bytes).
Variant ValorCampo(const TField& pField);

// Loads the whole result of pQuery (opened here) into pDados: an open pDados
// is emptied and loses its fields first; afterwards it holds one field per
// column and is open on its first row. Errors of the query propagate.
void CarregaDataSet(TQuery& pQuery, TDataSet& pDados);

}  // namespace quenarde
