/*
 * Maps TFiliais to the FILIAIS table through one ordered table of column entries that drives
 * reading, insert and update alike. Each entry pairs a column with a property name, a transfer
 * kind and a write rule. Reading sets properties by reflection in two passes around the city and
 * state lookups, and writing binds each named parameter from the same entries, so a new column
 * needs one entry plus a matching published property. The INSERT and UPDATE texts are built from
 * the table once and kept in function statics. Smaller methods run single-column reads, a
 * token-only update, a special-regime date check and a listing into a data set; several rethrow
 * errors with an extended message.
 */
#include <quenarde/domain/filiais/UFiliaisDao.h>

#include <exception>
#include <vector>

#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/domain/referencia/UCidadesDao.h>
#include <quenarde/domain/referencia/UEstadosDao.h>
#include <quenarde/domain/referencia/URegimeEspecialDao.h>
#include <quenarde/persistence/UGenericDAO.h>
#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>

namespace quenarde {

namespace {

// Class name passed to dao::Escreve with each write and placed in the token-update error message.
const char* const kClasse = "TFiliaisDao";

// How a column travels. Cidade: the city object's name on writing, the
// object looked up by CODCIDADE on reading. TextoInteiro: a text column read
// as a number (0 when it is none), never written. Nulo: written as NULL.
enum class TTipoColuna { Texto, Blob, Inteiro, Data, TextoInteiro, Cidade, Nulo };
// Write rule per column. Nenhuma is never written. InsereAtualiza goes into both the INSERT and
// the UPDATE's SET. SoInsere goes into the INSERT only. Chave is inserted and bound for the
// UPDATE's WHERE, but is never placed in SET.
enum class TEscrita { Nenhuma, InsereAtualiza, SoInsere, Chave };

// Propriedade must match a published TFiliais property for every kind except Cidade and Nulo,
// whose property no code looks up.
struct TColuna {
  const char* Propriedade;
  const char* Nome;
  TTipoColuna Tipo;
  bool Opcional;  // read only when the result has it
  TEscrita Escrita;
};

// The columns of FILIAIS in table order; insert and update name them in this order.
const std::vector<TColuna>& Colunas() {
  // Built once, on the first call, and never changed. Its order sets the column order of the
  // generated SQL text and the order in which each LeColunas pass sets properties. Parameters are
  // bound by name, so this order need not match any other list.
  static const std::vector<TColuna> vColunas{
      {"Codempresa", "CODEMPRESA", TTipoColuna::Texto, false, TEscrita::Chave},
      {"Nomeempresa", "NOMEEMPRESA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cgc", "CGC", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Inscest", "INSCEST", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Endereco", "ENDERECO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Bairro", "BAIRRO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cidade", "CIDADE", TTipoColuna::Cidade, false, TEscrita::InsereAtualiza},
      {"Estado", "ESTADO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cep", "CEP", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Codcidade", "CODCIDADE", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Razaosocial", "RAZAOSOCIAL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Telefone", "TELEFONE", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Mascaractb", "MASCARACTB", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Abertoinicio", "ABERTOINICIO", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Abertofim", "ABERTOFIM", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Lancinicio", "LANCINICIO", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Lancfim", "LANCFIM", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Numeroap", "NUMEROAP", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Demonstraresucxa", "DEMONSTRARESUCXA", TTipoColuna::Blob, false, TEscrita::InsereAtualiza},
      {"Seriefiliais", "SERIEFILIAIS", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Abertoinifisc", "ABERTOINIFISC", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Abertofimfisc", "ABERTOFIMFISC", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Email", "EMAIL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Seriesintegra", "SERIESINTEGRA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Usaripi", "USARIPI", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Especienf", "ESPECIENF", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Seriesintegrad", "SERIESINTEGRAD", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Registrojunta", "REGISTROJUNTA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Ordemlivroent", "ORDEMLIVROENT", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"Ordemlivrosaida", "ORDEMLIVROSAIDA", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"Ordemlivroregicms", "ORDEMLIVROREGICMS", TTipoColuna::Inteiro, false,
       TEscrita::InsereAtualiza},
      {"Ordemdiario", "ORDEMDIARIO", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"Ordemrazao", "ORDEMRAZAO", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"Contador", "CONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Crc", "CRC", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Inscmunicipal", "INSCMUNICIPAL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Ordemlivroentserv", "ORDEMLIVROENTSERV", TTipoColuna::Inteiro, false,
       TEscrita::InsereAtualiza},
      {"Observacaonf", "OBSERVACAONF", TTipoColuna::Blob, false, TEscrita::InsereAtualiza},
      {"Dadosadicnf", "DADOSADICNF", TTipoColuna::Blob, false, TEscrita::InsereAtualiza},
      {"Filialativa", "FILIALATIVA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Nire", "NIRE", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Socioprincipal", "SOCIOPRINCIPAL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cpfprincipal", "CPFPRINCIPAL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Nomecontadorprincipal", "NOMECONTADORPRINCIPAL", TTipoColuna::Texto, false,
       TEscrita::InsereAtualiza},
      {"Crcprincipal", "CRCPRINCIPAL", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Geraarqecf", "GERAARQECF", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Caminhotxtecf", "CAMINHOTXTECF", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Numero", "NUMERO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Complemento", "COMPLEMENTO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Codcnae", "CODCNAE", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Logofilial", "LOGOFILIAL", TTipoColuna::Blob, false, TEscrita::InsereAtualiza},
      {"Seriefiliaisservico", "SERIEFILIAISSERVICO", TTipoColuna::Texto, false,
       TEscrita::InsereAtualiza},
      {"Cfopnotaseried", "CFOPNOTASERIED", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Sigla", "SIGLA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Codcaps", "CODCAPS", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"Fax", "FAX", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cpfcontador", "CPFCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cnpjcontador", "CNPJCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Cepcontador", "CEPCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Enderecocontador", "ENDERECOCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Numendcontador", "NUMENDCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Complendcontador", "COMPLENDCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Bairrocontador", "BAIRROCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Fonecontador", "FONECONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Faxcontador", "FAXCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Emailcontador", "EMAILCONTADOR", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Codcidadecontador", "CODCIDADECONTADOR", TTipoColuna::Texto, false,
       TEscrita::InsereAtualiza},
      {"Cod_filial_java", "COD_FILIAL_JAVA", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Contaredutesouraria", "CONTAREDUTESOURARIA", TTipoColuna::Inteiro, false,
       TEscrita::InsereAtualiza},
      {"Regimetributario", "REGIMETRIBUTARIO", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"Formaapuracaolpresumido", "FORMAAPURACAOLPRESUMIDO", TTipoColuna::Inteiro, false,
       TEscrita::InsereAtualiza},
      {"Version", "VERSION", TTipoColuna::Data, false, TEscrita::InsereAtualiza},
      {"Idfilialjava", "IDFILIALJAVA", TTipoColuna::Inteiro, false, TEscrita::InsereAtualiza},
      {"CadEspInss_Cei", "CADESPINSS_CEI", TTipoColuna::Texto, false, TEscrita::InsereAtualiza},
      {"GeraRetencaoISS", "GERARETENCAOISS", TTipoColuna::Inteiro, true, TEscrita::InsereAtualiza},
      {"CST_Padrao_SN", "CST_PADRAO_SN", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"CSOSN_Padrao_SN", "CSOSN_PADRAO_SN", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"UtilizamorvaneCheckout", "UTILIZAMORVANECHECKOUT", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"CodVertical", "CODVERTICAL", TTipoColuna::Inteiro, true, TEscrita::InsereAtualiza},
      {"INDEXIGIBILIDADEISS", "INDEXIGIBILIDADEISS", TTipoColuna::TextoInteiro, true,
       TEscrita::Nenhuma},
      {"INDINCENTIVOFISCAL", "INDINCENTIVOFISCAL", TTipoColuna::TextoInteiro, true,
       TEscrita::Nenhuma},
      {"TransitoJulgado", "TRANSITOJULGADO", TTipoColuna::Inteiro, true, TEscrita::InsereAtualiza},
      {"OrigemProcessoC111", "ORIGEMPROCESSOC111", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"IdentificacaoProcessoC111", "IDENTIFICACAOPROCESSOC111", TTipoColuna::Texto, true,
       TEscrita::InsereAtualiza},
      {"Excesso_Sublimite_Rec_Bruta", "EXCESSO_SUBLIMITE_REC_BRUTA", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"UtilizavaECF", "UTILIZAVAECF", TTipoColuna::Inteiro, true, TEscrita::InsereAtualiza},
      {"Empresa_Emissao_Fiscal_CAPS", "EMPRESA_EMISSAO_FISCAL_CAPS", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"Client_Id_CAPS", "CLIENT_ID_CAPS", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"Caracteristica_Tributaria", "CARACTERISTICA_TRIBUTARIA", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"Logo_Principal", "LOGO_PRINCIPAL", TTipoColuna::Blob, true, TEscrita::InsereAtualiza},
      {"", "CAMINHO_LOGO_PRINCIPAL", TTipoColuna::Nulo, true, TEscrita::SoInsere},
      {"FraseISSDigital", "FRASEISSDIGITAL", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"SenhaISSDigital", "SENHAISSDIGITAL", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"Token_AutoCenter", "TOKEN_AUTOCENTER", TTipoColuna::Texto, true, TEscrita::InsereAtualiza},
      {"ICMSIncideSobreDIFAL", "ICMSINCIDESOBREDIFAL", TTipoColuna::Inteiro, true,
       TEscrita::InsereAtualiza},
      {"EnvXML_Data_Ult_Disparo", "ENVXML_DATA_ULT_DISPARO", TTipoColuna::Data, true,
       TEscrita::InsereAtualiza},
      {"EnvXML_Usuario_Disparo", "ENVXML_USUARIO_DISPARO", TTipoColuna::Texto, true,
       TEscrita::InsereAtualiza},
      {"EnvXML_EmProcessamento", "ENVXML_EMPROCESSAMENTO", TTipoColuna::Texto, true,
       TEscrita::InsereAtualiza},
      {"UsuarioSmartTEF", "USUARIO_SMART_TEF", TTipoColuna::Texto, true, TEscrita::SoInsere},
      {"SenhaSmartTEF", "SENHA_SMART_TEF", TTipoColuna::Texto, true, TEscrita::SoInsere},
      {"ChaveSmartTEF", "CHAVE_SMART_TEF", TTipoColuna::Texto, true, TEscrita::SoInsere}};
  return vColunas;
}

// Chave passes Insere but not Atualiza, so CODEMPRESA is in the INSERT column list while the
// UPDATE binds it only for its WHERE.
bool Insere(const TColuna& pColuna) { return pColuna.Escrita != TEscrita::Nenhuma; }
bool Atualiza(const TColuna& pColuna) { return pColuna.Escrita == TEscrita::InsereAtualiza; }

// Joins the inserted columns into two lists of equal length. The first entry gives
// "FILIAIS.CODEMPRESA" and ":CODEMPRESA", and each later one adds ", FILIAIS.NAME" and ", :NAME".
// Every column except INDEXIGIBILIDADEISS and INDINCENTIVOFISCAL is inserted.
std::string SqlInsert() {
  std::string vColunas;
  std::string vValores;
  for (const TColuna& vColuna : Colunas()) {
    if (!Insere(vColuna)) continue;
    const char* vSeparador = vColunas.empty() ? "" : ", ";
    vColunas += vSeparador + std::string("FILIAIS.") + vColuna.Nome;
    vValores += vSeparador + std::string(":") + vColuna.Nome;
  }
  return "INSERT INTO FILIAIS (" + vColunas + ")\nVALUES (" + vValores + ")";
}

// Each SET line reads "FILIAIS.X = :X", and the lines are joined by a comma and a newline.
// CODEMPRESA, the two Nenhuma columns and the four SoInsere columns stay out of SET.
std::string SqlUpdate() {
  std::string vSet;
  for (const TColuna& vColuna : Colunas()) {
    if (!Atualiza(vColuna)) continue;
    vSet += (vSet.empty() ? "" : ",\n") + std::string("FILIAIS.") + vColuna.Nome +
            " = :" + vColuna.Nome;
  }
  return "UPDATE FILIAIS SET\n" + vSet + "\nWHERE CODEMPRESA = :CODEMPRESA";
}

// Looks the property up by the name in the table. A name that TFiliais does not publish throws
// EPropertyError on the first row read or written, since nothing checks the table beforehand.
const TPropInfo& Propriedade(const TColuna& pColuna) {
  const TPropInfo* vProp = TFiliais::StaticClass().FindProperty(pColuna.Propriedade);
  if (!vProp)
    throw EPropertyError(std::string("TFiliais sem a propriedade ") + pColuna.Propriedade);
  return *vProp;
}

// Converts a field by column kind. Inteiro and Data use the field's own conversions, TextoInteiro
// goes through StrToIntDef so "12" becomes 12 and an empty text 0, and Texto and Blob come back as
// strings.
Variant ValorLido(const TField& pCampo, TTipoColuna pTipo) {
  switch (pTipo) {
    case TTipoColuna::Inteiro:
      return Variant(pCampo.AsInteger());
    case TTipoColuna::Data:
      return Variant(pCampo.AsDateTime());
    case TTipoColuna::TextoInteiro:
      return Variant(StrToIntDef(pCampo.AsString(), 0));
    default:
      return Variant(pCampo.AsString());
  }
}

// Makes one pass over the table for either the required or the optional columns. Required ones are
// fetched with FieldByName. Optional ones are fetched with FindField, and a null result skips the
// column, leaving the property at its current value. Cidade and Nulo entries are skipped because
// the city comes from a lookup and Nulo has no property.
void LeColunas(TQuery& pQuery, TFiliais& pFilial, bool pOpcionais) {
  for (const TColuna& vColuna : Colunas()) {
    if (vColuna.Opcional != pOpcionais || vColuna.Tipo == TTipoColuna::Cidade ||
        vColuna.Tipo == TTipoColuna::Nulo) {
      continue;
    }
    const TField* vCampo =
        pOpcionais ? pQuery.FindField(vColuna.Nome) : &pQuery.FieldByName(vColuna.Nome);
    if (vCampo) SetPropValue(pFilial, Propriedade(vColuna), ValorLido(*vCampo, vColuna.Tipo));
  }
}

// Binds one column's parameter by its column name. For the SmartTEF columns that name differs from
// the property name, so the table keeps both.
void Parametro(TQuery& pQuery, const TColuna& pColuna, const TFiliais& pFilial) {
  TParam& vParam = pQuery.ParamByName(pColuna.Nome);
  if (pColuna.Tipo == TTipoColuna::Nulo) {
    vParam.Clear();
    return;
  }
  if (pColuna.Tipo == TTipoColuna::Cidade) {
    // A branch read with a city code that has no row holds no city: NULL
    // rather than an invented name.
    if (pFilial.Cidade()) {
      vParam.AsString(pFilial.Cidade()->Cidade());
    } else {
      vParam.Clear();
    }
    return;
  }
  // Every kind that reaches this point is read from the property by reflection. TextoInteiro never
  // gets here, because no write rule lets those columns through to Parametro.
  const Variant vValor = GetPropValue(pFilial, Propriedade(pColuna));
  switch (pColuna.Tipo) {
    case TTipoColuna::Inteiro:
      vParam.AsInteger(vValor.AsInteger());
      break;
    case TTipoColuna::Data:
      vParam.AsDate(vValor.AsDateTime());
      break;
    default:  // texts; a text into a blob parameter is written as its bytes
      vParam.AsString(vValor.AsString());
      break;
  }
}

}  // namespace

// Builds one branch from the query's current row without moving the cursor. The order is: required
// columns, then the city found by the CODCIDADE text (the CIDADE column itself is never read),
// then the state found by the ESTADO text, then optional columns. Each lookup uses a new lookup
// DAO on the same connection, so every row costs two further queries.
std::unique_ptr<TFiliais> TFiliaisDao::Preenche(TQuery& pQuery) const {
  auto vFilial = std::make_unique<TFiliais>();
  LeColunas(pQuery, *vFilial, false);
  vFilial->SetCidade(TCidadesDao(vConexao).FRetorna(pQuery.FieldByName("CODCIDADE").AsString()));
  vFilial->SetUF(TEstadosDao(vConexao).FRetorna(pQuery.FieldByName("ESTADO").AsString()));
  LeColunas(pQuery, *vFilial, true);
  return vFilial;
}

// pWhere and pOrdenarPor are pasted into the SQL as given, with pWhere written without the WHERE
// keyword; an empty pOrdenarPor sorts by CODEMPRESA. A result with no rows gives nullptr rather
// than an empty collection, so callers must test for it.
std::unique_ptr<TColFiliais> TFiliaisDao::FRetornaColecao(const std::string& pWhere,
                                                          const std::string& pOrdenarPor) const {
  std::string vSql = "SELECT * FROM FILIAIS ";
  if (!pWhere.empty()) vSql += "\n WHERE " + pWhere;
  vSql += pOrdenarPor.empty() ? "\n ORDER BY FILIAIS.CODEMPRESA " : "\n ORDER BY " + pOrdenarPor;
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColFiliais>();
  for (; !vQuery.Eof(); vQuery.Next()) vColecao->PAdiciona(Preenche(vQuery));
  return vColecao;
}

// The code is bound as a parameter; only the first row is used, and no row gives nullptr.
std::unique_ptr<TFiliais> TFiliaisDao::FRetorna(const std::string& pCodempresa) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT * FROM FILIAIS WHERE CODEMPRESA = :CODEMPRESA ");
  vQuery.ParamByName("CODEMPRESA").AsString(pCodempresa);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery);
}

