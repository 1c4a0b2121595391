/*
 * Opens and drives one Firebird attachment through the OO API. Open and CreateDatabase build a
 * parameter block and attach or create through the dispatcher. Every later call (transactions,
 * savepoints, direct statements, info queries, drop) runs inside a TCallGuard on the shared
 * TConnectionState, which holds the attachment, transaction, status, statement cache and savepoint
 * statements. Queries register through Attach and Detach, so Close, Commit, Rollback and
 * DropDatabase can first close their cursors or unprepare them. Free functions tell local names
 * from remote ones, compute a file id from stat, check the embedded engine and shut the client
 * down.
 */
#include <quenarde/db/Connection.h>

#include <ibase.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/FirebirdApi.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Sockets.h>

namespace quenarde {

using namespace fbdetail;

namespace {

// The attachment parameter block: credentials, WIN1252 (or the chosen set),
// dialect 3, a role only when one is given.
TRef<Firebird::IXpbBuilder> BuildDpb(TStatus& Status, const TConnectionParams& Params, int PageSize,
                                     bool ForcedWrites = true) {
  // The builder starts empty; after each insert, Check raises the status at once, so a half-built
  // block is never returned.
  TRef<Firebird::IXpbBuilder> vDpb(
      Util()->getXpbBuilder(Status(), Firebird::IXpbBuilder::DPB, nullptr, 0));
  Status.Check();
  auto vPut = [&](unsigned char Tag, const std::string& Value) {
    // An empty value skips the tag entirely, so an empty Role or Password sends no tag at all
    // rather than an empty one.
    if (!Value.empty()) vDpb->insertString(Status(), Tag, Value.c_str());
    Status.Check();
  };
  vPut(isc_dpb_user_name, Params.UserName);
  vPut(isc_dpb_password, Params.Password);
  vPut(isc_dpb_sql_role_name, Params.Role);
  vPut(isc_dpb_lc_ctype, Params.CharSet);
  vDpb->insertInt(Status(), isc_dpb_sql_dialect, Params.Dialect);
  Status.Check();
  if (Params.ConnectTimeout > 0) {
    vDpb->insertInt(Status(), isc_dpb_connect_timeout, Params.ConnectTimeout);
    Status.Check();
  }
  // Only CreateDatabase passes a PageSize above 0; Open passes 0, so page size, the database's
  // default character set and forced writes are sent only on creation. The default set is WIN1252
  // whatever Params.CharSet says.
  if (PageSize > 0) {
    vDpb->insertInt(Status(), isc_dpb_page_size, PageSize);
    Status.Check();
    vDpb->insertString(Status(), isc_dpb_set_db_charset, "WIN1252");
    Status.Check();
    vDpb->insertInt(Status(), isc_dpb_force_write, ForcedWrites ? 1 : 0);
    Status.Check();
  }
  return vDpb;
}

TRef<Firebird::IProvider> Dispatcher() {
  return TRef<Firebird::IProvider>(Master()->getDispatcher());
}

// The first character must be a letter and the rest letters, digits, '_' or '$': "SP_1" passes,
// while "1SP", "a-b" and "" fail. Savepoint names are pasted into SQL text, so this check is the
// only guard on that text.
bool IsIdentifier(const std::string& Name) {
  if (Name.empty() || std::isalpha(static_cast<unsigned char>(Name[0])) == 0) return false;
  return std::all_of(Name.begin(), Name.end(), [](char C) {
    return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_' || C == '$';
  });
}

// Keep-alive of a server's attachment: a first probe after 30 s of silence, the connection
// dropped after three more unanswered 10 s apart.
constexpr int KeepAliveIdle = 30;
constexpr int KeepAliveInterval = 10;
constexpr int KeepAliveCount = 3;

// The client opens one TCP socket per attachment to a server: the sockets that appeared during
// the attach (another thread's attach at that moment may get the probes too, which does no harm).
void KeepAlive(const std::set<int>& Before) {
  // Only sockets absent from the snapshot taken before the attach get the probes.
  for (const int vFd : OpenTcpSockets()) {
    if (Before.count(vFd) == 0)
      SetTcpKeepAlive(vFd, KeepAliveIdle, KeepAliveInterval, KeepAliveCount);
  }
}

// "connection rejected by remote interface" is what the client says when a server accepted the
// connection but did not answer within the connect timeout: say so.
[[noreturn]] void RaiseAttachFailure(TStatus& Status, const TConnectionParams& Params,
                                     std::chrono::steady_clock::duration Waited) {
  // Check raises the failing status as EFirebirdError. The message is rewritten only when the wait
  // came within 500 ms of the timeout: with ConnectTimeout 5, a wait of 4.6 s is rewritten, while
  // a wait of 2 s is rethrown unchanged.
  try {
    Status.Check();
  } catch (const EFirebirdError& E) {
    if (Params.ConnectTimeout > 0 &&
        Waited >= std::chrono::seconds(Params.ConnectTimeout) - std::chrono::milliseconds(500)) {
      E.RaiseWithMessage("o servidor não respondeu em " + std::to_string(Params.ConnectTimeout) +
                         " s (" + E.what() + ")");
    }
    throw;
  }
  // Reached only when Check found no error in the status.
  throw EDatabaseError("attach failed without a status");
}

}  // namespace

// The state is allocated once and stays registered for the object's whole life, so it survives
// Close and Open cycles.
TConnection::TConnection() : vState(std::make_unique<TConnectionState>()) {
  WatchAdd(vState.get());
}

TConnection::~TConnection() {
  // Close runs while the state is still registered, so its rollback and detach are watched like
  // any other call.
  Close();
  WatchRemove(vState.get());
}

void TConnection::Open(const TConnectionParams& Params) {
  if (Connected())
    throw EDatabaseError("Connection is already open (" + vState->Params.Database + ")");
  TStatus& vStatus = vState->Status;
  auto vDpb = BuildDpb(vStatus, Params, 0);
  auto vProvider = Dispatcher();
  const unsigned vLength = vDpb->getBufferLength(vStatus());
  const unsigned char* vBuffer = vDpb->getBuffer(vStatus());
  vStatus.Check();
  const bool vRemote = !IsLocalDatabase(Params.Database);
  // The socket snapshot is taken only for a remote name; a local attach gets an empty set and no
  // keep-alive.
  const std::set<int> vSockets = vRemote ? OpenTcpSockets() : std::set<int>{};
  const auto vStart = std::chrono::steady_clock::now();
  TCallGuard vCall(*vState);
  TRef<Firebird::IAttachment> vAttachment(
      vProvider->attachDatabase(vStatus(), Params.Database.c_str(), vLength, vBuffer));
  // On failure nothing is stored in the state, so Connected stays false and Params keeps its
  // earlier value.
  if (vStatus.Failed()) {
    RaiseAttachFailure(vStatus, Params, std::chrono::steady_clock::now() - vStart);
  }
  if (vRemote) KeepAlive(vSockets);
  // The attachment is handed to the watcher before it is stored. Params is stored only after
  // success, so the "already open" message names the database that is actually attached.
  WatchAttachment(*vState, vAttachment.get());
  vState->Attachment = std::move(vAttachment);
  vState->Params = Params;
  vState->CharSet = CharSetId(Params.CharSet);
  vState->Win1252 = vState->CharSet == 53;
}

void TConnection::Close() noexcept {
  if (!vState->Attachment) return;
  TCallGuard vCall(*vState, false);
  // Cursors, prepared statements, cached statements and savepoint statements all belong to the
  // attachment, so they are released before the rollback and the detach.
  CloseCursors();
  for (TQuery* vQuery : vQueries) vQuery->Unprepare();
  vState->Cache.Clear(vState->Status);
  for (auto& vSavepoint : vState->SavepointStatements) {
    FreeStatement(vSavepoint.second, vState->Status);
  }
  vState->SavepointStatements.clear();
  if (vState->Transaction) {
    EndObject(vState->Transaction, vState->Status,
              [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* S) { T->rollback(S); });
    vState->Transaction.reset();
    // This flag stays true until the next StartTransaction clears it.
    vState->TransactionDropped = true;
  }
  // The watcher lets go of the attachment before the detach.
  WatchAttachment(*vState, nullptr);
  EndObject(vState->Attachment, vState->Status,
            [](Firebird::IAttachment* A, Firebird::CheckStatusWrapper* S) { A->detach(S); });
  vState->Attachment.reset();  // a dead attachment could not detach: release it
}

bool TConnection::Connected() const { return static_cast<bool>(vState->Attachment); }

const TConnectionParams& TConnection::Params() const { return vState->Params; }

void TConnection::RequireConnected(const char* Operation) const {
  if (!Connected()) throw EDatabaseError(std::string(Operation) + ": connection is not open");
}

void TConnection::RequireTransaction(const char* Operation) const {
  RequireConnected(Operation);
  if (!InTransaction()) throw EDatabaseError(std::string(Operation) + ": no active transaction");
}

void TConnection::StartTransaction() {
  RequireConnected("StartTransaction");
  if (InTransaction()) throw EDatabaseError("StartTransaction: a transaction is already active");
  TCallGuard vCall(*vState);
  // StartFbTransaction reads the state, so a lock timeout set earlier through SetLockTimeout
  // applies to this transaction.
  vState->Transaction = StartFbTransaction(*vState);
  vState->TransactionDropped = false;
}

void TConnection::Commit() {
  RequireTransaction("Commit");
  TCallGuard vCall(*vState);
  CloseCursors();
  if (!EndObject(
          vState->Transaction, vState->Status,
          [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* S) { T->commit(S); })) {
    // Transaction is not reset here, so InTransaction stays true after a failed commit.
    vState->Status.Check();  // still open: the caller may roll back
  }
}

void TConnection::Rollback() {
  RequireTransaction("Rollback");
  TCallGuard vCall(*vState);
  CloseCursors();
  const bool vDone =
      EndObject(vState->Transaction, vState->Status,
                [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* S) { T->rollback(S); });
  if (!vDone) {
    // Nothing more can be done with it (usually the connection is gone).
    vState->Transaction.reset();
    vState->Status.Check();
  }
}

bool TConnection::InTransaction() const { return static_cast<bool>(vState->Transaction); }

bool TConnection::TransactionDroppedByClose() const { return vState->TransactionDropped; }

void TConnection::Savepoint(const std::string& Name) {
  RequireTransaction("Savepoint");
  if (!IsIdentifier(Name)) throw EDatabaseError("Invalid savepoint name '" + Name + "'");
  ExecuteSavepoint("SAVEPOINT " + Name);
}

void TConnection::RollbackToSavepoint(const std::string& Name) {
  RequireTransaction("RollbackToSavepoint");
  if (!IsIdentifier(Name)) throw EDatabaseError("Invalid savepoint name '" + Name + "'");
  ExecuteSavepoint("ROLLBACK TO SAVEPOINT " + Name);
}

void TConnection::ReleaseSavepoint(const std::string& Name) {
  RequireTransaction("ReleaseSavepoint");
  if (!IsIdentifier(Name)) throw EDatabaseError("Invalid savepoint name '" + Name + "'");
  ExecuteSavepoint("RELEASE SAVEPOINT " + Name);
}

void TConnection::ExecuteSavepoint(const std::string& Sql) {
  TCallGuard vCall(*vState);
  TStatus& vStatus = vState->Status;
  Firebird::ITransaction* vTransaction = vState->Transaction.get();
  // The map is keyed by the whole SQL text; operator[] inserts an empty entry on first use, which
  // is then prepared. "SAVEPOINT A" and "RELEASE SAVEPOINT A" are two entries. When the prepare
  // fails, the empty entry remains and the next call prepares again.
  TRef<Firebird::IStatement>& vStatement = vState->SavepointStatements[Sql];
  if (!vStatement) {
    vStatement.reset(vState->Attachment->prepare(vStatus(), vTransaction, 0, Sql.c_str(),
                                                 static_cast<unsigned>(vState->Params.Dialect), 0));
    vStatus.Check(Sql);
  }
  vStatement->execute(vStatus(), vTransaction, nullptr, nullptr, nullptr, nullptr);
  vStatus.Check(Sql);
}

void TConnection::SetStatementCache(int MaxStatements) {
  // A negative limit is clamped to 0, the same as no cache.
  vState->Cache.SetLimit(MaxStatements > 0 ? static_cast<std::size_t>(MaxStatements) : 0,
                         vState->Status);
}

void TConnection::SetCallTimeout(std::chrono::seconds Limit) { WatchLimit(*vState, Limit); }

std::chrono::seconds TConnection::CallTimeout() const {
  // Watch.Limit holds a count of steady_clock ticks; it is read atomically and truncated to whole
  // seconds.
  return std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::duration(vState->Watch.Limit.load()));
}

