/*
 * Maps the rows of one database table to objects of one reflected class and back. Statement texts
 * are built from the class's property names: Colunas reads them from a blank instance,
 * CamposParametros and SQLUpdate cache the column and parameter lists, and AdicionaCondicao
 * appends the caller's condition. Writes go through Grava, which binds parameters from the object
 * with PreencheParametros and, when a RETURNING column is named, stores the returned value back
 * into the object. Reads build one new object per row with PreencheObjeto and ValorCampo. Each
 * statement's text is stored in vUltimoSQL before it runs, and the two catalogue lookups cache
 * their results on the object.
 */
#include <quenarde/persistence/UGenericDAO.h>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// Error prefixes: the table name, a period and the cause's text are appended to them. Insere and
// AtualizaOuInsere both use the insert prefix, and RetornaCampoDefault uses the single-record
// prefix.
const char* const PrefixoInsere = "Não foi possível inserir o registro da tabela ";
const char* const PrefixoAtualiza = "Não foi possível atualizar o registro na tabela ";
const char* const PrefixoExclui = "Não foi possível excluir o registro da tabela ";
const char* const PrefixoRetorna = "Não foi possível retornar o registro da tabela ";
const char* const PrefixoRetornaLista = "Não foi possível retornar os registros da tabela ";

// Joins the lines through TStringList's Text, which separates them. The statement builders put
// each clause on its own line so that no clause runs into the next.
std::string Junta(const std::vector<std::string>& pLinhas) {
  TStringList vTexto;
  for (const std::string& vLinha : pLinhas) vTexto.Add(vLinha);
  return vTexto.Text();
}

// Maps a result column's kind onto the field type that CarregaDataSet gives the target dataset.
// Integers widen to 64 bits, and a kind with no case here yields ftUnknown.
TFieldType TipoDoCampo(const TField& pField) {
  switch (pField.Kind()) {
    case TField::TKind::Text:
      return TFieldType::ftString;
    case TField::TKind::Integer:
      return TFieldType::ftLargeint;
    case TField::TKind::Float:
      return TFieldType::ftFloat;
    case TField::TKind::Date:
      return TFieldType::ftDate;
    case TField::TKind::Time:
      return TFieldType::ftTime;
    case TField::TKind::DateTime:
      return TFieldType::ftDateTime;
    case TField::TKind::TextBlob:
      return TFieldType::ftMemo;
    case TField::TKind::Blob:
      return TFieldType::ftBlob;
    case TField::TKind::Boolean:
      return TFieldType::ftBoolean;
  }
  return TFieldType::ftUnknown;
}

}  // namespace

// NULL is checked before the kind, so a NULL integer column gives Variant::Null rather than 0.
// Kinds with no case of their own, such as text and text blobs, are read as strings.
Variant ValorCampo(const TField& pField) {
  if (pField.IsNull()) return Variant::Null();
  switch (pField.Kind()) {
    case TField::TKind::Integer: {
      // NUMERIC/DECIMAL columns arrive as scaled integers: keep their fraction.
      const long long vInteiro = pField.AsInt64();
      const double vReal = pField.AsFloat();
      // Example: a NUMERIC(10,2) value of 12.5 differs from its AsInt64 reading, so the double is
      // returned. A value of 12.0 compares equal and comes back as a 64-bit integer.
      if (vReal != static_cast<double>(vInteiro)) return Variant(vReal);
      return Variant(vInteiro);
    }
    case TField::TKind::Float:
      return Variant(pField.AsFloat());
    case TField::TKind::Date:
    case TField::TKind::Time:
    case TField::TKind::DateTime:
      return Variant(pField.AsDateTime());
    case TField::TKind::Boolean:
      return Variant(pField.AsBoolean());
    case TField::TKind::Blob:
      return Variant(pField.AsBytes());
    default:
      return Variant(pField.AsString());
  }
}

// Built once by the static local on first call. It registers the class by name with TPersistent as
// its parent and exposes Entidade as a reflected property.
const TClassInfo& TGenericDAO::StaticClass() {
  static const TClassInfo vInfo("TGenericDAO", &TPersistent::StaticClass(), nullptr,
                                {prop::Property("Entidade", &TGenericDAO::Entidade)});
  return vInfo;
}

TGenericDAO::~TGenericDAO() = default;

// ---- Statement texts ----

void TGenericDAO::ChecaEntidade() const {
  // Called at the start of the write operations, Retorna, PreencheLista and RetornaCampoDefault,
  // so an empty table name fails before any SQL is built.
  if (vEntidade.empty()) throw Exception("Entidade não definida.");
}

