/*
 * Maps TAberturacaixa to ABERTURACAIXA through parameterised TQuery statements on the connection
 * the DAO borrows. Reads go through anonymous helpers: LeColecao and LePrimeira open the query and
 * hand each row to LeLinha, which copies columns by name, while Quantidade reads the single COUNT
 * row. Inserts run inside TInsercaoVerificada, which owns a transaction or sets a savepoint in the
 * caller's, so a row whose returned ID is 0 is undone; updates and deletes go through
 * dao::Escreve. Failures are rethrown with RaiseWithMessage, keeping the exception's class and
 * adding this class's name to the message.
 */
#include <quenarde/domain/aberturacaixa/UAberturacaixaDao.h>

#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

// The class name quoted in every error message built here.
const char* const kClasse = "TAberturacaixaDao";

// Builds the read-failure message; declared noreturn so Consulta's catch needs no return value.
[[noreturn]] void FalhaConsulta(const std::exception& E) {
  RaiseWithMessage(E, std::string("Ocorreu um erro ao tentar consulta os dados da ") + kClasse +
                          ".\rMotivo: " + E.what());
}

// Runs pCorpo; a failure becomes the "consulta" message.
template <class F>
auto Consulta(F pCorpo) -> decltype(pCorpo()) {
  try {
    return pCorpo();
  } catch (const std::exception& E) {
    FalhaConsulta(E);
  }
}

// Every date parameter in this file is bound through here.
void Data(TQuery& pQuery, const char* pNome, TDateTime pData) {
  pQuery.ParamByName(pNome).AsDate(pData);
}

std::unique_ptr<TAberturacaixa> LeLinha(TQuery& pQuery, bool pLeId) {
  auto v = std::make_unique<TAberturacaixa>();
  // With pLeId false the ID stays 0; RetornaValoresFechamento and RetornaColecaoCaixasAbertos pass
  // false.
  if (pLeId) v->SetID(pQuery.FieldByName("id").AsInteger());
  v->SetUsuario(pQuery.FieldByName("USUARIO").AsString());
  v->SetDt_abertura(pQuery.FieldByName("DT_ABERTURA").AsDateTime());
  v->SetHora_ab(pQuery.FieldByName("HORA_AB").AsString());
  v->SetDt_fecha(pQuery.FieldByName("DT_FECHA").AsDateTime());
  v->SetHora_fh(pQuery.FieldByName("HORA_FH").AsString());
  v->SetValorlib(pQuery.FieldByName("Valorlib").AsFloat());
  v->SetQliberou(pQuery.FieldByName("Qliberou").AsString());
  v->SetChavereceber(pQuery.FieldByName("Chavereceber").AsString());
  v->SetCodempresa(pQuery.FieldByName("CODEMPRESA").AsString());
  v->SetCodturno(pQuery.FieldByName("CODTURNO").AsString());
  v->SetIdcaixa(pQuery.FieldByName("IDCAIXA").AsInteger());
  v->SetAberturaecf(pQuery.FieldByName("ABERTURAECF").AsInteger());
  v->SetIdFechamentoCaixa(pQuery.FieldByName("IdFechamentoCaixa").AsInteger());
  return v;
}

std::unique_ptr<TColAberturacaixa> LeColecao(TQuery& pQuery, bool pLeId) {
  pQuery.Open();
  // An empty result gives nullptr rather than an empty collection, so callers test the pointer
  // before Count.
  if (pQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColAberturacaixa>();
  // Rows are appended in the order the query returns them, so an ORDER BY in the SQL fixes the
  // collection order; LeLinha never returns null, as PAdiciona requires.
  for (; !pQuery.Eof(); pQuery.Next()) vColecao->PAdiciona(LeLinha(pQuery, pLeId));
  return vColecao;
}

std::unique_ptr<TAberturacaixa> LePrimeira(TQuery& pQuery, bool pLeId) {
  pQuery.Open();
  // Only the first row is read; further matches are ignored, so without ORDER BY the database
  // decides which row wins.
  if (pQuery.Eof()) return nullptr;
  return LeLinha(pQuery, pLeId);
}

int Quantidade(TQuery& pQuery, const char* pColuna) {
  // COUNT returns exactly one row even when nothing matches, so the field is read without an Eof
  // check.
  return pQuery.FieldByName(pColuna).AsInteger();
}

}  // namespace

