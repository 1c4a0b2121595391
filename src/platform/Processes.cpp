/*
 * Starts shell commands as children in their own process group, optionally capturing their output
 * through a pipe. Starts programs detached through a double fork, splits command lines, and lists
 * and terminates processes read from /proc. Termination widens a snapshot of entries to whole
 * trees by parent and group, and never touches init, this process or its ancestors. It pins each
 * target by pidfd, or by re-checking start time and executable, then sends SIGTERM, waits out a
 * grace period and SIGKILLs what remains. TChildProcess owns its pid and output descriptor; its
 * destructor kills the group and reaps it when Reap was never called.
 */
#include <quenarde/platform/Processes.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <quenarde/platform/TextFile.h>

// Spawned programs receive this process's current environment through it.
extern char** environ;

namespace quenarde {

namespace {

const char* const cShell = "/bin/sh";

// Closes a descriptor when it goes out of scope.
class TFd {
 public:
  explicit TFd(int pFd = -1) : vFd(pFd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return vFd; }
  // Hands the descriptor over so this object's destructor no longer closes it; Start uses it to
  // give the read end to TChildProcess.
  int Release() { return std::exchange(vFd, -1); }
  void Reset() {
    if (vFd >= 0) ::close(vFd);
    vFd = -1;
  }

 private:
  int vFd;
};

class TSpawnActions {
 public:
  // Destroyed on every return path of Start, including the early nullptr returns.
  TSpawnActions() { ::posix_spawn_file_actions_init(&vActions); }
  ~TSpawnActions() { ::posix_spawn_file_actions_destroy(&vActions); }
  TSpawnActions(const TSpawnActions&) = delete;
  TSpawnActions& operator=(const TSpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &vActions; }

 private:
  posix_spawn_file_actions_t vActions;
};

class TSpawnAttr {
 public:
  TSpawnAttr() { ::posix_spawnattr_init(&vAttr); }
  ~TSpawnAttr() { ::posix_spawnattr_destroy(&vAttr); }
  TSpawnAttr(const TSpawnAttr&) = delete;
  TSpawnAttr& operator=(const TSpawnAttr&) = delete;
  posix_spawnattr_t* Get() { return &vAttr; }