// Column names are the property names of a freshly built vClass instance, which is discarded on
// return. vClass must be set before this is called, and a null name list yields no columns.
std::vector<std::string> TGenericDAO::Colunas() const {
  std::vector<std::string> vColunas;
  const std::unique_ptr<TObject> vBlank = vClass->NewInstance();
  const std::unique_ptr<TStringList> vNomes = PropertyNames(vBlank.get(), true);
  if (vNomes) {
    for (int i = 0; i < vNomes->Count(); ++i) vColunas.push_back(vNomes->Strings(i));
  }
  return vColunas;
}

// Built once and cached; an empty cache means it has not been built yet. Example with columns A
// and B: the lines are '       A,', '       B', ')', 'VALUES(', '       :A,', '       :B', ')'.
// The caller puts 'INSERT INTO T(' in front, and each :name is later bound from the property of
// the same name.
const std::string& TGenericDAO::CamposParametros() {
  if (!vCamposParametros.empty()) return vCamposParametros;
  const std::vector<std::string> vColunas = Colunas();
  TLinhas vLinhas;
  for (size_t i = 0; i < vColunas.size(); ++i) {
    vLinhas.push_back("       " + vColunas[i] + (i + 1 < vColunas.size() ? "," : ""));
  }
  vLinhas.push_back(")");
  vLinhas.push_back("VALUES(");
  for (size_t i = 0; i < vColunas.size(); ++i) {
    vLinhas.push_back("       :" + vColunas[i] + (i + 1 < vColunas.size() ? "," : ""));
  }
  vLinhas.push_back(")");
  vCamposParametros = Junta(vLinhas);
  return vCamposParametros;
}

// Cached the same way as CamposParametros. Example: 'UPDATE T SET', '       A = :A,', '       B =
// :B'. Every column is set, so an update writes all properties; Atualiza appends the WHERE clause.
const std::string& TGenericDAO::SQLUpdate() {
  if (!vSQLUpdate.empty()) return vSQLUpdate;
  const std::vector<std::string> vColunas = Colunas();
  TLinhas vLinhas{"UPDATE " + vEntidade + " SET"};
  for (size_t i = 0; i < vColunas.size(); ++i) {
    vLinhas.push_back("       " + vColunas[i] + " = :" + vColunas[i] +
                      (i + 1 < vColunas.size() ? "," : ""));
  }
  vSQLUpdate = Junta(vLinhas);
  return vSQLUpdate;
}

// A condition that already contains WHERE, in any letter case, is appended as given; otherwise '
// WHERE ' is put in front. Example: 'ID = 5' becomes ' WHERE ID = 5', while 'where ID = 5' is kept
// unchanged. An empty condition adds nothing, so the statement covers every row.
void TGenericDAO::AdicionaCondicao(TLinhas& pLinhas, const std::string& pCondicao) {
  if (pCondicao.empty()) return;
  if (UpperCase(pCondicao).find("WHERE") != std::string::npos) {
    pLinhas.push_back(pCondicao);
  } else {
    pLinhas.push_back(" WHERE " + pCondicao);
  }
}

std::string TGenericDAO::Texto(const TLinhas& pLinhas) { return Junta(pLinhas); }

// ---- Writing ----

bool TGenericDAO::Grava(const std::string& pPrefixo, const std::string& pSQL, TObject* pObjeto,
                        const std::string& pReturn) {
  // The query is local, so it is released on every path out. vUltimoSQL is set before SetSQL, so
  // UltimoSQL still shows a statement that failed.
  try {
    TQuery vQry(*vConexao);
    vUltimoSQL = pSQL;
    vQry.SetSQL(pSQL);
    if (pObjeto) PreencheParametros(vQry, *pObjeto);
    if (!pReturn.empty()) {
      // With a return column, the statement is opened as a cursor so that its RETURNING row can be
      // read; otherwise it is only executed.
      vQry.Open();
      SetPropertyValue(pObjeto, pReturn, ValorCampo(vQry.FieldByName(pReturn)));
    } else {
      vQry.ExecSQL();
    }
    vQry.Close();
  } catch (const std::exception& E) {
    // Rethrows with the context prefix and the table name ahead of the cause's own text.
    RaiseWithMessage(E, pPrefixo + vEntidade + ". " + E.what());
  }
  return true;
}

bool TGenericDAO::Insere(TObject& pObjeto, const std::string& pReturn) {
  ChecaEntidade();
  // Example: table T with columns A and B and pReturn 'ID' gives 'INSERT INTO T(', then the cached
  // column and VALUES lines, then 'RETURNING ID'.
  std::string vSQL = "INSERT INTO " + vEntidade + "(\r\n" + CamposParametros();
  if (!pReturn.empty()) vSQL += "RETURNING " + pReturn + "\r\n";
  return Grava(PrefixoInsere, vSQL, &pObjeto, pReturn);
}

