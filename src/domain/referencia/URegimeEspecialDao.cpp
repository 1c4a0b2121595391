/*
 * Moves REGIMEESPECIAL rows between the database and TRegimeEspecial on the borrowed connection.
 * Readers open a TQuery, answer null on an empty result and fill objects with Preenche. Writers
 * pass SQL, a binding lambda and kClasse to dao::Escreve and answer true when the count it returns
 * is above zero. FRetornaCodEmpresa first converts the caller's date text on the server through
 * DataEmissao, and RetornaGenRegimeEspecial draws IDs from a generator, creating it through
 * CriaGenerator when the database lacks it.
 */
#include <quenarde/domain/referencia/URegimeEspecialDao.h>

#include <cstdint>

#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// Class name that dao::Escreve puts into the error it raises.
const char* const kClasse = "TRegimeEspecialDao";
// Base query of FRetornaCodEmpresa, which appends the date filter to it when a date is given.
const char* const kTipo1 =
    "SELECT * FROM REGIMEESPECIAL WHERE TIPO = 1 AND CODEMPRESA = :CODEMPRESA";
// Firebird's "generator ... is not defined" (isc_gennotdef).
constexpr intptr_t kGeneratorInexistente = 335544463;

// Callers pass the date as the text a Firebird date literal takes, day
// first, with "/" or ".". The server converts it by its own rules, so
// dd.mm.yyyy, yyyy-mm-dd and month names all mean the same day whatever
// the process's changeable format settings say.
TDateTime DataEmissao(TConnection& pConexao, const std::string& pTexto) {
  // dd/mm/yyyy becomes dd.mm.yyyy, the dotted day-first form named in the comment above.
  const std::string vLiteral = StringReplace(pTexto, "/", ".", rfReplaceAll);
  try {
    TQuery vQuery(pConexao);
    // The inner cast makes the parameter text, so the outer cast is the server's own text-to-date
    // conversion; RDB$DATABASE has a single row, so one value comes back.
    vQuery.SetSQL("SELECT CAST(CAST(:TEXTO AS VARCHAR(100)) AS DATE) FROM RDB$DATABASE");
    vQuery.ParamByName("TEXTO").AsString(vLiteral);
    vQuery.Open();
    return vQuery.Fields(0).AsDateTime();
  } catch (const EFirebirdError& E) {
    // Only server errors are rewrapped; the message quotes the caller's text as given, not the
    // dotted one, and appends the server's reason.
    throw EConvertError("Data de emissão inválida: \"" + pTexto + "\" (" + E.what() + ")");
  }
}

}  // namespace

std::unique_ptr<TRegimeEspecial> TRegimeEspecialDao::Preenche(TQuery& pQuery) {
  auto vRegime = std::make_unique<TRegimeEspecial>();
  vRegime->SetId(pQuery.FieldByName("ID").AsInteger());
  vRegime->SetCodEmpresa(pQuery.FieldByName("CODEMPRESA").AsString());
  vRegime->SetCodRegimeEspecial(pQuery.FieldByName("CODREGIMEESPECIAL").AsString());
  vRegime->SetDescricao(pQuery.FieldByName("DESCRICAO").AsString());
  vRegime->SetEmbasamentoFiscal(pQuery.FieldByName("EMBASAMENTOFISCAL").AsString());
  vRegime->SetTipo(pQuery.FieldByName("TIPO").AsInteger());
  vRegime->SetPeriodoInicial(pQuery.FieldByName("PERIODOINICIAL").AsDateTime());
  vRegime->SetPeriodoFinal(pQuery.FieldByName("PERIODOFINAL").AsDateTime());
  return vRegime;
}

std::unique_ptr<TColRegimeEspecial> TRegimeEspecialDao::FRetornaColecao(
    const std::string& pCodigoEmpresa) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select * From RegimeEspecial Where CodEmpresa = :CodEmpresa");
  vQuery.ParamByName("CodEmpresa").AsString(pCodigoEmpresa);
  vQuery.Open();
  // A company with no regime gives null, not an empty collection.
  if (vQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColRegimeEspecial>();
  for (; !vQuery.Eof(); vQuery.Next()) vColecao->PAdiciona(Preenche(vQuery));
  return vColecao;
}