// vWhere follows FROM directly, so it must carry its own WHERE keyword; an empty vWhere returns
// the first branch in CodEmpresa order. Only the first row of the result is turned into a branch.
std::unique_ptr<TFiliais> TFiliaisDao::fRetornaWhere(const std::string& vWhere) const {
  try {
    TQuery vQuery(vConexao);
    vQuery.SetSQL("SELECT * FROM FILIAIS \n" + vWhere + "\nOrder by Filiais.CodEmpresa ");
    vQuery.Open();
    if (vQuery.Eof()) return nullptr;
    return Preenche(vQuery);
  } catch (const std::exception& E) {
    // Rethrows the same error with "Erro ao buscar filial." and the original message, joined by a
    // carriage return.
    RaiseWithMessage(E, std::string("Erro ao buscar filial.\r") + E.what());
  }
}

bool TFiliaisDao::FInsere(const TFiliais& vpObjFiliais) const {
  // Built from the column table once, on the first insert, and reused for every later call.
  static const std::string vSql = SqlInsert();
  // The lambda binds each inserted column, which includes the Nulo column as NULL and the city as
  // its name. The result is true when dao::Escreve returns more than zero.
  return dao::Escreve(vConexao, vSql, dao::TOperacao::Inserir, kClasse, [&](TQuery& pQuery) {
           for (const TColuna& vColuna : Colunas()) {
             if (Insere(vColuna)) Parametro(pQuery, vColuna, vpObjFiliais);
           }
         }) > 0;
}