 private:
  posix_spawnattr_t vAttr;
};

bool ReadFile(const std::string& pPath, std::string& pText) {
  auto vBytes = TryReadBinaryFile(pPath);
  if (!vBytes) return false;
  pText = std::move(*vBytes);
  return true;
}

const unsigned long cKernelThreadFlag = 0x00200000;  // PF_KTHREAD

// "pid (comm) S ppid pgrp session tty tpgid flags ... starttime ..." — comm
// may hold blanks and parentheses.
bool ReadStat(pid_t pPid, TProcessEntry& pEntry, std::string& pComm, char& pState) {
  std::string vText;
  if (!ReadFile("/proc/" + std::to_string(pPid) + "/stat", vText)) return false;
  const size_t vOpen = vText.find('(');
  // rfind is used because comm may itself contain ')': for "12 (a) b) S 1 ..." comm is "a) b".
  const size_t vClose = vText.rfind(')');
  if (vOpen == std::string::npos || vClose == std::string::npos || vClose < vOpen) return false;
  pComm = vText.substr(vOpen + 1, vClose - vOpen - 1);
  std::istringstream vRest(vText.substr(vClose + 1));
  long vParent = 0, vGroup = 0, vSkip = 0;
  unsigned long vFlags = 0;
  // After ')' come state, ppid, pgrp, session, tty_nr, tpgid and flags; the three middle fields
  // are read into vSkip.
  if (!(vRest >> pState >> vParent >> vGroup >> vSkip >> vSkip >> vSkip >> vFlags)) return false;
  // Skips fields 10 to 21, twelve numbers, so starttime (field 22) is read next.
  for (int vField = 10; vField < 22; ++vField) {  // minflt .. itrealvalue
    if (!(vRest >> vSkip)) return false;
  }
  // Start time, together with the pid, tells a reused pid apart from the process first seen.
  if (!(vRest >> pEntry.StartTime)) return false;
  pEntry.Pid = pPid;
  pEntry.ParentPid = static_cast<pid_t>(vParent);
  pEntry.Group = static_cast<pid_t>(vGroup);
  pEntry.KernelThread = (vFlags & cKernelThreadFlag) != 0;
  return true;
}

std::string FirstCommandWord(pid_t pPid) {
  std::string vText;
  if (!ReadFile("/proc/" + std::to_string(pPid) + "/cmdline", vText)) return {};
  // cmdline holds NUL-separated arguments; the text up to the first NUL is argv[0], and an empty
  // file gives "".
  return vText.substr(0, vText.find('\0'));
}

// An executable replaced (an upgrade) or removed since the process started
// reads "PATH (deleted)"; it still is the program of that name.
std::string WithoutDeletedMark(std::string pPath) {
  const std::string cMark = " (deleted)";
  // The mark is removed only when no file exists at the marked path itself, so a real file whose
  // name ends in " (deleted)" keeps its name.
  if (pPath.size() > cMark.size() &&
      pPath.compare(pPath.size() - cMark.size(), cMark.size(), cMark) == 0 &&
      ::access(pPath.c_str(), F_OK) != 0) {
    pPath.resize(pPath.size() - cMark.size());
  }
  return pPath;
}

// The running (not zombie) process pPid as /proc shows it now.
bool ReadEntry(pid_t pPid, TProcessEntry& pEntry) {
  std::string vComm;
  char vState = 0;
  // Zombie ('Z') and dead ('X') processes are left out of every listing.
  if (!ReadStat(pPid, pEntry, vComm, vState) || vState == 'Z' || vState == 'X') return false;
  // The name is taken from the exe link first, then from argv[0], then from comm, each when the
  // previous one is empty.
  pEntry.ExePath = WithoutDeletedMark(ProcessExePath(pPid));
  if (pEntry.ExePath.empty()) pEntry.ExePath = FirstCommandWord(pPid);
  if (pEntry.ExePath.empty()) pEntry.ExePath = vComm;
  return true;
}

bool SameProcess(const TProcessEntry& pSeen) {
  TProcessEntry vNow;
  // Both start time and executable must still match; a matching pid alone may belong to a newer
  // process.
  return ReadEntry(pSeen.Pid, vNow) && vNow.StartTime == pSeen.StartTime &&
         vNow.ExePath == pSeen.ExePath;
}

// Straight system calls: glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
int PidFdOpen(pid_t pPid) { return static_cast<int>(::syscall(SYS_pidfd_open, pPid, 0)); }
// The result is ignored; a process that has already ended just does not receive the signal.
void PidFdSignal(int pFd, int pSignal) {
  ::syscall(SYS_pidfd_send_signal, pFd, pSignal, nullptr, 0);
}

// A process of a snapshot, held so that signals reach it and nothing else.
// With a pidfd (opened, then checked to still be the snapshot's process)
// the kernel guarantees it; without (old kernels) identity is re-checked
// before each signal.
class THeldProcess {
 public:
  // The pidfd is opened first and identity checked afterwards, so the check covers the time
  // between snapshot and open. Only ENOSYS counts as a kernel without pidfds; any other open
  // failure leaves the process unheld.
  explicit THeldProcess(const TProcessEntry& pEntry) : vEntry(pEntry), vFd(PidFdOpen(pEntry.Pid)) {
    const bool vNoPidFd = vFd.Get() < 0 && errno == ENOSYS;
    vHeld = (vFd.Get() >= 0 || vNoPidFd) && SameProcess(pEntry);
  }
  bool Held() const { return vHeld; }
  void Signal(int pSignal) {
    if (!vHeld) return;
    // Without a pidfd, identity is read again just before kill.
    if (vFd.Get() >= 0) {
      PidFdSignal(vFd.Get(), pSignal);
    } else if (SameProcess(vEntry)) {
      ::kill(vEntry.Pid, pSignal);
    }
  }
  bool Running() const {
    if (!vHeld) return false;
    if (vFd.Get() < 0) return SameProcess(vEntry);
    pollfd vPoll{vFd.Get(), POLLIN, 0};
    // A pidfd becomes readable when its process ends, so a zero-timeout poll returns 0 while it
    // runs. A poll error also counts as not running.
    return ::poll(&vPoll, 1, 0) == 0;  // readable once it ended
  }