std::unique_ptr<TRegimeEspecial> TRegimeEspecialDao::FRetorna(int pId) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select * From RegimeEspecial Where ID = :Id");
  vQuery.ParamByName("Id").AsInteger(pId);
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery);
}

std::unique_ptr<TRegimeEspecial> TRegimeEspecialDao::FRetornaCodEmpresa(
    const std::string& pCodEmpresa, const std::string& pDataEmissao) const {
  // Date text made only of blanks counts as no date, so the query returns the first type-1 row the
  // server yields, with no ORDER BY deciding which.
  const std::string vTexto = Trim(pDataEmissao);
  std::string vSql = kTipo1;
  if (!vTexto.empty()) {
    // Both bounds use the same parameter, so a period that starts or ends on the emission day
    // still matches.
    vSql += "\nAND ((PERIODOINICIAL <= :DATAEMISSAO) AND\n(PERIODOFINAL >= :DATAEMISSAO) )\n";
  }
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
  // DataEmissao runs its own query first, so a bad text raises before the main query opens.
  if (!vTexto.empty()) vQuery.ParamByName("DATAEMISSAO").AsDate(DataEmissao(vConexao, vTexto));
  vQuery.Open();
  if (vQuery.Eof()) return nullptr;
  return Preenche(vQuery);
}

bool TRegimeEspecialDao::FRetornaRegistroTipo(const std::string& pCodEmpresa) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL(
      "SELECT COUNT(*) AS QUANTIDADE FROM REGIMEESPECIAL WHERE TIPO = 1 AND CODEMPRESA = "
      ":CODEMPRESA");
  vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
  vQuery.Open();
  // COUNT(*) gives one row even when nothing matches, so the answer rests on the count being above
  // zero.
  return !vQuery.Eof() && vQuery.FieldByName("quantidade").AsInteger() > 0;
}

// Binds all eight parameters; FUpdate uses ID only in its WHERE clause and rewrites CODEMPRESA, so
// an update can move a regime to another company.
void TRegimeEspecialDao::Parametros(TQuery& pQuery, const TRegimeEspecial& pRegimeEspecial) {
  pQuery.ParamByName("CODEMPRESA").AsString(pRegimeEspecial.CodEmpresa());
  pQuery.ParamByName("ID").AsInteger(pRegimeEspecial.Id());
  pQuery.ParamByName("CODREGIMEESPECIAL").AsString(pRegimeEspecial.CodRegimeEspecial());
  pQuery.ParamByName("DESCRICAO").AsString(pRegimeEspecial.Descricao());
  pQuery.ParamByName("TIPO").AsInteger(pRegimeEspecial.Tipo());
  pQuery.ParamByName("PERIODOINICIAL").AsDate(pRegimeEspecial.PeriodoInicial());
  pQuery.ParamByName("PERIODOFINAL").AsDate(pRegimeEspecial.PeriodoFinal());
  pQuery.ParamByName("EMBASAMENTOFISCAL").AsString(pRegimeEspecial.EmbasamentoFiscal());
}

bool TRegimeEspecialDao::FInsere(const TRegimeEspecial& pRegimeEspecial) const {
  // The count from dao::Escreve becomes the answer; a failing insert raises instead of returning
  // false.
  return dao::Escreve(
             vConexao,
             "INSERT INTO REGIMEESPECIAL( REGIMEESPECIAL.CODEMPRESA, REGIMEESPECIAL.ID, "
             "REGIMEESPECIAL.CODREGIMEESPECIAL, REGIMEESPECIAL.DESCRICAO, REGIMEESPECIAL.TIPO, "
             "REGIMEESPECIAL.PERIODOINICIAL, REGIMEESPECIAL.PERIODOFINAL, "
             "REGIMEESPECIAL.EMBASAMENTOFISCAL ) VALUES( :CODEMPRESA, :ID, :CODREGIMEESPECIAL, "
             ":DESCRICAO, :TIPO, :PERIODOINICIAL, :PERIODOFINAL, :EMBASAMENTOFISCAL )",
             dao::TOperacao::Inserir, kClasse,
             [&](TQuery& pQuery) { Parametros(pQuery, pRegimeEspecial); }) > 0;
}

