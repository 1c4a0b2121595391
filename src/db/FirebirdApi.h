#pragma once

// Private to the db layer: the Firebird 3 OO API objects and the two rules
// everything here follows (status -> exception in one place; who frees what).

#include <firebird/Interface.h>

#include <atomic>
#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <quenarde/db/Connection.h>

namespace quenarde::fbdetail {

// The client's master interface. The first call prepares the embedded engine's
// environment (FIREBIRD_LOCK, see FirebirdApi.cpp): EDatabaseError when its
// lock folder is refused (LockFolderProblem), and again at every call until it
// is acceptable. Thread-safe.
Firebird::IMaster* Master();

// Why Folder may not hold the embedded engine's lock files, or empty when it
// may: it must be a real folder (not a link), owned by the effective user,
// that neither its group nor others may enter.
std::string LockFolderProblem(const std::string& Folder);
Firebird::IUtil* Util();

// Formats a status vector with IUtil::formatStatus, growing the buffer until
// the text fits (a too-small buffer gives an empty text, not a truncated one).
std::string FormatStatus(Firebird::IStatus* Status);
// Deep-copies the status (codes and text, which the next call would
// overwrite) into an EFirebirdError and throws it.
[[noreturn]] void RaiseStatus(Firebird::IStatus* Status, const std::string& Sql = {});

// One status object; not thread-safe (one per connection).
class TStatus {
 public:
  TStatus() : vStatus(Master()->getStatus()), vWrapper(vStatus) {}
  ~TStatus() { vStatus->dispose(); }
  TStatus(const TStatus&) = delete;
  TStatus& operator=(const TStatus&) = delete;