bool TGenericDAO::InsereLista(const TObjectList& pLista, const std::string& pRetorno) {
  // Every item uses the same return column. An exception from one item leaves the later items
  // uninserted, while the earlier items stay written in the connection's transaction.
  for (int i = 0; i < pLista.Count(); ++i) Insere(*pLista.Item(i), pRetorno);
  return true;
}

bool TGenericDAO::AtualizaOuInsere(TObject& pObjeto, const std::string& pMatching,
                                   const std::string& pReturn) {
  ChecaEntidade();
  // MATCHING lists the columns the database compares to choose between updating and inserting. The
  // column and parameter lines are the same cached text that Insere uses.
  std::string vSQL = "UPDATE OR INSERT INTO " + vEntidade + "(\r\n" + CamposParametros() +
                     "MATCHING(" + pMatching + ")\r\n";
  if (!pReturn.empty()) vSQL += "RETURNING " + pReturn + "\r\n";
  return Grava(PrefixoInsere, vSQL, &pObjeto, pReturn);
}

bool TGenericDAO::Atualiza(TObject& pObjeto, const std::string& pCondicao) {
  ChecaEntidade();
  TLinhas vCondicao;
  AdicionaCondicao(vCondicao, pCondicao);
  // The condition lines are joined on their own and then appended after the cached SET list.
  return Grava(PrefixoAtualiza, SQLUpdate() + Texto(vCondicao), &pObjeto, "");
}

bool TGenericDAO::Deleta(const std::string& pCondicao) {
  ChecaEntidade();
  TLinhas vLinhas{"DELETE FROM " + vEntidade};
  AdicionaCondicao(vLinhas, pCondicao);
  // No object is passed, so PreencheParametros is skipped and the statement runs with no bound
  // parameters.
  return Grava(PrefixoExclui, Texto(vLinhas), nullptr, "");
}

bool TGenericDAO::PreencheParametros(TQuery& pQry, const TObject& pObjeto) {
  // The table name is uppercased once, so the per-parameter special case below compares names
  // without regard to letter case.
  const std::string vTabela = UpperCase(vEntidade);
  for (int i = 0; i < pQry.ParamCount(); ++i) {
    TParam& vParam = pQry.Params(i);
    const Variant vValor = PropertyValue(&pObjeto, vParam.Name());
    const std::string vNome = UpperCase(vParam.Name());
    // For these two table and column pairs, the value's text is converted from UTF-8 to ANSI and
    // bound as a blob, bypassing the type switch.
    if ((vTabela == "PEDIDOC" && vNome == "OBSERVACAO") ||
        (vTabela == "CONFIGCARTEIRADIGITAL" && vNome == "IMAGEMQRCODEPIX")) {
      vParam.AsBlob(Utf8ToAnsi(vValor.AsString()));
      continue;
    }
    switch (vValor.VarType()) {
      case TVarType::DateTime:
        // A date-time of 0 binds NULL instead of a date.
        if (vValor.AsDouble() == 0) {
          vParam.Clear();
        } else {
          // Text for text columns, the date-time itself for DATE/TIME/TIMESTAMP ones.
          vParam.AsDateTimeText(FormatDateTime("dd.mm.yyyy hh:mm:ss", vValor.AsDateTime()),
                                vValor.AsDateTime());
        }
        break;
      // A value beyond 32 bits is a range error rather than a silently cut number.
      case TVarType::Int64:
      case TVarType::Integer:
        vParam.AsInteger(vValor.AsInteger());
        break;
      case TVarType::Boolean:
        // Booleans are stored as the integers 1 and 0.
        vParam.AsInteger(vValor.AsBoolean() ? 1 : 0);
        break;
      case TVarType::Double:
        vParam.AsFloat(vValor.AsDouble());
        break;
      case TVarType::String:
        vParam.AsString(vValor.AsString());
        break;
      default:
        // Any other variant type binds NULL.
        vParam.Clear();
        break;
    }
  }
  return true;
}

// ---- Reading ----

std::unique_ptr<TObject> TGenericDAO::PreencheObjeto(TQuery& pDataSet) {
  // Creates a fresh instance for each row. Only non-NULL columns set the property of the same
  // name, so a NULL column leaves that property at the instance's initial value.
  std::unique_ptr<TObject> vObjeto = vClass->NewInstance();
  for (int i = 0; i < pDataSet.FieldCount(); ++i) {
    const TField& vField = pDataSet.Fields(i);
    if (!vField.IsNull()) SetPropertyValue(vObjeto.get(), vField.Name(), ValorCampo(vField));
  }
  return vObjeto;
}