std::unique_ptr<TColAberturacaixa> TAberturacaixaDao::FRetornaColecao() const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT * FROM ABERTURACAIXA");
  return LeColecao(vQuery, true);
}

std::unique_ptr<TAberturacaixa> TAberturacaixaDao::FRetorna(const std::string& pUsuario,
                                                            const std::string& /*pcodTurno*/,
                                                            TDateTime pDt_abertura,
                                                            int pAberturaecf,
                                                            int pIDCheckout) const {
  std::string vSql =
      "SELECT * FROM ABERTURACAIXA WHERE ABERTURACAIXA.USUARIO = :USUARIO AND "
      "ABERTURACAIXA.DT_ABERTURA = :DT_ABERTURA AND ABERTURACAIXA.ABERTURAECF = :ABERTURAECF";
  // Only the value 1 adds the open-register filter; 0 or any other value matches open and closed
  // rows alike, e.g. pAberturaecf 1 finds a row with DT_FECHA NULL and never a closed one.
  if (pAberturaecf == 1) vSql += " and dt_fecha is null ";
  // Kept in step with the binding below, so each bound name has its placeholder in the SQL.
  if (pIDCheckout > 0) vSql += " AND IDCAIXA = :IDCAIXA";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  Data(vQuery, "DT_ABERTURA", pDt_abertura);
  vQuery.ParamByName("ABERTURAECF").AsInteger(pAberturaecf);
  if (pIDCheckout > 0) vQuery.ParamByName("IDCAIXA").AsInteger(pIDCheckout);
  return LePrimeira(vQuery, true);
}

std::unique_ptr<TAberturacaixa> TAberturacaixaDao::RetornaValoresFechamento(
    const std::string& pUsuario, const std::string& pcodTurno, TDateTime pDt_abertura,
    int pAberturaecf, int pIDCaixa) const {
  std::string vSql =
      "SELECT * FROM ABERTURACAIXA WHERE USUARIO = :USUARIO AND DT_ABERTURA = :DT_ABERTURA AND "
      "CODTURNO = :CODTURNO AND ABERTURAECF = :ABERTURAECF";
  if (pIDCaixa > 0) vSql += " AND IDCAIXA = :IDCAIXA ";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  Data(vQuery, "DT_ABERTURA", pDt_abertura);
  vQuery.ParamByName("CODTURNO").AsString(pcodTurno);
  vQuery.ParamByName("ABERTURAECF").AsInteger(pAberturaecf);
  if (pIDCaixa > 0) vQuery.ParamByName("IDCAIXA").AsInteger(pIDCaixa);
  return LePrimeira(vQuery, false);
}

namespace {

// The insert and the check of the ID it returned form one unit: a refused
// row must not stay written. Inside the caller's transaction a savepoint
// undoes it; outside one, a transaction of its own commits only a good row.
class TInsercaoVerificada {
 public:
  // The choice between owning a transaction and using a savepoint is made once, from whether the
  // caller has one open at construction.
  explicit TInsercaoVerificada(TConnection& pConexao)
      : vConexao(pConexao), vPropria(!pConexao.InTransaction()) {
    if (vPropria) {
      vConexao.StartTransaction();
    } else {
      vConexao.Savepoint(kPontoInsercao);
    }
  }
  // Runs when FInsere leaves its try block without Confirma, including when Confirma's own Commit
  // throws, since vConfirmada is set only after it succeeds.
  ~TInsercaoVerificada() {
    if (vConfirmada) return;
    try {
      if (vPropria) {
        vConexao.Rollback();
      } else {
        // Undoes only this insert; work the caller did earlier in its transaction stays pending.
        vConexao.RollbackToSavepoint(kPontoInsercao);
      }
    } catch (...) {  // destructors never throw; the failure is already on its way
    }
  }
  TInsercaoVerificada(const TInsercaoVerificada&) = delete;
  TInsercaoVerificada& operator=(const TInsercaoVerificada&) = delete;

