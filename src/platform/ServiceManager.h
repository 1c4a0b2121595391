#pragma once

#include <chrono>
#include <string>

namespace quenarde {

// The service manager (systemd) as a service talks to it. Outside systemd (no NOTIFY_SOCKET, no
// WATCHDOG_USEC, no JOURNAL_STREAM) every call is silent and answers "no". Thread-safe.

// Sends State, one "NAME=value" assignment per line ("READY=1", "STATUS=...", "WATCHDOG=1").
// True when a manager received it; never raises.
bool NotifyServiceManager(const std::string& State) noexcept;

// The interval the manager expects watchdog pings within (WatchdogSec= of the unit, for this
// process), or zero when it expects none.
std::chrono::microseconds ServiceWatchdogInterval() noexcept;

// True when standard error is the journal's stream (JOURNAL_STREAM names its device and inode):
// a line written there may then begin with a "<N>" syslog priority that the journal takes in.
bool StderrIsJournal() noexcept;

}  // namespace quenarde