std::unique_ptr<TObject> TGenericDAO::Retorna(const std::string& pCondicao) {
  ChecaEntidade();
  // There is no try/catch here, so query errors reach the caller without a context prefix. Only
  // the cursor's first row becomes an object; any further matches are ignored.
  TLinhas vLinhas{"SELECT *       ", "  FROM " + vEntidade};
  AdicionaCondicao(vLinhas, pCondicao);
  TQuery vQry(*vConexao);
  vUltimoSQL = Texto(vLinhas);
  vQry.SetSQL(vUltimoSQL);
  vQry.Open();
  if (vQry.Eof()) return nullptr;
  return PreencheObjeto(vQry);
}

TGenericDAO::TLinhas TGenericDAO::SelectLista(int pLimite, const std::string& pCondicao) const {
  TLinhas vLinhas;
  // A limit of -1 gives a plain SELECT *. A limit of 0 gives the same without FIRST, and a
  // positive limit adds FIRST n; for example, 5 gives 'SELECT  FIRST 5  * '.
  if (pLimite < 0) {  // the form without a limit
    vLinhas = {"SELECT *       ", "  FROM " + vEntidade};
  } else {
    vLinhas = {
        "SELECT " + (pLimite > 0 ? " FIRST " + IntToStr(pLimite) + " " : std::string()) + " * ",
        "  FROM " + vEntidade};
  }
  AdicionaCondicao(vLinhas, pCondicao);
  return vLinhas;
}

bool TGenericDAO::PreencheLista(TObjectList& pLista, int pLimite, const std::string& pCondicao) {
  ChecaEntidade();
  try {
    TQuery vQry(*vConexao);
    vUltimoSQL = Texto(SelectLista(pLimite, pCondicao));
    vQry.SetSQL(vUltimoSQL);
    vQry.Open();
    // An empty result returns false, which RetornaLista turns into nullptr rather than an empty
    // list. Each row then appends one new object to the list, which takes it over.
    if (vQry.Eof()) return false;
    for (; !vQry.Eof(); vQry.Next()) pLista.Add(PreencheObjeto(vQry));
    return true;
  } catch (const std::exception& E) {
    RaiseWithMessage(E, PrefixoRetornaLista + vEntidade + ". " + E.what());
  }
}

std::unique_ptr<TObjectList> TGenericDAO::RetornaLista(const std::string& pCondicao) {
  auto vLista = std::make_unique<TObjectList>();
  // Passing -1 selects the form without a limit.
  if (!PreencheLista(*vLista, -1, pCondicao)) return nullptr;
  return vLista;
}

std::unique_ptr<TObjectList> TGenericDAO::RetornaLista(int pLimite, const std::string& pCondicao) {
  auto vLista = std::make_unique<TObjectList>();
  // Negative limits are clamped to 0, which builds the SELECT without FIRST. Either way, this
  // overload returns every matching row when the limit is not positive.
  if (!PreencheLista(*vLista, pLimite < 0 ? 0 : pLimite, pCondicao)) return nullptr;
  return vLista;
}

Variant TGenericDAO::RetornaCampoDefault(const std::string& pCondicao, const std::string& pCampo,
                                         const Variant& pDefault) {
  ChecaEntidade();
  // Starts from the default, so a result with no rows or a NULL column returns the default
  // unchanged.
  Variant vResultado = pDefault;
  try {
    TLinhas vLinhas{"SELECT FIRST 1 " + pCampo, "  FROM " + vEntidade};
    AdicionaCondicao(vLinhas, pCondicao);
    TQuery vQry(*vConexao);
    vUltimoSQL = Texto(vLinhas);
    vQry.SetSQL(vUltimoSQL);
    vQry.Open();
    if (!vQry.Eof()) {
      // The text after ' AS ' (in any letter case) is trimmed and used as the column name.
      // Example: 'MAX(ID) as ULTIMO' reads the field ULTIMO.
      const size_t vAs = UpperCase(pCampo).find(" AS ");
      if (vAs != std::string::npos) {
        const TField& vField = vQry.FieldByName(Trim(pCampo.substr(vAs + 4)));
        if (!vField.IsNull()) vResultado = ValorCampo(vField);
      } else if (pCampo == "*") {
        // With '*', only existence is reported: true for any row. When nothing matches, the false
        // default passed by Existe stands.
        vResultado = Variant(true);
      } else {
        const TField& vField = vQry.FieldByName(pCampo);
        if (!vField.IsNull()) vResultado = ValorCampo(vField);
      }
    }
  } catch (const std::exception& E) {
    RaiseWithMessage(E, PrefixoRetorna + vEntidade + ". " + E.what());
  }
  return vResultado;
}

