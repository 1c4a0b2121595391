#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quenarde {

class TQuery;

namespace fbdetail {
struct TConnectionState;
}

// Parameters of one attachment. Database is a local path (opened by the
// embedded engine, no server), "host:/path" or "host/port:/path".
struct TConnectionParams {
  std::string Database;
  std::string UserName;
  std::string Password;
  std::string Role;  // empty: attach without a role
  std::string CharSet = "WIN1252";
  int Dialect = 3;
  // Seconds an attach waits for a server that does not answer; 0: the client's own default
  // (ConnectionTimeout of firebird.conf, 180 s). Through a server the attachment's socket also
  // gets keep-alive probes, so that a vanished server ends the calls waiting on it.
  int ConnectTimeout = 0;
};

// One Firebird attachment. Non-copyable, not thread-safe: use one connection
// per thread. Text crosses this boundary as UTF-8; with CharSet "WIN1252"
// (the default) it is converted to and from Windows-1252 here, strictly:
// a character the code page cannot hold is an error, never a silent '?'.
//
// Transactions: StartTransaction opens the explicit transaction (read
// committed, record version, wait on locks). Statements run while none is open
// get an implicit transaction each, committed at once (rolled back when the
// statement fails).
//
// Failures raise EFirebirdError (a Firebird status) or EDatabaseError (a
// misuse such as Commit without a transaction). The destructor rolls back an
// open transaction and detaches; it never throws.
class TConnection {
 public:
  TConnection();
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Attaches. EDatabaseError when already open; EFirebirdError when the
  // attachment fails (wrong path, credentials, server down).
  void Open(const TConnectionParams& Params);
  // Rolls back an open transaction, closes the queries' cursors, frees their
  // statements and detaches. Never throws; a dead attachment is just released.
  void Close() noexcept;
  bool Connected() const;
  const TConnectionParams& Params() const;

  // EDatabaseError when not connected or when a transaction is already open.
  void StartTransaction();
  // Commit: EDatabaseError when no transaction is open. When the commit fails
  // the transaction stays open (roll it back). Open cursors are closed first.
  void Commit();
  // Rollback: EDatabaseError when no transaction is open. The transaction is
  // over afterwards even when the rollback fails (for example on a dead
  // connection): the failure is raised, but the object is released.
  void Rollback();
  bool InTransaction() const;
  // True when Close (or a reconnection through it) rolled back the explicit
  // transaction, until the next StartTransaction: work of a transaction that
  // nobody committed nor rolled back was lost.
  bool TransactionDroppedByClose() const;

  // Savepoints inside the open transaction (EDatabaseError without one, or
  // when Name is not a plain identifier).
  void Savepoint(const std::string& Name);
  void RollbackToSavepoint(const std::string& Name);
  void ReleaseSavepoint(const std::string& Name);
  // Keeps up to MaxStatements prepared statements that queries let go (their
  // text changed, or they were destroyed) for a later query with the same
  // text, so that a statement run again and again is prepared once. 0, the
  // default, frees them at once. Only for connections that run no DDL: a kept
  // statement holds the metadata of its tables ("object in use").
  void SetStatementCache(int MaxStatements);
  // Calls of this connection (statements, fetches, commits, attaches) that last longer than Limit
  // are cancelled, then aborted (see CallWatch.h); zero, the default, lets them wait as long as
  // the database takes. Also for a lock wait: keep Limit above the longest one that is normal.
  void SetCallTimeout(std::chrono::seconds Limit);
  std::chrono::seconds CallTimeout() const;
  // The engine's identifier of the database file this attachment has open (its device and inode
  // as the engine sees them): two attachments of one file give the same text; a file put in
  // place of another under the same name gives another. The engine keeps a file open while one
  // of its attachments lives, and attaches by the same name reach that file, deleted or replaced
  // meanwhile or not. EFirebirdError when the database cannot answer.
  std::string DatabaseFileId();
  // The database's file name as the engine expanded it when it opened it (an alias of
  // databases.conf, a relative name or a link resolved), on the engine's machine. EFirebirdError
  // when the database cannot answer.
  std::string DatabaseFileName();

  // Transactions started from now on wait at most Seconds for a lock held by another one
  // (then fail with a lock conflict); 0, the default, waits as long as it takes.
  void SetLockTimeout(int Seconds);

  // Runs one statement without parameters (DDL, PSQL bodies, DML); the text is
  // sent as is. Returns the affected-row count (0 for DDL).
  int ExecuteDirect(const std::string& Sql);

  // Creates a database (dialect 3, DEFAULT CHARACTER SET WIN1252) and detaches.
  // ForcedWrites false skips the flush after every commit: for throw-away
  // databases (tests, benchmarks) only.
  static void CreateDatabase(const TConnectionParams& Params, int PageSize = 8192,
                             bool ForcedWrites = true);
  // Drops the database the connection is attached to; the connection is closed.
  void DropDatabase();

  // Internal: the Firebird objects, for the db layer's own classes.
  fbdetail::TConnectionState& State() const;

 private:
  friend class TQuery;
  void Attach(TQuery* Query);
  void Detach(TQuery* Query) noexcept;
  void CloseCursors() noexcept;
  void RequireTransaction(const char* Operation) const;
  void RequireConnected(const char* Operation) const;
  void ExecuteSavepoint(const std::string& Sql);
  std::string DatabaseInfo(unsigned char Item, const char* Operation);

  std::unique_ptr<fbdetail::TConnectionState> vState;
  std::vector<TQuery*> vQueries;
};

// True when Database names a file for the embedded engine (no "host:" or "inet://" part).
bool IsLocalDatabase(const std::string& Database);
// The text TConnection::DatabaseFileId gives for the file at Path, "" when it cannot be read.
std::string LocalDatabaseFileId(const std::string& Path);
// Why a local database cannot be opened in this process, or "" when it can be tried: the embedded
// engine is not installed (Debian package firebird3.0-server-core), or its lock folder is refused.
std::string EmbeddedEngineProblem();

// Ends the embedded engine and the client's threads (fb_shutdown). Call once at
// program exit, after every connection is closed. Never throws.
void ShutdownFirebird() noexcept;

// Calls ShutdownFirebird() when it goes out of scope. Declare it first in main(), so that it ends
// after every connection of main's scope; close the process-wide ones first (the connection
// manager's: TConexao::getInstance().Destroy()).
class TFirebirdShutdown {
 public:
  TFirebirdShutdown() = default;
  ~TFirebirdShutdown() { ShutdownFirebird(); }
  TFirebirdShutdown(const TFirebirdShutdown&) = delete;
  TFirebirdShutdown& operator=(const TFirebirdShutdown&) = delete;
};

}  // namespace quenarde