bool TFiliaisDao::FUpdate(const TFiliais& vpObjFiliais) const {
  static const std::string vSql = SqlUpdate();
  return dao::Escreve(vConexao, vSql, dao::TOperacao::Atualizar, kClasse, [&](TQuery& pQuery) {
           for (const TColuna& vColuna : Colunas()) {
             // The key is bound even though it is outside SET, because the UPDATE's WHERE names
             // :CODEMPRESA.
             if (Atualiza(vColuna) || vColuna.Escrita == TEscrita::Chave) {
               Parametro(pQuery, vColuna, vpObjFiliais);
             }
           }
         }) > 0;
}

// The code is bound as a parameter. The result is true only when dao::Escreve returns more than
// zero.
bool TFiliaisDao::FDeleta(const std::string& pCodempresa) const {
  return dao::Escreve(vConexao, "DELETE FROM FILIAIS WHERE CODEMPRESA = :CODEMPRESA ",
                      dao::TOperacao::Apagar, kClasse, [&](TQuery& pQuery) {
                        pQuery.ParamByName("CODEMPRESA").AsString(pCodempresa);
                      }) > 0;
}

bool TFiliaisDao::FInsereColecao(const TColFiliais& vpColeFiliais) const {
  // Each branch goes through FInsere in turn; PercorreColecao decides how the results for each
  // item become the answer.
  return PercorreColecao(vpColeFiliais, [this](const TFiliais& pItem) { return FInsere(pItem); });
}

