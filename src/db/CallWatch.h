#pragma once

#include <chrono>
#include <optional>

namespace quenarde {

// Every call a TConnection or a TQuery makes to the database is watched: a connection given a
// limit (TConnection::SetCallTimeout) has a call that lasts longer cancelled from the db layer's
// own watcher thread (the call then fails with Firebird's "operation was cancelled"), and, when
// the cancel is not honoured (a server that does not answer, a commit), its attachment aborted
// AbortAfterCancel later (the call fails as on a lost connection; the outcome of a commit caught
// so is unknown: it may or may not have reached the server).
inline constexpr std::chrono::seconds AbortAfterCancel{10};

// What the database calls of this process are doing, for a supervisor (a service's watchdog and
// status). Attaches count as calls.
struct TDatabaseCalls {
  using TClock = std::chrono::steady_clock;

  int InProgress = 0;
  // Start of the oldest call in progress.
  std::optional<TClock::time_point> OldestStart;
  // End of the last call that returned without an error.
  std::optional<TClock::time_point> LastAnswer;
  // A call with a limit still in progress StuckAfterAbort after its abort: the client library
  // does not return, and only a new process mends that.
  bool Stuck = false;
};
inline constexpr std::chrono::seconds StuckAfterAbort{20};

// Thread-safe.
TDatabaseCalls DatabaseCalls();

// Cancels every call in progress now (the program is stopping: a lock or a slow statement must not
// hold the exit up), and aborts its attachment AbortAfterCancel later when the cancel is not
// heard. The calls fail with Firebird's "operation was cancelled". Thread-safe; never raises.
void CancelDatabaseCalls() noexcept;

}  // namespace quenarde