 private:
  TProcessEntry vEntry;
  TFd vFd;
  bool vHeld = false;
};

// Process 1, this process and every ancestor of it.
std::set<pid_t> Untouchable(const std::vector<TProcessEntry>& pAll) {
  // The walk upwards stops at pid 1, at a pid already in the set, or when a parent is missing from
  // the snapshot (p becomes 0).
  std::set<pid_t> vPids{1, ::getpid()};
  for (pid_t p = ::getppid(); p > 1 && vPids.insert(p).second;) {
    const auto e =
        std::find_if(pAll.begin(), pAll.end(), [p](const TProcessEntry& x) { return x.Pid == p; });
    p = e == pAll.end() ? 0 : e->ParentPid;
  }
  return vPids;
}

// Whole path of pProgram through PATH (as execvp would find it); "" when none.
std::string FindInPath(const std::string& pProgram) {
  // A name containing '/' is used as given, relative or absolute, as execvp does.
  if (pProgram.find('/') != std::string::npos) return pProgram;
  const char* vPath = std::getenv("PATH");
  std::istringstream vDirs(vPath != nullptr ? vPath : "/usr/bin:/bin");
  std::string vDir;
  while (std::getline(vDirs, vDir, ':')) {
    // An empty PATH entry, as in "/bin::/usr/bin", means the current folder.
    const std::string vCandidate = (vDir.empty() ? "." : vDir) + "/" + pProgram;
    if (::access(vCandidate.c_str(), X_OK) == 0) return vCandidate;
  }
  return {};
}

// In a child before exec: the signal mask and dispositions a program
// expects (the headless loop blocks SIGINT and SIGTERM for its signalfd;
// ignored signals would stay ignored across exec), and every descriptor
// above the standard three closed on exec, whoever opened it and how.
// Async-signal-safe calls only.
void CleanChildState() {
  // Every signal is reset to its default disposition.
  for (int vSignal = 1; vSignal < NSIG; ++vSignal) {
    struct sigaction vDefault {};
    vDefault.sa_handler = SIG_DFL;
    ::sigaction(vSignal, &vDefault, nullptr);  // fails harmlessly for KILL, STOP, internal ones
  }
  sigset_t vNone;
  ::sigemptyset(&vNone);
  ::sigprocmask(SIG_SETMASK, &vNone, nullptr);
  // Descriptors are marked close-on-exec rather than closed, because the middle child still writes
  // the pid to the status pipe and the grandchild writes exec's errno to it. The loop covers
  // kernels without close_range, up to descriptor 65535.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int vFd = 3; vFd < 65536; ++vFd) ::fcntl(vFd, F_SETFD, FD_CLOEXEC);
  }
}

// Double fork: the intermediate child reports the grandchild's identifier and
// ends at once, so the program runs under init (or a subreaper), never as our
// zombie. A status pipe closed on exec tells whether exec succeeded.
pid_t SpawnDetached(const std::string& pPath, std::vector<std::string> pArgv) {
  std::vector<char*> vArgv;
  for (std::string& vArg : pArgv) vArgv.push_back(vArg.data());
  vArgv.push_back(nullptr);
  int vPipe[2];
  // The pipe is close-on-exec, so a successful exec closes the grandchild's write end and the
  // parent reads end of file instead of an errno.
  if (::pipe2(vPipe, O_CLOEXEC) != 0) return 0;
  TFd vRead(vPipe[0]), vWrite(vPipe[1]);
  const pid_t vMiddle = ::fork();
  if (vMiddle < 0) return 0;
  if (vMiddle == 0) {
    CleanChildState();
    ::setsid();
    const pid_t vChild = ::fork();
    if (vChild == 0) {
      // Only stdin is redirected, to /dev/null; stdout and stderr are inherited.
      const int vNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (vNull >= 0) ::dup2(vNull, STDIN_FILENO);
      ::execve(pPath.c_str(), vArgv.data(), environ);
      // The errno of the failed execve goes to the parent through the pipe. _exit then ends the
      // copied process without running destructors or atexit handlers.
      const int vErr = errno;
      (void)!::write(vWrite.Get(), &vErr, sizeof vErr);
      ::_exit(127);
    }
    (void)!::write(vWrite.Get(), &vChild, sizeof vChild);
    ::_exit(0);
  }
  // The parent's write end must be closed first, or the reads below would never see end of file
  // while this process still held a writer.
  vWrite.Reset();
  pid_t vChild = 0;
  int vErr = 0;
  // The first read gets the pid written by the middle child. The second blocks until the
  // grandchild has exec'd (end of file, 0 bytes) or has written exec's errno.
  const bool vGotPid = ::read(vRead.Get(), &vChild, sizeof vChild) == sizeof vChild;
  const bool vExecFailed = ::read(vRead.Get(), &vErr, sizeof vErr) == sizeof vErr;
  int vStatus = 0;
  // Reaps the middle child so it does not stay a zombie, retrying when interrupted by a signal.
  while (::waitpid(vMiddle, &vStatus, 0) < 0 && errno == EINTR) {
  }
  // Any failure gives 0: no pipe, a failed first fork, a failed second fork (pid -1 written), or a
  // failed exec.
  return vGotPid && vChild > 0 && !vExecFailed ? vChild : 0;
}

}  // namespace