bool TFiliaisDao::FUpdateColecao(const TColFiliais& vpColeFiliais) const {
  return PercorreColecao(vpColeFiliais, [this](const TFiliais& pItem) { return FUpdate(pItem); });
}

// pColuna is pasted into the SQL text, and the three callers below pass fixed column names. A code
// with no row returns an empty string, the same result as a row whose column is empty.
std::string TFiliaisDao::LeColuna(const std::string& pColuna,
                                  const std::string& pCodempresa) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT FILIAIS." + pColuna +
                " FROM FILIAIS WHERE FILIAIS.CODEMPRESA = :CODEMPRESA ");
  vQuery.ParamByName("CODEMPRESA").AsString(pCodempresa);
  vQuery.Open();
  return vQuery.Eof() ? "" : vQuery.Fields(0).AsString();
}

std::string TFiliaisDao::RetornaCgcFilial(const std::string& pCodempresa) const {
  return LeColuna("CGC", pCodempresa);
}

std::string TFiliaisDao::RetornaEstadoFilial(const std::string& pCodempresa) const {
  return LeColuna("ESTADO", pCodempresa);
}

std::string TFiliaisDao::retornaRegimeTributario(const std::string& pCodEmpresa) const {
  return LeColuna("REGIMETRIBUTARIO", pCodEmpresa);
}

