#include "platform/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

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
  std::ifstream vIn(pPath, std::ios::binary);
  if (!vIn) return false;
  std::stringstream vBuffer;
  vBuffer << vIn.rdbuf();
  pText = vBuffer.str();
  return true;
}

// "pid (comm) S ppid pgrp ..." — comm may hold blanks and parentheses.
bool ReadStat(pid_t pPid, TProcessEntry& pEntry, std::string& pComm, char& pState) {
  std::string vText;
  if (!ReadFile("/proc/" + std::to_string(pPid) + "/stat", vText)) return false;
  const size_t vOpen = vText.find('(');
  const size_t vClose = vText.rfind(')');
  if (vOpen == std::string::npos || vClose == std::string::npos || vClose < vOpen) return false;
  pComm = vText.substr(vOpen + 1, vClose - vOpen - 1);
  std::istringstream vRest(vText.substr(vClose + 1));
  long vParent = 0, vGroup = 0;
  if (!(vRest >> pState >> vParent >> vGroup)) return false;
  pEntry.Pid = pPid;
  pEntry.ParentPid = static_cast<pid_t>(vParent);
  pEntry.Group = static_cast<pid_t>(vGroup);
  return true;
}

std::string FirstCommandWord(pid_t pPid) {
  std::string vText;
  if (!ReadFile("/proc/" + std::to_string(pPid) + "/cmdline", vText)) return {};
  return vText.substr(0, vText.find('\0'));
}

bool IsRunning(pid_t pPid) {
  TProcessEntry vEntry;
  std::string vComm;
  char vState = 0;
  return ReadStat(pPid, vEntry, vComm, vState) && vState != 'Z' && vState != 'X';
}

// Whole path of pProgram through PATH (as execvp would find it); "" when none.
std::string FindInPath(const std::string& pProgram) {
  if (pProgram.find('/') != std::string::npos) return pProgram;
  const char* vPath = std::getenv("PATH");
  std::istringstream vDirs(vPath != nullptr ? vPath : "/usr/bin:/bin");
  std::string vDir;
  while (std::getline(vDirs, vDir, ':')) {
    const std::string vCandidate = (vDir.empty() ? "." : vDir) + "/" + pProgram;
    if (::access(vCandidate.c_str(), X_OK) == 0) return vCandidate;
  }
  return {};
}

// Double fork: the intermediate child reports the grandchild's identifier and
// ends at once, so the program runs under init (or a subreaper), never as our
// zombie. A status pipe closed on exec tells whether exec succeeded.
pid_t SpawnDetached(const std::string& pPath, std::vector<std::string> pArgv) {
  std::vector<char*> vArgv;
  for (std::string& vArg : pArgv) vArgv.push_back(vArg.data());
  vArgv.push_back(nullptr);
  int vPipe[2];
  if (::pipe2(vPipe, O_CLOEXEC) != 0) return 0;
  TFd vRead(vPipe[0]), vWrite(vPipe[1]);
  const pid_t vMiddle = ::fork();
  if (vMiddle < 0) return 0;
  if (vMiddle == 0) {
    ::setsid();
    const pid_t vChild = ::fork();
    if (vChild == 0) {
      const int vNull = ::open("/dev/null", O_RDONLY);
      if (vNull >= 0) ::dup2(vNull, STDIN_FILENO);
      ::execve(pPath.c_str(), vArgv.data(), environ);
      const int vErr = errno;
      (void)!::write(vWrite.Get(), &vErr, sizeof vErr);
      ::_exit(127);
    }
    (void)!::write(vWrite.Get(), &vChild, sizeof vChild);
    ::_exit(0);
  }
  vWrite.Reset();
  pid_t vChild = 0;
  int vErr = 0;
  const bool vGotPid = ::read(vRead.Get(), &vChild, sizeof vChild) == sizeof vChild;
  const bool vExecFailed = ::read(vRead.Get(), &vErr, sizeof vErr) == sizeof vErr;
  int vStatus = 0;
  while (::waitpid(vMiddle, &vStatus, 0) < 0 && errno == EINTR) {
  }
  return vGotPid && vChild > 0 && !vExecFailed ? vChild : 0;
}

}  // namespace