  void Confirma() {
    if (vPropria) {
      vConexao.Commit();
    } else {
      // Releasing keeps the row but leaves it to the caller's transaction, which can still roll it
      // back.
      vConexao.ReleaseSavepoint(kPontoInsercao);
    }
    vConfirmada = true;
  }

 private:
  static constexpr const char* kPontoInsercao = "INSERE_ABERTURACAIXA";
  TConnection& vConexao;
  // True when the guard started the transaction itself, and so commits or rolls it back instead of
  // using the savepoint.
  const bool vPropria;
  bool vConfirmada = false;
};

}  // namespace

bool TAberturacaixaDao::FInsere(TAberturacaixa& pAberturacaixa) const {
  try {
    // Declared before the query, so on any exit the query is destroyed first and its statement
    // released before the rollback runs; this unwinding also happens before the catch below builds
    // its message.
    TInsercaoVerificada vInsercao(vConexao);
    TQuery vQuery(vConexao);
    vQuery.SetSQL(
        "INSERT INTO Aberturacaixa ( ABERTURACAIXA.ID, Aberturacaixa.Usuario, "
        "Aberturacaixa.Dt_abertura, Aberturacaixa.Hora_ab, Aberturacaixa.Valorlib, "
        "Aberturacaixa.Qliberou, Aberturacaixa.Chavereceber, Aberturacaixa.Codempresa, "
        "Aberturacaixa.Codturno, Aberturacaixa.Idcaixa, Aberturacaixa.aberturaecf, "
        "Aberturacaixa.IdFechamentoCaixa ) VALUES ( :ID, :Usuario, :Dt_abertura, :Hora_ab, "
        ":Valorlib, :Qliberou, :Chavereceber, :Codempresa, :Codturno, :Idcaixa, :aberturaecf, "
        ":IdFechamentoCaixa )\r\n RETURNING ABERTURACAIXA.ID");
    // The entity's current ID is sent as :ID, and the value coming back through RETURNING replaces
    // it.
    vQuery.ParamByName("ID").AsInteger(pAberturacaixa.ID());
    vQuery.ParamByName("Usuario").AsString(pAberturacaixa.Usuario());
    Data(vQuery, "Dt_abertura", pAberturacaixa.Dt_abertura());
    vQuery.ParamByName("Hora_ab").AsString(pAberturacaixa.Hora_ab());
    vQuery.ParamByName("Valorlib").AsFloat(pAberturacaixa.Valorlib());
    vQuery.ParamByName("Qliberou").AsString(pAberturacaixa.Qliberou());
    vQuery.ParamByName("Chavereceber").AsString(pAberturacaixa.Chavereceber());
    vQuery.ParamByName("Codempresa").AsString(pAberturacaixa.Codempresa());
    vQuery.ParamByName("Codturno").AsString(pAberturacaixa.Codturno());
    vQuery.ParamByName("Idcaixa").AsInteger(pAberturacaixa.Idcaixa());
    vQuery.ParamByName("aberturaecf").AsInteger(pAberturacaixa.Aberturaecf());
    vQuery.ParamByName("IdFechamentoCaixa").AsInteger(pAberturacaixa.IdFechamentoCaixa());
    vQuery.Open();
    // No returned row and an Id of 0 both set the ID to 0 and fail below, leaving the entity with
    // ID 0.
    pAberturacaixa.SetID(vQuery.Eof() ? 0 : vQuery.FieldByName("Id").AsInteger());
    if (pAberturacaixa.ID() == 0) {
      // Thrown inside the try so the guard undoes the row and the catch wraps this text in the
      // insert message.
      throw Exception("Não foi possível retornar o ID da abertura de caixa.");
    }
    vQuery.Close();
    // Confirmed only after the ID check and after closing the query; until this call the row can
    // still be undone.
    vInsercao.Confirma();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Ocorreu um erro ao tentar inserir os dados da ") + kClasse +
                            ".\rMotivo: " + E.what());
  }
  return true;
}