std::unique_ptr<TChildProcess> TChildProcess::Start(const std::string& pCommandLine,
                                                    bool pCaptureOutput) {
  int vPipe[2] = {-1, -1};
  // Without capture, vPipe stays {-1, -1}, and TFd ignores negative descriptors.
  if (pCaptureOutput && ::pipe2(vPipe, O_CLOEXEC) != 0) return nullptr;
  TFd vRead(vPipe[0]), vWrite(vPipe[1]);
  TSpawnActions vActions;
  ::posix_spawn_file_actions_addopen(vActions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in order: the pipe is duplicated onto 1 and 2 before every descriptor from 3
  // up is closed, so in the child it survives only as stdout and stderr, which share it
  // interleaved.
  if (pCaptureOutput) {
    ::posix_spawn_file_actions_adddup2(vActions.Get(), vWrite.Get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(vActions.Get(), vWrite.Get(), STDERR_FILENO);
  }
  // Descriptors above the standard three stay here, whoever opened them.
  ::posix_spawn_file_actions_addclosefrom_np(vActions.Get(), 3);
  // Default signal mask and dispositions, whatever this thread blocks or ignores.
  TSpawnAttr vAttr;
  // With group 0 the child leads a new process group whose id is its pid, so KillGroup(vPid)
  // reaches the shell and all it starts. The full set given to setsigdefault resets every signal
  // disposition.
  sigset_t vNone, vAll;
  ::sigemptyset(&vNone);
  ::sigfillset(&vAll);
  ::posix_spawnattr_setflags(
      vAttr.Get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(vAttr.Get(), 0);
  ::posix_spawnattr_setsigmask(vAttr.Get(), &vNone);
  ::posix_spawnattr_setsigdefault(vAttr.Get(), &vAll);
  // posix_spawn takes char*, so the arguments are copied into mutable strings that live until it
  // returns.
  std::string vShell = cShell, vDashC = "-c", vLine = pCommandLine;
  char* vArgv[] = {vShell.data(), vDashC.data(), vLine.data(), nullptr};
  pid_t vPid = -1;
  // posix_spawn reports failure by returning an error number, not -1.
  if (::posix_spawn(&vPid, cShell, vActions.Get(), vAttr.Get(), vArgv, environ) != 0) {
    return nullptr;
  }
  // The read end is made non-blocking so ReadAvailable returns at once when nothing is buffered.
  if (pCaptureOutput) ::fcntl(vRead.Get(), F_SETFL, ::fcntl(vRead.Get(), F_GETFL) | O_NONBLOCK);
  // vWrite's destructor closes our copy of the write end, so end of file arrives once the child
  // and its descendants close theirs.
  return std::unique_ptr<TChildProcess>(new TChildProcess(vPid, vRead.Release()));
}

// An unreaped child has its whole group killed and is then waited for, so destruction blocks until
// it has ended and leaves no zombie.
TChildProcess::~TChildProcess() {
  if (!vReaped) {
    KillGroup(vPid);
    Reap();
  }
  if (vOutput >= 0) ::close(vOutput);
}

bool TChildProcess::WaitEnded(int pTimeoutMs) {
  if (vReaped) return true;
  const auto vLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(pTimeoutMs);
  for (;;) {
    siginfo_t vInfo{};
    // WNOWAIT leaves the child waitable, so Reap can still collect its status. A negative timeout
    // drops WNOHANG and blocks until the child ends.
    const int vFlags = WEXITED | WNOWAIT | (pTimeoutMs < 0 ? 0 : WNOHANG);
    const int r = ::waitid(P_PID, static_cast<id_t>(vPid), &vInfo, vFlags);
    if (r < 0 && errno == EINTR) continue;
    // With WNOHANG and a running child, waitid returns 0 and leaves si_pid at 0, which is why
    // vInfo is reset each round. Errors such as ECHILD are reported as ended.
    if (r < 0 || vInfo.si_pid == vPid) return true;  // ended (or not ours to wait for)
    if (std::chrono::steady_clock::now() >= vLimit) return false;
    // Checks every 5 ms until the deadline; a timeout of 0 checks exactly once.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int TChildProcess::Reap() {
  if (vReaped) return vExitCode;
  int vStatus = 0;
  pid_t r;
  while ((r = ::waitpid(vPid, &vStatus, 0)) < 0 && errno == EINTR) {
  }
  vReaped = true;
  // Gives the exit status only for a normal exit; death by a signal or a failed wait gives -1. The
  // value is cached for later calls.
  vExitCode = r == vPid && WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : -1;
  return vExitCode;
}

bool TChildProcess::WaitOutput(int pTimeoutMs) {
  if (vOutput < 0) return false;
  pollfd vPoll{vOutput, POLLIN, 0};
  // poll also reports hang-up once all writers are gone, so this is true at end of output too;
  // ReadAvailable then answers false.
  return ::poll(&vPoll, 1, pTimeoutMs) > 0;
}

bool TChildProcess::ReadAvailable(size_t pMax, std::string& pBlock) {
  pBlock.clear();
  if (vOutput < 0) return false;
  pBlock.resize(pMax);
  ssize_t n;
  while ((n = ::read(vOutput, pBlock.data(), pMax)) < 0 && errno == EINTR) {
  }
  pBlock.resize(n > 0 ? static_cast<size_t>(n) : 0);
  // True when data came (for example 10 bytes pending with pMax 4096 give a 10-byte block) or when
  // nothing is buffered yet (EAGAIN). False at end of output (read gives 0) or on another error,
  // with pBlock left empty.
  return n > 0 || (n < 0 && errno == EAGAIN);
}

std::vector<std::string> SplitCommandLine(const std::string& pCommandLine) {
  std::vector<std::string> vWords;
  std::string vWord;
  bool vInWord = false;
  char vQuote = 0;
  for (size_t i = 0; i < pCommandLine.size(); ++i) {
    const char c = pCommandLine[i];
    const bool vHasNext = i + 1 < pCommandLine.size();
    if (vQuote == '\'') {
      if (c == '\'')
        vQuote = 0;
      else
        vWord += c;
    } else if (vQuote == '"') {
      if (c == '"') {
        vQuote = 0;
      } else if (c == '\\' && vHasNext &&
                 (pCommandLine[i + 1] == '"' || pCommandLine[i + 1] == '\\')) {
        vWord += pCommandLine[++i];
      } else {
        vWord += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (vInWord) vWords.push_back(std::exchange(vWord, {}));
      vInWord = false;
    } else {
      vInWord = true;
      if (c == '\'' || c == '"') {
        vQuote = c;
      } else if (c == '\\' && vHasNext) {
        // Outside quotes a backslash takes the next character literally; a final lone backslash
        // has no next character and is kept as itself below.
        vWord += pCommandLine[++i];
      } else {
        vWord += c;
      }
    }
  }
  // A quote left open runs to the end of the line, and that word is still added.
  if (vInWord) vWords.push_back(vWord);
  return vWords;
}

pid_t StartDetachedProgram(const std::string& pProgram, const std::vector<std::string>& pArgs) {
  const std::string vPath = FindInPath(pProgram);
  if (vPath.empty()) return 0;
  // argv[0] is the name as given, not the resolved path; 0 is returned when PATH has no such
  // program.
  std::vector<std::string> vArgv{pProgram};
  vArgv.insert(vArgv.end(), pArgs.begin(), pArgs.end());
  return SpawnDetached(vPath, std::move(vArgv));
}

void KillGroup(pid_t pGroup) {
  // A negative pid signals the whole group. Values of 0 or below are ignored, since kill would
  // then target our own group or every process.
  if (pGroup > 0) ::kill(-pGroup, SIGKILL);
}

std::vector<TProcessEntry> ListProcesses() {
  std::vector<TProcessEntry> vList;
  std::error_code vError;
  for (const auto& vDir : std::filesystem::directory_iterator("/proc", vError)) {
    const std::string vName = vDir.path().filename().string();
    // Only all-digit entries are processes; entries such as "self" are skipped.
    if (vName.empty() || vName.find_first_not_of("0123456789") != std::string::npos) continue;
    TProcessEntry vEntry;
    // A process that ends between listing and reading is dropped because ReadEntry fails.
    if (ReadEntry(static_cast<pid_t>(std::stol(vName)), vEntry)) vList.push_back(std::move(vEntry));
  }
  return vList;
}

std::string ProcessExePath(pid_t pPid) {
  if (pPid <= 0) return {};
  std::error_code vError;
  const auto vPath =
      std::filesystem::read_symlink("/proc/" + std::to_string(pPid) + "/exe", vError);
  return vError ? std::string() : vPath.string();
}

void TerminateProcesses(const std::vector<TProcessEntry>& pTargets, int pGraceMs, bool pWholeTree) {
  const std::vector<TProcessEntry> vAll = ListProcesses();
  std::map<pid_t, TProcessEntry> vChosen;
  // For a duplicate pid, emplace keeps the first entry.
  for (const TProcessEntry& e : pTargets) vChosen.emplace(e.Pid, e);
  // Passes repeat until one adds nothing, so descendants listed before their parents are found on
  // a later pass. A process joins when its parent or its group id is already chosen: targets {100}
  // take 101 (parent 100), then 102 (parent 101).
  for (bool vGrew = pWholeTree; vGrew;) {
    vGrew = false;
    for (const TProcessEntry& e : vAll) {
      const bool vBelongs = vChosen.count(e.ParentPid) != 0 || vChosen.count(e.Group) != 0;
      if (vBelongs && vChosen.emplace(e.Pid, e).second) vGrew = true;
    }
  }
  const std::set<pid_t> vUntouchable = Untouchable(vAll);
  std::vector<std::unique_ptr<THeldProcess>> vHeld;
  for (const auto& [vPid, vEntry] : vChosen) {
    // Pids of 0 or below, kernel threads, init, this process and its ancestors are never
    // signalled, even when named as targets.
    if (vPid <= 0 || vEntry.KernelThread || vUntouchable.count(vPid) != 0) continue;
    auto h = std::make_unique<THeldProcess>(vEntry);
    // Entries that cannot be held, because they ended or their pid was reused since the snapshot,
    // are dropped.
    if (h->Held()) vHeld.push_back(std::move(h));
  }
  // SIGTERM goes to every target before any waiting, so they shut down in parallel.
  for (auto& h : vHeld) h->Signal(SIGTERM);
  const auto vLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(pGraceMs);
  auto AnyRunning = [&] {
    return std::any_of(vHeld.begin(), vHeld.end(), [](const auto& h) { return h->Running(); });
  };
  // Checks every 20 ms and stops early once all have ended; a grace of 0 or less leads straight to
  // SIGKILL.
  while (AnyRunning() && std::chrono::steady_clock::now() < vLimit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (auto& h : vHeld) {
    if (h->Running()) h->Signal(SIGKILL);
  }
}

void TerminateProcessTree(pid_t pPid, int pGraceMs, bool pWholeTree) {
  TProcessEntry vEntry;
  // A pid that does not exist or is a zombie leads to nothing being signalled.
  if (pPid <= 0 || !ReadEntry(pPid, vEntry)) return;
  TerminateProcesses({vEntry}, pGraceMs, pWholeTree);
}

}  // namespace quenarde