// The value of one item of the database's information: item, 2-byte little-endian length, value.
std::string TConnection::DatabaseInfo(unsigned char Item, const char* Operation) {
  RequireConnected(Operation);
  TCallGuard vCall(*vState);
  TStatus& vStatus = vState->Status;
  // The request lists the item, then isc_info_end.
  const unsigned char vItems[] = {Item, isc_info_end};
  unsigned char vBuffer[1024] = {};
  vState->Attachment->getInfo(vStatus(), sizeof vItems, vItems, sizeof vBuffer, vBuffer);
  vStatus.Check();
  // The first byte of the answer must echo the requested item; anything else means the engine did
  // not report it.
  if (vBuffer[0] != Item) throw EDatabaseError(std::string(Operation) + ": not reported");
  // Two length bytes, low first: bytes 5 and 1 give 261. The value must fit in the 1021 bytes
  // after the 3-byte header.
  const std::size_t vLength = static_cast<std::size_t>(vBuffer[1] | (vBuffer[2] << 8));
  if (vLength > sizeof vBuffer - 3)
    throw EDatabaseError(std::string(Operation) + ": answer too long");
  return std::string(reinterpret_cast<const char*>(vBuffer + 3), vLength);
}

std::string TConnection::DatabaseFileId() {
  return DatabaseInfo(fb_info_db_file_id, "DatabaseFileId");
}

