/*
 * Binds parsed statement text, named parameters, a prepared Firebird statement and the result
 * fields together. SetSQL parses the text into parameters. Prepare takes a statement from the
 * connection's cache or prepares a new one, and Unprepare gives it back. ExecSQL and Open expand
 * the parameters into marker order through vPlaces, build the input message and run inside a
 * TTransactionScope. Open keeps the cursor and the transaction it reads in until Close, and
 * FetchRow refills the fields built by BuildFields.
 */
#include <quenarde/db/Query.h>

#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/FirebirdApi.h>
#include <quenarde/db/Message.h>
#include <quenarde/db/ParamParser.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace fbdetail {

// Statement and metadata are null while unprepared. Cursor is set only between Open on a select
// and Close.
struct TStatementState {
  TRef<Firebird::IStatement> Statement;
  TRef<Firebird::IMessageMetadata> InMeta;
  TRef<Firebird::IMessageMetadata> OutMeta;
  unsigned Type = 0;
  TRef<Firebird::IResultSet> Cursor;
  Firebird::ITransaction* CursorTransaction = nullptr;  // what the open cursor reads in
  TRef<Firebird::ITransaction> CursorOwned;             // implicit transaction of the cursor
  // Output buffer sized to the output message length; fetchNext and execute write into it and
  // ReadRow copies from it.
  std::vector<unsigned char> Row;

  bool IsSelect() const {
    return Type == isc_info_sql_stmt_select || Type == isc_info_sql_stmt_select_for_upd;
  }
};

}  // namespace fbdetail

using namespace fbdetail;

TQuery::TQuery(TConnection& Connection)
    : vConnection(Connection), vState(std::make_unique<TStatementState>()) {
  // Registers with the connection, which is a friend and may call CloseCursorFor. The destructor
  // undoes this.
  vConnection.Attach(this);
}

TQuery::~TQuery() {
  // Unprepare closes any cursor and hands the statement to the cache before the query leaves the
  // connection.
  Unprepare();
  vConnection.Detach(this);
}

void TQuery::SetSQL(const std::string& Sql) {
  if (Sql == vSql) return;  // keeps the prepared statement and the values
  // This must run before vSendSql changes, because Unprepare keys the cache by the current
  // vSendSql.
  Unprepare();
  TParsedSql vParsed = ParseParams(Sql);
  vSql = Sql;
  vSendSql = std::move(vParsed.Sql);
  vPlaces = std::move(vParsed.Places);
  vParams.clear();
  // New parameters start as NULL, the default kind.
  for (auto& vName : vParsed.Names) vParams.push_back(std::make_unique<TParam>(*this, vName));
}