std::unique_ptr<TChildProcess> TChildProcess::Start(const std::string& pCommandLine,
                                                    bool pCaptureOutput) {
  int vPipe[2] = {-1, -1};
  if (pCaptureOutput && ::pipe2(vPipe, O_CLOEXEC) != 0) return nullptr;
  TFd vRead(vPipe[0]), vWrite(vPipe[1]);
  TSpawnActions vActions;
  ::posix_spawn_file_actions_addopen(vActions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (pCaptureOutput) {
    ::posix_spawn_file_actions_adddup2(vActions.Get(), vWrite.Get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(vActions.Get(), vWrite.Get(), STDERR_FILENO);
  }
  TSpawnAttr vAttr;
  ::posix_spawnattr_setflags(vAttr.Get(), POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(vAttr.Get(), 0);
  std::string vShell = cShell, vDashC = "-c", vLine = pCommandLine;
  char* vArgv[] = {vShell.data(), vDashC.data(), vLine.data(), nullptr};
  pid_t vPid = -1;
  if (::posix_spawn(&vPid, cShell, vActions.Get(), vAttr.Get(), vArgv, environ) != 0) {
    return nullptr;
  }
  if (pCaptureOutput) ::fcntl(vRead.Get(), F_SETFL, ::fcntl(vRead.Get(), F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<TChildProcess>(new TChildProcess(vPid, vRead.Release()));
}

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
    const int vFlags = WEXITED | WNOWAIT | (pTimeoutMs < 0 ? 0 : WNOHANG);
    const int r = ::waitid(P_PID, static_cast<id_t>(vPid), &vInfo, vFlags);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || vInfo.si_pid == vPid) return true;  // ended (or not ours to wait for)
    if (std::chrono::steady_clock::now() >= vLimit) return false;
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
  vExitCode = r == vPid && WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : -1;
  return vExitCode;
}

bool TChildProcess::WaitOutput(int pTimeoutMs) {
  if (vOutput < 0) return false;
  pollfd vPoll{vOutput, POLLIN, 0};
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
        vWord += pCommandLine[++i];
      } else {
        vWord += c;
      }
    }
  }
  if (vInWord) vWords.push_back(vWord);
  return vWords;
}

pid_t StartDetachedProgram(const std::string& pProgram, const std::vector<std::string>& pArgs) {
  const std::string vPath = FindInPath(pProgram);
  if (vPath.empty()) return 0;
  std::vector<std::string> vArgv{pProgram};
  vArgv.insert(vArgv.end(), pArgs.begin(), pArgs.end());
  return SpawnDetached(vPath, std::move(vArgv));
}

void KillGroup(pid_t pGroup) {
  if (pGroup > 0) ::kill(-pGroup, SIGKILL);
}

std::vector<TProcessEntry> ListProcesses() {
  std::vector<TProcessEntry> vList;
  std::error_code vError;
  for (const auto& vDir : std::filesystem::directory_iterator("/proc", vError)) {
    const std::string vName = vDir.path().filename().string();
    if (vName.empty() || vName.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t vPid = static_cast<pid_t>(std::stol(vName));
    TProcessEntry vEntry;
    std::string vComm;
    char vState = 0;
    if (!ReadStat(vPid, vEntry, vComm, vState) || vState == 'Z' || vState == 'X') continue;
    vEntry.ExePath = ProcessExePath(vPid);
    if (vEntry.ExePath.empty()) vEntry.ExePath = FirstCommandWord(vPid);
    if (vEntry.ExePath.empty()) vEntry.ExePath = vComm;
    vList.push_back(std::move(vEntry));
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

void TerminateProcessTree(pid_t pPid, int pGraceMs, bool pWholeTree) {
  if (pPid <= 0 || pPid == ::getpid()) return;
  const std::vector<TProcessEntry> vAll = ListProcesses();
  std::set<pid_t> vTree{pPid};
  for (bool vGrew = pWholeTree; vGrew;) {
    vGrew = false;
    for (const TProcessEntry& e : vAll) {
      const bool vBelongs = vTree.count(e.ParentPid) != 0 || e.Group == pPid;
      if (vBelongs && vTree.insert(e.Pid).second) vGrew = true;
    }
  }
  vTree.erase(::getpid());
  for (pid_t p : vTree) ::kill(p, SIGTERM);
  const auto vLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(pGraceMs);
  for (;;) {
    bool vAnyLeft = false;
    for (pid_t p : vTree) vAnyLeft = vAnyLeft || IsRunning(p);
    if (!vAnyLeft) return;
    if (std::chrono::steady_clock::now() >= vLimit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (pid_t p : vTree) {
    if (IsRunning(p)) ::kill(p, SIGKILL);
  }
}

}  // namespace quenarde