  // Cleared, ready for the next call.
  Firebird::CheckStatusWrapper* operator()() {
    vWrapper.clearException();
    return &vWrapper;
  }
  bool Failed() const { return (vWrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
  void Check(const std::string& Sql = {}) {
    if (Failed()) RaiseStatus(&vWrapper, Sql);
  }
  Firebird::CheckStatusWrapper* Last() { return &vWrapper; }

 private:
  Firebird::IStatus* vStatus;
  Firebird::CheckStatusWrapper vWrapper;
};

template <class T>
struct TReleaser {
  void operator()(T* Object) const noexcept {
    if constexpr (requires { Object->release(); }) {
      Object->release();  // reference-counted
    } else {
      Object->dispose();  // disposable (builders)
    }
  }
};
// A reference-counted Firebird object we hold one reference of.
template <class T>
using TRef = std::unique_ptr<T, TReleaser<T>>;

// Ends an object with the call that frees it on success with the 3.0 headers
// (commit, rollback, detachDatabase, dropDatabase, IStatement::free,
// IResultSet::close, IBlob::close/cancel). Success: Firebird released it and
// Ref is emptied. Failure: the object is still ours and Ref keeps it; the
// caller either keeps it (a failed commit can still be rolled back) or resets
// Ref, which release()s it. The status holds the failure.
template <class T, class TCall>
bool EndObject(TRef<T>& Ref, TStatus& Status, TCall&& Call) {
  if (!Ref) return true;
  Call(Ref.get(), Status());
  if (Status.Failed()) return false;
  (void)Ref.release();
  return true;
}

// Firebird's numeric id of a character set name (CS_dynamic, the attachment's
// own, for names not listed).
unsigned CharSetId(const std::string& Name);

// A prepared statement with what Prepare reads from it once.
struct TPrepared {
  TRef<Firebird::IStatement> Statement;
  TRef<Firebird::IMessageMetadata> InMeta;
  TRef<Firebird::IMessageMetadata> OutMeta;
  unsigned Type = 0;
};

// Prepared statements kept by their text for a later query with the same text,
// the most recently kept first; beyond Limit the oldest are freed.
class TStatementCache {
 public:
  void SetLimit(std::size_t Limit, TStatus& Status) noexcept;
  std::size_t Limit() const { return vLimit; }
  // The statement kept for Sql (removed from the cache), or one with no Statement.
  TPrepared Take(const std::string& Sql);
  // Keeps Prepared when the cache is on; frees it otherwise.
  void Give(const std::string& Sql, TPrepared Prepared, TStatus& Status) noexcept;
  void Clear(TStatus& Status) noexcept;

 private:
  std::size_t vLimit = 0;
  std::list<std::pair<std::string, TPrepared>> vItems;
};

// What the db layer's watcher knows of one connection's calls (CallWatch.h).
struct TCallWatch {
  std::atomic<long long> Since{0};  // steady-clock ticks at the outermost call's start; 0: none
  std::atomic<long long> Limit{0};  // steady-clock ticks a call may last; 0: no limit
  std::atomic<int> Stage{0};        // of the call in progress: 0, 1 cancelled, 2 aborted
  std::atomic<long long> StopCancel{0};  // ticks when a stop cancelled the calls; 0: none
  int Depth = 0;                    // calls nested in the outermost one; owner thread only
  Firebird::IAttachment* Attachment = nullptr;  // set and read under the watcher's lock only
};

struct TConnectionState {
  TCallWatch Watch;
  TStatus Status;
  TStatementCache Cache;
  // Savepoint statements, prepared once per text: a row per savepoint is common.
  std::map<std::string, TRef<Firebird::IStatement>> SavepointStatements;
  TRef<Firebird::IAttachment> Attachment;
  TRef<Firebird::ITransaction> Transaction;  // the explicit one
  bool TransactionDropped = false;           // Close rolled the explicit one back
  TConnectionParams Params;
  unsigned CharSet = 0;
  bool Win1252 = true;  // text is converted to/from Windows-1252
  int LockTimeout = 0;  // seconds a transaction waits for a lock; 0: as long as it takes
};

// The watcher of CallWatch.h: a connection is known to it for its whole life, and its attachment
// while it is open (set before the attachment is released, so a cancel never meets a freed one).
void WatchAdd(TConnectionState* State);
void WatchRemove(TConnectionState* State);
void WatchAttachment(TConnectionState& State, Firebird::IAttachment* Attachment);
void WatchLimit(TConnectionState& State, std::chrono::seconds Limit);

// One call to the database, from its start to its return (nested calls count as the outermost
// one). Answer: a return without an exception shows that the database answered (false for
// releases that swallow their failures).
class TCallGuard {
 public:
  explicit TCallGuard(TConnectionState& State, bool Answer = true);
  ~TCallGuard();
  TCallGuard(const TCallGuard&) = delete;
  TCallGuard& operator=(const TCallGuard&) = delete;

 private:
  TCallWatch& vWatch;
  int vExceptions;
  bool vAnswer;
};

// Statement text in the connection's character set: literals such as
// 'Conceição' must reach a WIN1252 attachment as Windows-1252 bytes.
// EDatabaseError naming the character when the code page cannot hold it.
std::string ToConnectionSql(const TConnectionState& State, const std::string& Sql);

// The transaction parameter block: read committed, record version, wait (for at most
// State.LockTimeout seconds when it is set).
// Never empty (an empty one means SNAPSHOT).
TRef<Firebird::ITransaction> StartFbTransaction(TConnectionState& State);

// Frees a statement (IStatement::free); a failure only releases it.
void FreeStatement(TRef<Firebird::IStatement>& Statement, TStatus& Status) noexcept;

// Where one statement runs: the connection's explicit transaction when one is
// open, otherwise an implicit one of its own that Commit() ends. The
// destructor rolls back an implicit transaction that was not committed (the
// statement failed); it never throws.
class TTransactionScope {
 public:
  explicit TTransactionScope(TConnectionState& State);
  ~TTransactionScope();
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;

  Firebird::ITransaction* Get() const { return vTransaction; }
  bool Implicit() const { return static_cast<bool>(vImplicit); }
  void Commit();
  // Hands the implicit transaction over (to a cursor that outlives the scope).
  TRef<Firebird::ITransaction> Take() { return std::move(vImplicit); }

 private:
  TConnectionState& vState;
  TRef<Firebird::ITransaction> vImplicit;
  Firebird::ITransaction* vTransaction;
};

// Rolls back and releases a transaction whatever happens; never throws.
void RollbackQuietly(TRef<Firebird::ITransaction>& Transaction) noexcept;

}  // namespace quenarde::fbdetail