bool TAberturacaixaDao::FUpdate(const TAberturacaixa& pAberturacaixa) const {
  const TAberturacaixa& a = pAberturacaixa;
  // The same :AberturaECF value both sets the column and selects the row, so the update never
  // changes ABERTURAECF; USUARIO, DT_ABERTURA and HORA_AB are likewise only matched. The row count
  // Escreve returns is not looked at, so true comes back even when no row matched.
  dao::Escreve(
      vConexao,
      "UPDATE Aberturacaixa SET Aberturacaixa.Dt_fecha = :Dt_fecha, Aberturacaixa.Hora_fh = "
      ":Hora_fh, Aberturacaixa.Valorlib = :Valorlib, Aberturacaixa.Qliberou = :Qliberou, "
      "Aberturacaixa.Chavereceber = :Chavereceber, Aberturacaixa.Codempresa = :Codempresa, "
      "Aberturacaixa.Codturno = :Codturno, Aberturacaixa.Idcaixa = :Idcaixa, "
      "Aberturacaixa.AberturaECF = :AberturaECF, AberturaCaixa.IdFechamentoCaixa = "
      ":IdFechamentoCaixa WHERE USUARIO = :USUARIO AND DT_ABERTURA = :DT_ABERTURA AND HORA_AB = "
      ":HORA_AB AND AberturaECF = :AberturaECF",
      dao::TOperacao::Atualizar, kClasse, [&](TQuery& q) {
        // A register still open keeps DT_FECHA and HORA_FH NULL, which the
        // open-register queries test (IS NULL); the day 0 or an empty time
        // would mark it closed.
        if (a.Dt_fecha().Value == 0) {
          q.ParamByName("Dt_fecha").Clear();
        } else {
          Data(q, "Dt_fecha", a.Dt_fecha());
        }
        if (a.Hora_fh().empty()) {
          q.ParamByName("Hora_fh").Clear();
        } else {
          q.ParamByName("Hora_fh").AsString(a.Hora_fh());
        }
        q.ParamByName("Valorlib").AsFloat(a.Valorlib());
        q.ParamByName("Qliberou").AsString(a.Qliberou());
        q.ParamByName("Chavereceber").AsString(a.Chavereceber());
        q.ParamByName("Codempresa").AsString(a.Codempresa());
        q.ParamByName("Codturno").AsString(a.Codturno());
        q.ParamByName("Idcaixa").AsInteger(a.Idcaixa());
        q.ParamByName("AberturaECF").AsInteger(a.Aberturaecf());
        q.ParamByName("IdFechamentoCaixa").AsInteger(a.IdFechamentoCaixa());
        q.ParamByName("USUARIO").AsString(a.Usuario());
        Data(q, "DT_ABERTURA", a.Dt_abertura());
        q.ParamByName("HORA_AB").AsString(a.Hora_ab());
      });
  return true;
}

