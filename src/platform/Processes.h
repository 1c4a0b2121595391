#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace quenarde {

// A command line started through "/bin/sh -c" in a process group of its own,
// so that stopping the group also stops whatever the command started. The
// object never reaps the child behind the owner's back: WaitEnded only looks,
// Reap collects the exit status. A child not reaped when the object goes
// away is killed (whole group) and reaped, so no zombie is left.
class TChildProcess {
 public:
  // nullptr when the shell could not be started. With pCaptureOutput the
  // child's standard output and error go to one pipe (OutputFd); otherwise
  // they are this process's. Standard input is /dev/null.
  static std::unique_ptr<TChildProcess> Start(const std::string& pCommandLine, bool pCaptureOutput);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  pid_t Pid() const { return vPid; }
  // Read end of the output pipe (non-blocking), -1 without capture.
  int OutputFd() const { return vOutput; }
  // Waits up to pTimeoutMs (-1 = without limit) for the child to end, leaving
  // it unreaped (its identifier stays valid for KillGroup). True when ended.
  bool WaitEnded(int pTimeoutMs);
  // Collects the child (waiting if needed); its exit code, or -1 when a
  // signal ended it. Afterwards Pid() no longer names a process of ours.
  int Reap();
  // Waits up to pTimeoutMs for the pipe to hold data (or reach its end).
  bool WaitOutput(int pTimeoutMs);
  // Reads what the pipe holds now, up to pMax bytes, into pBlock ("" when
  // nothing yet). False once the pipe reached its end (or fails).
  bool ReadAvailable(size_t pMax, std::string& pBlock);

 private:
  TChildProcess(pid_t pPid, int pOutput) : vPid(pPid), vOutput(pOutput) {}
  pid_t vPid;
  int vOutput;
  bool vReaped = false;
  int vExitCode = -1;
};

// Splits a command line into words the way a plain program start reads it,
// with no shell involved: blanks separate words, '...' and "..." group
// (inside "...", \" and \\ escape), a backslash outside quotes takes the
// next character literally. No expansion of variables, globs or commands.
std::vector<std::string> SplitCommandLine(const std::string& pCommandLine);
// Starts pProgram (looked up in PATH) with pArgs as separate arguments, no
// shell, detached from this process (it is not our child, so it never stays
// a zombie here) in a session of its own. Its process identifier, 0 when it
// could not start (no such program, not executable).
pid_t StartDetachedProgram(const std::string& pProgram, const std::vector<std::string>& pArgs);

// Sends SIGKILL to the process group pGroup (a TChildProcess's Pid). Safe
// while the group leader is not reaped.
void KillGroup(pid_t pGroup);

// One running process as /proc shows it (zombies are left out).
struct TProcessEntry {
  pid_t Pid = 0;
  pid_t ParentPid = 0;
  pid_t Group = 0;
  // Clock ticks after boot when it started: with Pid, names one process for
  // good (an identifier is reused, the pair is not).
  unsigned long long StartTime = 0;
  bool KernelThread = false;
  // Full path of the executable when readable (/proc/PID/exe, without the
  // " (deleted)" mark of an executable replaced since it started), else the
  // first word of the command line, else the kernel's short name.
  std::string ExePath;
};
std::vector<TProcessEntry> ListProcesses();

// /proc/PID/exe; "" when the process does not exist or cannot be read.
std::string ProcessExePath(pid_t pPid);

// Ends the processes pTargets (entries of one ListProcesses snapshot) — with
// pWholeTree also every process below each and its group when it leads one:
// SIGTERM to all at once, then SIGKILL to whatever still runs after
// pGraceMs. A process is signalled only while it is still the one the
// snapshot saw (same start time and executable, then held by a pidfd), so a
// reused identifier is never hit. Never signalled: process 1, this process
// and its ancestors, kernel threads. No shell, no elevation: processes of
// other users stay.
void TerminateProcesses(const std::vector<TProcessEntry>& pTargets, int pGraceMs, bool pWholeTree);
// TerminateProcesses for the process pPid as it runs now.
void TerminateProcessTree(pid_t pPid, int pGraceMs, bool pWholeTree);

}  // namespace quenarde