bool TRegimeEspecialDao::FUpdate(const TRegimeEspecial& pRegimeEspecial) const {
  // An ID that matches no row answers false.
  return dao::Escreve(vConexao,
                      "UPDATE REGIMEESPECIAL SET REGIMEESPECIAL.CODEMPRESA = :CODEMPRESA, "
                      "REGIMEESPECIAL.CODREGIMEESPECIAL = :CODREGIMEESPECIAL, "
                      "REGIMEESPECIAL.DESCRICAO = :DESCRICAO, REGIMEESPECIAL.TIPO = :TIPO, "
                      "REGIMEESPECIAL.PERIODOINICIAL = :PERIODOINICIAL, "
                      "REGIMEESPECIAL.PERIODOFINAL = :PERIODOFINAL, "
                      "REGIMEESPECIAL.EMBASAMENTOFISCAL = :EMBASAMENTOFISCAL WHERE ID = :ID",
                      dao::TOperacao::Atualizar, kClasse,
                      [&](TQuery& pQuery) { Parametros(pQuery, pRegimeEspecial); }) > 0;
}

bool TRegimeEspecialDao::FDeleta(int pID) const {
  return dao::Escreve(vConexao, "Delete From RegimeEspecial Where ID = :ID", dao::TOperacao::Apagar,
                      kClasse,
                      [&](TQuery& pQuery) { pQuery.ParamByName("ID").AsInteger(pID); }) > 0;
}

// Answers false when the company had no regime to delete.
bool TRegimeEspecialDao::DeletaRegimeEmpresa(const std::string& pCodEmpresa) const {
  return dao::Escreve(vConexao, "Delete From RegimeEspecial Where Codempresa = :CodEmpresa",
                      dao::TOperacao::Apagar, kClasse, [&](TQuery& pQuery) {
                        pQuery.ParamByName("CodEmpresa").AsString(pCodEmpresa);
                      }) > 0;
}

bool TRegimeEspecialDao::FInsereColecao(const TColRegimeEspecial& pColRegimeEspecial) const {
  return PercorreColecao(pColRegimeEspecial,
                         [this](const TRegimeEspecial& pItem) { return FInsere(pItem); });
}

bool TRegimeEspecialDao::FUpdateColecao(const TColRegimeEspecial& pColRegimeEspecial) const {
  return PercorreColecao(pColRegimeEspecial,
                         [this](const TRegimeEspecial& pItem) { return FUpdate(pItem); });
}

// Gen_ID adds 1 and returns the new value, so a generator standing at 7 yields 8.
int TRegimeEspecialDao::RetornaGenRegimeEspecial(const std::string& /*pCodEmpresa*/) const {
  try {
    TQuery vQuery(vConexao);
    vQuery.SetSQL("Select Gen_ID(GEN_REGIMEESPECIAL,1) as CodID from RDB$DATABASE");
    vQuery.Open();
    return vQuery.FieldByName("CodID").AsInteger();
  } catch (const EFirebirdError& E) {
    // Only a missing generator is created; a lost connection or a refused
    // permission must not end in a CREATE.
    if (!E.HasGdsCode(kGeneratorInexistente)) throw;
  }
  // Reached only for a missing generator: CriaGenerator leaves it at 1 and that 1 is returned, so
  // the next call's Gen_ID gives 2 and no ID repeats.
  CriaGenerator();
  return 1;
}

void TRegimeEspecialDao::CriaGenerator() const {
  TQuery vQuery(vConexao);
  // The generator is created and then set to 1, the value RetornaGenRegimeEspecial returns after
  // creating it.
  vQuery.SetSQL("CREATE GENERATOR GEN_REGIMEESPECIAL");
  vQuery.ExecSQL();
  vQuery.SetSQL("SET GENERATOR GEN_REGIMEESPECIAL TO 1");
  vQuery.ExecSQL();
}

}  // namespace quenarde