bool TAberturacaixaDao::FDeleta(const std::string& pUsuario, TDateTime pDt_abertura,
                                const std::string& pHora_ab, int pAberturaEcf) const {
  // Every row matching all four values is removed; the count Escreve returns is not checked, so no
  // match also gives true.
  dao::Escreve(vConexao,
               "Delete From Aberturacaixa Where USUARIO = :USUARIO And DT_ABERTURA = "
               ":DT_ABERTURA And HORA_AB = :HORA_AB And AberturaECF = :AberturaECF",
               dao::TOperacao::Apagar, kClasse, [&](TQuery& q) {
                 q.ParamByName("USUARIO").AsString(pUsuario);
                 Data(q, "DT_ABERTURA", pDt_abertura);
                 q.ParamByName("HORA_AB").AsString(pHora_ab);
                 q.ParamByName("AberturaECF").AsInteger(pAberturaEcf);
               });
  return true;
}

bool TAberturacaixaDao::FInsereColecao(TColAberturacaixa& pAberturacaixa) const {
  // FInsere returns true or raises, so the loop ends early only through an exception; each earlier
  // entity is already written and carries its new ID, committed when there was no caller
  // transaction.
  for (int i = 0; i < pAberturacaixa.Count(); ++i) {
    if (!FInsere(*pAberturacaixa.FRetorna(i))) return false;
  }
  return true;
}

bool TAberturacaixaDao::FUpdateColecao(const TColAberturacaixa& pAberturacaixa) const {
  // Same stopping rule as FInsereColecao: FUpdate returns true or raises, so an error leaves the
  // earlier updates written.
  return PercorreColecao(pAberturacaixa, [this](const TAberturacaixa& a) { return FUpdate(a); });
}

bool TAberturacaixaDao::RetornaCaixaAberto(const std::string& pCodEmpresa,
                                           const std::string& pUsuario, int pAberturaEcf,
                                           TDateTime pDt_Abertura, int pIDCheckout) const {
  std::string vSql =
      "SELECT COUNT(*) as QUANTIDADE FROM ABERTURACAIXA WHERE USUARIO = :USUARIO AND CODEMPRESA "
      "= :CODEMPRESA AND ABERTURAECF = :ABERTURAECF AND HORA_FH IS NULL";
  // A zero date leaves DT_ABERTURA out, so any date matches; the open test here is HORA_FH IS
  // NULL, not DT_FECHA.
  if (pDt_Abertura.Value != 0) vSql += " AND DT_ABERTURA = :DT_ABERTURA ";
  if (pIDCheckout > 0) vSql += " AND IDCAIXA = :IDCAIXA ";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
  vQuery.ParamByName("ABERTURAECF").AsInteger(pAberturaEcf);
  if (pDt_Abertura.Value != 0) Data(vQuery, "DT_ABERTURA", pDt_Abertura);
  if (pIDCheckout > 0) vQuery.ParamByName("IDCAIXA").AsInteger(pIDCheckout);
  // Open runs outside Consulta, so an error executing the query passes through with its own
  // message; only reading the count is wrapped.
  vQuery.Open();
  return Consulta([&] { return Quantidade(vQuery, "QUANTIDADE") > 0; });
}

bool TAberturacaixaDao::RetornaCaixaAbertoTurno(const std::string& pCodEmpresa,
                                                const std::string& pCodTurno,
                                                const std::string& pUsuario, TDateTime pDt_Abertura,
                                                int pAberturaEcf, int pIDCheckout) const {
  std::string vSql =
      "SELECT COUNT(*) as QUANTIDADE FROM ABERTURACAIXA WHERE USUARIO = :USUARIO AND CODEMPRESA "
      "= :CODEMPRESA AND DT_ABERTURA = :DT_ABERTURA AND ABERTURAECF = :ABERTURAECF AND CODTURNO "
      "= :CODTURNO";
  if (pIDCheckout > 0) vSql += " AND IDCAIXA = :IDCAIXA ";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
  // DT_ABERTURA is always bound here, so a zero date matches only rows stored with that date,
  // unlike RetornaCaixaAberto.
  Data(vQuery, "DT_ABERTURA", pDt_Abertura);
  vQuery.ParamByName("ABERTURAECF").AsInteger(pAberturaEcf);
  vQuery.ParamByName("CODTURNO").AsString(pCodTurno);
  if (pIDCheckout > 0) vQuery.ParamByName("IDCAIXA").AsInteger(pIDCheckout);
  vQuery.Open();
  return Consulta([&] { return Quantidade(vQuery, "QUANTIDADE") > 0; });
}