bool TGenericDAO::Existe(const std::string& pCondicao) {
  return RetornaCampoDefault(pCondicao, "*", Variant(false)).AsBoolean();
}

void TGenericDAO::CarregaLista(TDataSet& pDados, const std::string& pCondicao) {
  // Query errors are not caught here, so they reach the caller with no prefix. Opening the query
  // and loading the rows are both left to CarregaDataSet.
  TLinhas vLinhas{" SELECT *           FROM " + vEntidade};
  AdicionaCondicao(vLinhas, pCondicao);
  TQuery vQry(*vConexao);
  vUltimoSQL = Texto(vLinhas);
  vQry.SetSQL(vUltimoSQL);
  CarregaDataSet(vQry, pDados);
}

void CarregaDataSet(TQuery& pQuery, TDataSet& pDados) {
  // An active target is emptied, closed and stripped of its fields, so the new field definitions
  // replace the old ones instead of being added to them.
  if (pDados.Active()) {
    pDados.EmptyDataSet();
    pDados.Close();
    pDados.ClearFields();
  }
  pQuery.Open();
  for (int i = 0; i < pQuery.FieldCount(); ++i) {
    // Field definitions come from the opened query's columns, with types from TipoDoCampo. They
    // must exist before pDados is opened.
    pDados.AddFieldDef(pQuery.Fields(i).Name(), TipoDoCampo(pQuery.Fields(i)));
  }
  pDados.Open();
  for (; !pQuery.Eof(); pQuery.Next()) {
    std::vector<Variant> vLinha;
    for (int i = 0; i < pQuery.FieldCount(); ++i) vLinha.push_back(ValorCampo(pQuery.Fields(i)));
    pDados.Append(std::move(vLinha));
  }
  // Leaves the target positioned on its first row once all rows have been appended.
  pDados.First();
}

// ---- Catalogue ----

const TStringList& TGenericDAO::Dicionario() {
  // The list is created before the query runs. After a failed first read, later calls therefore
  // return the list as it stands.
  if (vDicionario) return *vDicionario;
  vDicionario = std::make_unique<TStringList>();
  TQuery vQry(*vConexao);
  // Reads Firebird's system catalogue: each column of the table with a non-blank description gives
  // 'NAME=description'. The trimmed relation name is compared exactly with vEntidade, so the
  // letter case must match the catalogue.
  vUltimoSQL = Texto({"SELECT TRIM(RDB$RELATION_FIELDS.RDB$FIELD_NAME) || '='",
                      "    || TRIM(RDB$RELATION_FIELDS.RDB$DESCRIPTION) AS DESCRICAO",
                      "  FROM RDB$RELATION_FIELDS",
                      " WHERE TRIM(RDB$RELATION_FIELDS.RDB$RELATION_NAME) = :TABELA",
                      "   AND TRIM(COALESCE(RDB$RELATION_FIELDS.RDB$DESCRIPTION, '')) <> ''"});
  vQry.SetSQL(vUltimoSQL);
  vQry.ParamByName("TABELA").AsString(vEntidade);
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    vDicionario->Add(vQry.FieldByName("DESCRICAO").AsString());
  }
  return *vDicionario;
}

const std::string& TGenericDAO::DescricaoTabela() {
  // vDescricaoLida is set before the query, so the lookup is tried only once per object. The table
  // name remains the answer when there is no row, when the description is empty, or when that
  // first try threw.
  if (vDescricaoLida) return vDescricao;
  vDescricaoLida = true;
  vDescricao = vEntidade;
  TQuery vQry(*vConexao);
  // RDB$SYSTEM_FLAG = 0 limits the search to user tables.
  vUltimoSQL = Texto({"SELECT RDB$RELATIONS.RDB$DESCRIPTION AS DESCRICAO", "  FROM RDB$RELATIONS",
                      " WHERE RDB$RELATIONS.RDB$SYSTEM_FLAG = 0",
                      "   AND RDB$RELATIONS.RDB$RELATION_NAME = :TABELA"});
  vQry.SetSQL(vUltimoSQL);
  vQry.ParamByName("TABELA").AsString(vEntidade);
  vQry.Open();
  if (!vQry.Eof()) {
    const std::string vTexto = vQry.FieldByName("DESCRICAO").AsString();
    if (!vTexto.empty()) vDescricao = vTexto;
  }
  return vDescricao;
}

}  // namespace quenarde