// Reads the special regime for the branch, passing an empty second argument. No regime, or one
// with an empty CodRegimeEspecial, gives false. Both ends of the period count, so a period that
// ends on today's Date() still gives true.
bool TFiliaisDao::EmpresaEstaComRegimeEspecialValido(const std::string& pCodempresa) const {
  try {
    const auto vRegime = TRegimeEspecialDao(vConexao).FRetornaCodEmpresa(pCodempresa, "");
    if (!vRegime || vRegime->CodRegimeEspecial().empty()) return false;
    const TDateTime vHoje = Date();
    return vRegime->PeriodoInicial() <= vHoje && vHoje <= vRegime->PeriodoFinal();
  } catch (const std::exception& E) {
    // The same error (class and codes: a lost connection stays one), its
    // message extended.
    RaiseWithMessage(E, std::string(E.what()) + "\r" + ExceptionClassName(E));
  }
}

// Writes only TOKEN_AUTOCENTER for the row with the branch's code. It returns true once ExecSQL
// completes without checking how many rows changed, so a code with no row also gives true. A null
// branch gives false and runs no query.
bool TFiliaisDao::UpdateTokenAutoCenter(const TFiliais* pFilial) const {
  if (!pFilial) return false;
  try {
    TQuery vQuery(vConexao);
    vQuery.SetSQL(
        "UPDATE FILIAIS SET FILIAIS.TOKEN_AUTOCENTER = :TOKEN_AUTOCENTER WHERE "
        "FILIAIS.CODEMPRESA = :CODEMPRESA");
    vQuery.ParamByName("TOKEN_AUTOCENTER").AsString(pFilial->Token_AutoCenter());
    vQuery.ParamByName("CODEMPRESA").AsString(pFilial->Codempresa());
    vQuery.ExecSQL();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Ocorreu um erro ao tentar atualizar Token da ") + kClasse +
                            ".\rMotivo: " + E.what());
  }
  return true;
}

// pCampos is the select list and pCondicao the condition without WHERE, both pasted into the SQL
// as given. The rows are sorted by NOMEEMPRESA and copied into pClient by CarregaDataSet.
void TFiliaisDao::CarregaLista(const std::string& pCampos, const std::string& pCondicao,
                               TDataSet& pClient) const {
  try {
    std::string vSql = "SELECT " + pCampos + " FROM FILIAIS\n";
    if (!pCondicao.empty()) vSql += " WHERE " + pCondicao + "\n";
    vSql += "ORDER BY FILIAIS.NOMEEMPRESA";
    TQuery vQuery(vConexao);
    vQuery.SetSQL(vSql);
    CarregaDataSet(vQuery, pClient);
  } catch (const std::exception& E) {
    RaiseWithMessage(
        E, std::string("Não foi possível retornar os registros da tabela de filiais.\rMotivo: ") +
               E.what());
  }
}

}  // namespace quenarde