bool TAberturacaixaDao::RetornaCaixaAbertoPorCheckout(int pCodCheck) const {
  try {
    TQuery vQuery(vConexao);
    // Two double quotes would be an empty identifier in dialect 3: the empty
    // text is written with single quotes.
    vQuery.SetSQL(
        "SELECT COUNT(*) AS QUANTIDADE FROM ABERTURACAIXA ABC WHERE IDCAIXA = :IDCAIXA AND "
        "COALESCE(HORA_FH,'') = ''");
    vQuery.ParamByName("IDCAIXA").AsInteger(pCodCheck);
    vQuery.Open();
    // A NULL and an empty HORA_FH both count as open here, while the other open-register queries
    // test IS NULL alone.
    return Quantidade(vQuery, "QUANTIDADE") > 0;
  } catch (const std::exception& E) {
    // The same error (class and codes), its message extended.
    RaiseWithMessage(E, std::string(E.what()) + "\r" + ExceptionClassName(E));
  }
}

std::unique_ptr<TColAberturacaixa> TAberturacaixaDao::RetornaColecaoCaixasAbertos(
    const std::string& pCondicao) const {
  // SELECT * lists ABERTURACAIXA's columns first, and a name is read from
  // its first column: where both tables name a column alike, the opening wins.
  std::string vSql =
      "SELECT * FROM ABERTURACAIXA\r\n"
      "LEFT JOIN FECHAMENTOCXAECFC\r\n"
      "ON ABERTURACAIXA.CODEMPRESA = FECHAMENTOCXAECFC.CODEMPRESA\r\n"
      "AND ABERTURACAIXA.USUARIO = FECHAMENTOCXAECFC.USUARIO\r\n"
      "AND ABERTURACAIXA.DT_ABERTURA = FECHAMENTOCXAECFC.DATAMOVIMENTO\r\n"
      "AND ABERTURACAIXA.CODTURNO = FECHAMENTOCXAECFC.CODTURNO\r\n"
      "AND ABERTURACAIXA.IDCAIXA = FECHAMENTOCXAECFC.CAIXA\r\n"
      "WHERE ABERTURACAIXA.ABERTURAECF = 1";
  // The fragment is joined with AND and no brackets, so a caller's OR must be bracketed: "A OR B"
  // would read as (ABERTURAECF = 1 AND A) OR B.
  if (!pCondicao.empty()) vSql += " AND " + pCondicao;
  vSql += " ORDER BY ABERTURACAIXA.DT_ABERTURA ";
  TQuery vQuery(vConexao);
  vQuery.SetSQL(vSql);
  // The LEFT JOIN keeps openings with no closing row; an opening matching several closing rows
  // comes back once per match.
  return LeColecao(vQuery, false);
}

bool TAberturacaixaDao::verificaUltimaAberturaOperador(const std::string& pUsuario,
                                                       const std::string& pCodEmpresa,
                                                       const std::string& pHoraAbertura,
                                                       TDateTime pDataAbertura) const {
  TQuery vQuery(vConexao);
  // PDATAABERTURA appears twice in the SQL but is one named parameter, bound once below. Example:
  // for an opening given as a day at 08:00:00, a row of the same day at 09:30:00 or of any later
  // day counts, so the answer is false.
  vQuery.SetSQL(
      "SELECT COUNT(1) REGISTROS FROM ABERTURACAIXA WHERE USUARIO = :PUSUARIO AND ((DT_ABERTURA "
      "> :PDATAABERTURA) OR (DT_ABERTURA = :PDATAABERTURA AND HORA_AB > :PHORAABERTURA)) AND "
      "CODEMPRESA = :PCODEMPRESA");
  vQuery.ParamByName("PUSUARIO").AsString(pUsuario);
  Data(vQuery, "PDATAABERTURA", pDataAbertura);
  vQuery.ParamByName("PHORAABERTURA").AsString(pHoraAbertura);
  vQuery.ParamByName("PCODEMPRESA").AsString(pCodEmpresa);
  vQuery.Open();
  return Quantidade(vQuery, "REGISTROS") == 0;
}