void TQuery::Prepare() {
  if (Prepared()) return;
  if (!vConnection.Connected()) throw EDatabaseError("Prepare: connection is not open");
  if (vSql.empty()) throw EDatabaseError("Prepare: the statement text is empty");
  TConnectionState& C = vConnection.State();
  TCallGuard vCall(C);
  auto& S = *vState;
  // The cache is keyed by the rewritten text, so two texts that rewrite to the same string share
  // an entry.
  TPrepared vKept = C.Cache.Take(vSendSql);
  if (vKept.Statement) {
    S.Statement = std::move(vKept.Statement);
    S.InMeta = std::move(vKept.InMeta);
    S.OutMeta = std::move(vKept.OutMeta);
    S.Type = vKept.Type;
    // A statement from the cache is checked like a new one: one whose check
    // failed before must fail again, not run with unbound markers.
    CheckParamCount();
    return;
  }
  TStatus& St = C.Status;
  const std::string vText = ToConnectionSql(C, vSendSql);
  TTransactionScope vScope(C);
  TRef<Firebird::IStatement> vStatement(C.Attachment->prepare(
      St(), vScope.Get(), 0, vText.c_str(), static_cast<unsigned>(C.Params.Dialect),
      Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  // Each result is checked before the next call uses it.
  St.Check(vSql);
  S.Type = vStatement->getType(St());
  St.Check(vSql);
  S.InMeta.reset(vStatement->getInputMetadata(St()));
  St.Check(vSql);
  S.OutMeta.reset(vStatement->getOutputMetadata(St()));
  St.Check(vSql);
  // The statement is stored only after all metadata are read, so Prepared() stays false when any
  // step throws.
  S.Statement = std::move(vStatement);
  CheckParamCount();
  vScope.Commit();
}

// Unnamed '?' markers are not supported: the statement must have exactly the
// places its text names. A statement that fails is freed, not kept.
void TQuery::CheckParamCount() {
  TConnectionState& C = vConnection.State();
  auto& S = *vState;
  const unsigned vCount = S.InMeta->getCount(C.Status());
  C.Status.Check(vSql);
  // For "a = :x and b = ?" the server counts 2 markers against 1 place, and the statement is
  // dropped and the call raises.
  if (vCount == vPlaces.size()) return;
  S.Statement.reset();
  S.InMeta.reset();
  S.OutMeta.reset();
  throw EDatabaseError("Prepare: the statement has " + std::to_string(vCount) +
                       " parameters but its text names " + std::to_string(vPlaces.size()) +
                       " (only :NAME parameters are supported)");
}

TStatementKind TQuery::StatementKind() {
  Prepare();
  switch (vState->Type) {
    case isc_info_sql_stmt_select:
      return TStatementKind::Select;
    case isc_info_sql_stmt_select_for_upd:
      return TStatementKind::SelectForUpdate;
    case isc_info_sql_stmt_insert:
      return TStatementKind::Insert;
    case isc_info_sql_stmt_update:
      return TStatementKind::Update;
    case isc_info_sql_stmt_delete:
      return TStatementKind::Delete;
    case isc_info_sql_stmt_exec_procedure:
      return TStatementKind::ExecProcedure;
    case isc_info_sql_stmt_ddl:
      return TStatementKind::Ddl;
    case isc_info_sql_stmt_start_trans:
      return TStatementKind::StartTransaction;
    case isc_info_sql_stmt_commit:
      return TStatementKind::Commit;
    case isc_info_sql_stmt_rollback:
      return TStatementKind::Rollback;
    case isc_info_sql_stmt_savepoint:
      return TStatementKind::Savepoint;
    case isc_info_sql_stmt_set_generator:
      return TStatementKind::SetGenerator;
    default:
      return TStatementKind::Other;
  }
}

bool TQuery::Prepared() const { return static_cast<bool>(vState->Statement); }

// The statement goes to the connection's cache, which keeps it for a later
// query with the same text or frees it (the default).
void TQuery::Unprepare() noexcept {
  // The cursor is closed first so it never outlives the statement handed on.
  Close();
  auto& S = *vState;
  if (!S.Statement) return;
  TPrepared vPrepared;
  vPrepared.Statement = std::move(S.Statement);
  vPrepared.InMeta = std::move(S.InMeta);
  vPrepared.OutMeta = std::move(S.OutMeta);
  vPrepared.Type = S.Type;
  TConnectionState& C = vConnection.State();
  C.Cache.Give(vSendSql, std::move(vPrepared), C.Status);
}

TParam* TQuery::FindParam(const std::string& Name) {
  const std::string vKey = NameKey(Name);
  for (auto& vParam : vParams) {
    if (NameKey(vParam->Name()) == vKey) return vParam.get();
  }
  return nullptr;
}

TParam& TQuery::ParamByName(const std::string& Name) {
  if (TParam* vParam = FindParam(Name)) return *vParam;
  throw EDatabaseError("Parameter '" + Name + "' not found");
}

TParam& TQuery::Params(int Index) {
  if (Index < 0 || Index >= ParamCount()) {
    throw ERangeError("Parameter index " + std::to_string(Index) + " out of range");
  }
  return *vParams[Index];
}

void TQuery::ClearParams() {
  for (auto& vParam : vParams) vParam->Clear();
}

std::string TQuery::ToConnectionText(const std::string& ParamName, const std::string& Utf8) const {
  if (!vConnection.State().Win1252) return Utf8;
  try {
    return Utf8ToCp1252(Utf8);
  } catch (const EConvertError& E) {
    throw EDatabaseError("Parameter '" + ParamName + "': " + E.Message());
  }
}

std::string TQuery::ToConnectionTextLenient(const std::string& Utf8) const {
  if (!vConnection.State().Win1252) return Utf8;
  return Utf8ToCp1252Lenient(Utf8);
}

int TQuery::ExecSQL() {
  TCallGuard vCall(vConnection.State());
  Prepare();
  Close();
  TConnectionState& C = vConnection.State();
  TStatus& St = C.Status;
  auto& S = *vState;
  TTransactionScope vScope(C);
  std::vector<const TParam*> vValues;
  // Each marker gets its parameter: Places {0, 1, 0} sends parameter 0 twice.
  for (int vIndex : vPlaces) vValues.push_back(vParams[vIndex].get());
  TInputMessage vInput = BuildInput(C, S.InMeta.get(), vValues, vScope.Get());
  // A select run through ExecSQL is opened and at once closed without reading any row, and the
  // call returns 0.
  if (S.IsSelect()) {
    TRef<Firebird::IResultSet> vCursor(S.Statement->openCursor(
        St(), vScope.Get(), vInput.Meta.get(), vInput.Data(), S.OutMeta.get(), 0));
    St.Check(vSql);
    EndObject(vCursor, St,
              [](Firebird::IResultSet* R, Firebird::CheckStatusWrapper* W) { R->close(W); });
    vScope.Commit();
    return 0;
  }
  // Output columns on a non-select mean a single returned row, as with RETURNING or EXECUTE
  // PROCEDURE.
  const bool vHasRow = S.OutMeta->getCount(St()) > 0;
  St.Check(vSql);
  if (vHasRow) S.Row.assign(S.OutMeta->getMessageLength(St()), 0);
  S.Statement->execute(St(), vScope.Get(), vInput.Meta.get(), vInput.Data(),
                       vHasRow ? S.OutMeta.get() : nullptr, vHasRow ? S.Row.data() : nullptr);
  St.Check(vSql);
  const auto vAffected = S.Statement->getAffectedRecords(St());
  St.Check(vSql);
  if (vHasRow) {
    BuildFields();
    ReadRow(C, S.OutMeta.get(), S.Row.data(), vScope.Get(), vFields);
  }
  vScope.Commit();
  // The server's affected count is narrowed to int.
  return static_cast<int>(vAffected);
}

void TQuery::Open() {
  TCallGuard vCall(vConnection.State());
  Prepare();
  Close();
  auto& S = *vState;
  if (!S.IsSelect()) {
    // ExecSQL commits its own transaction and leaves any returned row in vFields. Cursor stays
    // null, so the next call to Next only sets Eof.
    ExecSQL();
    if (vFields.empty()) throw EDatabaseError("Open: the statement returns no row: " + vSql);
    vActive = true;
    vEof = false;
    return;
  }
  TConnectionState& C = vConnection.State();
  TStatus& St = C.Status;
  TTransactionScope vScope(C);
  std::vector<const TParam*> vValues;
  for (int vIndex : vPlaces) vValues.push_back(vParams[vIndex].get());
  TInputMessage vInput = BuildInput(C, S.InMeta.get(), vValues, vScope.Get());
  S.Row.assign(S.OutMeta->getMessageLength(St()), 0);
  St.Check(vSql);
  // The buffer is sized before the cursor opens, because every fetch writes into it.
  S.Cursor.reset(S.Statement->openCursor(St(), vScope.Get(), vInput.Meta.get(), vInput.Data(),
                                         S.OutMeta.get(), 0));
  St.Check(vSql);
  // The raw pointer is kept for reading blobs of later rows. The handle from Take stays in
  // CursorOwned so Close can commit it.
  S.CursorTransaction = vScope.Get();
  S.CursorOwned = vScope.Take();
  vActive = true;
  BuildFields();
  try {
    FetchRow();
  } catch (...) {
    Close();
    throw;
  }
}

void TQuery::Next() {
  if (!vActive) throw EDatabaseError("Next: the query is not open");
  if (vEof) return;
  if (!vState->Cursor) {
    vEof = true;  // the single row of a RETURNING / EXECUTE PROCEDURE
    return;
  }
  FetchRow();
}

void TQuery::FetchRow() {
  TConnectionState& C = vConnection.State();
  TCallGuard vCall(C);
  auto& S = *vState;
  const int vResult = S.Cursor->fetchNext(C.Status(), S.Row.data());
  // End of data is tested before the status check, so running out of rows is not treated as an
  // error.
  if (vResult == Firebird::IStatus::RESULT_NO_DATA) {
    vEof = true;
    return;
  }
  C.Status.Check(vSql);
  vEof = false;
  // Blobs are read in the cursor's own transaction.
  ReadRow(C, S.OutMeta.get(), S.Row.data(), S.CursorTransaction, vFields);
}

void TQuery::BuildFields() {
  TConnectionState& C = vConnection.State();
  auto& S = *vState;
  vFields.clear();
  const unsigned vCount = S.OutMeta->getCount(C.Status());
  C.Status.Check(vSql);
  for (unsigned i = 0; i < vCount; ++i) vFields.push_back(MakeField(C, S.OutMeta.get(), i));
}

void TQuery::Close() noexcept {
  auto& S = *vState;
  TCallGuard vCall(vConnection.State(), false);
  if (S.Cursor) {
    // A local status keeps errors from closing out of the connection's shared status, and they are
    // never raised, as noexcept requires.
    TStatus vStatus;
    EndObject(S.Cursor, vStatus,
              [](Firebird::IResultSet* R, Firebird::CheckStatusWrapper* W) { R->close(W); });
    S.Cursor.reset();
  }
  if (S.CursorOwned) {
    // Read-only work: commit, or roll back when the commit fails.
    TStatus vStatus;
    if (!EndObject(
            S.CursorOwned, vStatus,
            [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* W) { T->commit(W); })) {
      RollbackQuietly(S.CursorOwned);
    }
  }
  // The pointer is cleared even when the transaction came from outside, because the cursor that
  // used it is gone.
  S.CursorTransaction = nullptr;
  vFields.clear();
  vActive = false;
  vEof = true;
}

void TQuery::CloseCursorFor(const void* Transaction) noexcept {
  // Only a query whose open cursor reads in the given transaction is closed; the match is by
  // address.
  if (vActive && vState->Cursor && vState->CursorTransaction == Transaction) Close();
}

TField* TQuery::FindField(const std::string& Name) {
  const std::string vKey = fbdetail::NameKey(Name);
  for (auto& vField : vFields) {
    if (fbdetail::NameKey(vField->Name()) == vKey) return vField.get();
  }
  return nullptr;
}

TField& TQuery::FieldByName(const std::string& Name) {
  if (TField* vField = FindField(Name)) return *vField;
  throw EDatabaseError("Field '" + Name + "' not found");
}

TField& TQuery::Fields(int Index) {
  if (Index < 0 || Index >= FieldCount()) {
    throw ERangeError("Field index " + std::to_string(Index) + " out of range");
  }
  return *vFields[Index];
}

}  // namespace quenarde