std::string TConnection::DatabaseFileName() {
  // a count of strings, each one length byte and its text: the file name first, the machine's
  // name after it
  const std::string vValor = DatabaseInfo(isc_info_db_id, "DatabaseFileName");
  // Byte 0 is the string count and byte 1 the first string's length; the text starts at index 2. A
  // count of 2 with length 12 returns the 12 characters from offset 2. A zero count, or a length
  // running past the end, is rejected.
  const auto vTamanho = vValor.size() >= 2 ? static_cast<unsigned char>(vValor[1]) : 0u;
  if (vValor.size() < 2 || vValor[0] == 0 || vTamanho + 2 > vValor.size()) {
    throw EDatabaseError("DatabaseFileName: malformed answer");
  }
  return vValor.substr(2, vTamanho);
}

// A negative value is clamped to 0.
void TConnection::SetLockTimeout(int Seconds) { vState->LockTimeout = Seconds > 0 ? Seconds : 0; }

int TConnection::ExecuteDirect(const std::string& Sql) {
  RequireConnected("ExecuteDirect");
  TCallGuard vCall(*vState);
  TStatus& vStatus = vState->Status;
  const std::string vText = ToConnectionSql(*vState, Sql);
  // Commit is reached only after prepare, execute and the count all succeed. An exception thrown
  // earlier leaves the scope to its destructor.
  TTransactionScope vScope(*vState);
  TRef<Firebird::IStatement> vStatement(vState->Attachment->prepare(
      vStatus(), vScope.Get(), 0, vText.c_str(), static_cast<unsigned>(vState->Params.Dialect), 0));
  vStatus.Check(Sql);
  vStatement->execute(vStatus(), vScope.Get(), nullptr, nullptr, nullptr, nullptr);
  vStatus.Check(Sql);
  const auto vAffected = vStatement->getAffectedRecords(vStatus());
  vStatus.Check(Sql);
  // The statement is freed before the scope commits.
  FreeStatement(vStatement, vStatus);
  vScope.Commit();
  // The unsigned 64-bit count is narrowed to int.
  return static_cast<int>(vAffected);
}