bool TAberturacaixaDao::ValidaAbertura(const TAberturacaixa& pAberturacaixa) const {
  TQuery vQuery(vConexao);
  // Only operator, date and time are matched; company and ABERTURAECF play no part, so an opening
  // of another branch with the same three values also gives true.
  vQuery.SetSQL(
      "SELECT * FROM ABERTURACAIXA WHERE ABERTURACAIXA.USUARIO = :USUARIO AND "
      "ABERTURACAIXA.DT_ABERTURA = :DT_ABERTURA AND ABERTURACAIXA.HORA_AB = :HORA_AB");
  vQuery.ParamByName("USUARIO").AsString(pAberturacaixa.Usuario());
  Data(vQuery, "DT_ABERTURA", pAberturacaixa.Dt_abertura());
  vQuery.ParamByName("HORA_AB").AsString(pAberturacaixa.Hora_ab());
  vQuery.Open();
  return !vQuery.Eof();
}

std::string TAberturacaixaDao::RetornaTurnoCaixaAberto(const std::string& pCodEmpresa,
                                                       const std::string& pUsuario,
                                                       int pAberturaEcf,
                                                       TDateTime pDt_Abertura) const {
  // Unlike RetornaCaixaAberto, the whole query, Open included, runs inside Consulta, so every
  // failure gets the consulta message.
  return Consulta([&]() -> std::string {
    TQuery vQuery(vConexao);
    vQuery.SetSQL(
        "SELECT * FROM ABERTURACAIXA WHERE ABERTURACAIXA.USUARIO = :USUARIO AND "
        "ABERTURACAIXA.CODEMPRESA = :CODEMPRESA AND ABERTURACAIXA.DT_ABERTURA = :DT_ABERTURA AND "
        "ABERTURACAIXA.ABERTURAECF = :ABERTURAECF AND DT_FECHA IS NULL");
    vQuery.ParamByName("USUARIO").AsString(pUsuario);
    vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
    Data(vQuery, "DT_ABERTURA", pDt_Abertura);
    vQuery.ParamByName("ABERTURAECF").AsInteger(pAberturaEcf);
    vQuery.Open();
    // With several open rows the first one returned supplies the shift; open here means DT_FECHA
    // IS NULL.
    return vQuery.Eof() ? "" : vQuery.FieldByName("CODTURNO").AsString();
  });
}

std::unique_ptr<TAberturacaixa> TAberturacaixaDao::RetornaUltimoCaixaPorUsarioTurno(
    const std::string& pCodEmpresa, const std::string& pCodTurno,
    const std::string& pUsuario) const {
  return Consulta([&] {
    TQuery vQuery(vConexao);
    // FIRST 1 with ORDER BY ID DESC keeps only the row with the highest ID, closed or open.
    vQuery.SetSQL(
        "SELECT FIRST 1 ABERTURACAIXA.* FROM ABERTURACAIXA WHERE ABERTURACAIXA.USUARIO = "
        ":USUARIO AND ABERTURACAIXA.CODEMPRESA = :CODEMPRESA AND ABERTURACAIXA.CODTURNO = "
        ":CODTURNO ORDER BY ID DESC");
    vQuery.ParamByName("USUARIO").AsString(pUsuario);
    vQuery.ParamByName("CODEMPRESA").AsString(pCodEmpresa);
    vQuery.ParamByName("CODTURNO").AsString(pCodTurno);
    return LePrimeira(vQuery, true);
  });
}

}  // namespace quenarde