void TConnection::CreateDatabase(const TConnectionParams& Params, int PageSize, bool ForcedWrites) {
  // The function is static and uses its own status, with no guard or shared state. The new
  // database is detached at once, and a failed detach raises.
  TStatus vStatus;
  auto vDpb = BuildDpb(vStatus, Params, PageSize, ForcedWrites);
  auto vProvider = Dispatcher();
  const unsigned vLength = vDpb->getBufferLength(vStatus());
  const unsigned char* vBuffer = vDpb->getBuffer(vStatus());
  vStatus.Check();
  TRef<Firebird::IAttachment> vAttachment(
      vProvider->createDatabase(vStatus(), Params.Database.c_str(), vLength, vBuffer));
  vStatus.Check();
  if (!EndObject(vAttachment, vStatus,
                 [](Firebird::IAttachment* A, Firebird::CheckStatusWrapper* S) { A->detach(S); })) {
    vStatus.Check();
  }
}

void TConnection::DropDatabase() {
  RequireConnected("DropDatabase");
  TCallGuard vCall(*vState);
  // An explicit transaction is rolled back first, then cursors are closed and statements
  // unprepared, as in Close.
  if (InTransaction()) Rollback();
  CloseCursors();
  for (TQuery* vQuery : vQueries) vQuery->Unprepare();
  WatchAttachment(*vState, nullptr);
  if (!EndObject(
          vState->Attachment, vState->Status,
          [](Firebird::IAttachment* A, Firebird::CheckStatusWrapper* S) { A->dropDatabase(S); })) {
    // When the drop fails, the attachment stays open, so the watcher gets it back before the error
    // is raised.
    WatchAttachment(*vState, vState->Attachment.get());
    vState->Status.Check();
  }
}

TConnectionState& TConnection::State() const { return *vState; }

void TConnection::Attach(TQuery* Query) { vQueries.push_back(Query); }

void TConnection::Detach(TQuery* Query) noexcept {
  // Erase-remove takes out every occurrence of the pointer.
  vQueries.erase(std::remove(vQueries.begin(), vQueries.end(), Query), vQueries.end());
}

void TConnection::CloseCursors() noexcept {
  // Each query receives the current transaction, which is null when none is open.
  for (TQuery* vQuery : vQueries) vQuery->CloseCursorFor(vState->Transaction.get());
}

bool IsLocalDatabase(const std::string& Database) {
  // A leading "/" means local; otherwise any colon means a server. "srv:/data/x.fdb" is remote,
  // and "x.fdb" is local.
  if (Database.starts_with("/")) return true;
  const std::size_t vColon = Database.find(':');
  // "C:" alone would be a drive letter elsewhere; here any "name:" before a path is a server
  return vColon == std::string::npos;
}

// The engine's own rule for its file id (device then inode, each in memory order, in hexadecimal);
// a test checks that both texts agree.
std::string LocalDatabaseFileId(const std::string& Path) {
  struct stat vInfo {};
  // When stat fails, the result is "".
  if (::stat(Path.c_str(), &vInfo) != 0) return {};
  std::string vId;
  // Each byte of the value is appended in memory order as two lowercase hex digits, so an 8-byte
  // st_dev gives 16 characters.
  auto vAppend = [&vId](const auto& Value) {
    const auto* vBytes = reinterpret_cast<const unsigned char*>(&Value);
    for (std::size_t i = 0; i < sizeof Value; ++i) {
      char vHex[3];
      std::snprintf(vHex, sizeof vHex, "%02x", vBytes[i]);
      vId += vHex;
    }
  };
  vAppend(vInfo.st_dev);
  vAppend(vInfo.st_ino);
  return vId;
}

std::string EmbeddedEngineProblem() {
  Firebird::IMaster* vMaster = nullptr;
  try {
    // Master may throw; its message is returned as the problem.
    vMaster = Master();
  } catch (const std::exception& E) {
    return E.what();
  }
  const char* vPlugins =
      vMaster->getConfigManager()->getDirectory(Firebird::IConfigManager::DIR_PLUGINS);
  const std::string vEngine = std::string(vPlugins != nullptr ? vPlugins : "") + "/libEngine12.so";
  std::error_code vError;
  // The error_code overload does not throw. exists returns false on an error, so a failed check is
  // reported as a missing engine.
  if (!std::filesystem::exists(vEngine, vError)) {
    return "o motor embutido do Firebird não está instalado (" + vEngine +
           " não existe; pacote firebird3.0-server-core): um banco local não pode ser aberto";
  }
  return {};
}

void ShutdownFirebird() noexcept { fb_shutdown(0, fb_shutrsn_app_stopped); }

}  // namespace quenarde
