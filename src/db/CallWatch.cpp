#include <quenarde/db/CallWatch.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

#include <quenarde/db/FirebirdApi.h>

namespace quenarde {

namespace fbdetail {

namespace {

using TClock = std::chrono::steady_clock;

long long Now() { return TClock::now().time_since_epoch().count(); }
TClock::time_point Moment(long long pTicks) { return TClock::time_point(TClock::duration(pTicks)); }

// The connections alive in the process, and the thread that cancels their calls past a limit.
// Never destroyed: connections of static objects may outlive every other static.
class TRegistry {
 public:
  void Add(TConnectionState* pState) {
    const std::lock_guard vGuard(vMutex);
    vStates.insert(pState);
  }
  void Remove(TConnectionState* pState) {
    const std::lock_guard vGuard(vMutex);
    vStates.erase(pState);
  }
  void SetAttachment(TConnectionState& pState, Firebird::IAttachment* pAttachment) {
    const std::lock_guard vGuard(vMutex);
    pState.Watch.Attachment = pAttachment;
  }
  void LimitSet() {
    const std::lock_guard vGuard(vMutex);
    StartWatcher();
  }
  void CancelAll() {
    const std::lock_guard vGuard(vMutex);
    StartWatcher();
    const long long vNow = Now();
    for (TConnectionState* vState : vStates) {
      TCallWatch& W = vState->Watch;
      if (W.Since.load() == 0 || W.Attachment == nullptr) continue;
      W.StopCancel.store(vNow);
      Cancel(W.Attachment, fb_cancel_raise);
    }
  }
  void Answered() { vLastAnswer.store(Now()); }

  TDatabaseCalls Snapshot() {
    TDatabaseCalls vCalls;
    const long long vNow = Now();
    const std::lock_guard vGuard(vMutex);
    for (TConnectionState* vState : vStates) {
      const long long vSince = vState->Watch.Since.load();
      if (vSince == 0) continue;
      ++vCalls.InProgress;
      if (!vCalls.OldestStart || Moment(vSince) < *vCalls.OldestStart) {
        vCalls.OldestStart = Moment(vSince);
      }
      const long long vLimit = vState->Watch.Limit.load();
      const long long vStuck =
          std::chrono::duration_cast<TClock::duration>(AbortAfterCancel + StuckAfterAbort).count();
      if (vLimit > 0 && vNow - vSince > vLimit + vStuck) vCalls.Stuck = true;
    }
    if (const long long vLast = vLastAnswer.load(); vLast != 0) vCalls.LastAnswer = Moment(vLast);
    return vCalls;
  }

 private:
  void Watch() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      const long long vNow = Now();
      const long long vAbortAfter =
          std::chrono::duration_cast<TClock::duration>(AbortAfterCancel).count();
      const std::lock_guard vGuard(vMutex);
      for (TConnectionState* vState : vStates) {
        TCallWatch& W = vState->Watch;
        const long long vSince = W.Since.load();
        const long long vLimit = W.Limit.load();
        if (vSince == 0 || W.Attachment == nullptr) continue;
        AbortIfStopNotHeard(W, vSince, vNow, vAbortAfter);
        if (vLimit == 0) continue;
        const long long vAge = vNow - vSince;
        const int vStage = W.Stage.load();
        // A call that ended meanwhile may get the cancel at its next call instead; rare, and it
        // then fails like this one would have.
        if (vStage == 0 && vAge > vLimit) {
          Cancel(W.Attachment, fb_cancel_raise);
          W.Stage.store(1);
        } else if (vStage == 1 && vAge > vLimit + vAbortAfter) {
          Cancel(W.Attachment, fb_cancel_abort);
          W.Stage.store(2);
        }
      }
    }
  }
  // Under vMutex.
  void StartWatcher() {
    if (vStarted) return;
    vStarted = true;
    // Signals are for the threads that wait for them, never for this one.
    sigset_t vAll, vPrevious;
    sigfillset(&vAll);
    pthread_sigmask(SIG_BLOCK, &vAll, &vPrevious);
    std::thread([this] { Watch(); }).detach();
    pthread_sigmask(SIG_SETMASK, &vPrevious, nullptr);
  }
  // A call a stop cancelled that still runs AbortAfterCancel later: its attachment is aborted.
  static void AbortIfStopNotHeard(TCallWatch& W, long long pSince, long long pNow,
                                  long long pAbortAfter) {
    const long long vStop = W.StopCancel.load();
    if (vStop == 0 || pSince > vStop || W.Stage.load() == 2) return;
    if (pNow - vStop <= pAbortAfter) return;
    Cancel(W.Attachment, fb_cancel_abort);
    W.Stage.store(2);
  }
  // Asynchronous by design: returns at once also while the attachment's owner waits for a server
  // that does not answer.
  static void Cancel(Firebird::IAttachment* pAttachment, int pKind) {
    TStatus vStatus;
    pAttachment->cancelOperation(vStatus(), pKind);
  }

  std::mutex vMutex;  // guards vStates, every state's Watch.Attachment, vStarted
  std::set<TConnectionState*> vStates;
  bool vStarted = false;
  std::atomic<long long> vLastAnswer{0};
};

TRegistry& Registry() {
  static TRegistry* const vRegistry = new TRegistry;
  return *vRegistry;
}

}  // namespace

void WatchAdd(TConnectionState* State) { Registry().Add(State); }
void WatchRemove(TConnectionState* State) { Registry().Remove(State); }
void WatchAttachment(TConnectionState& State, Firebird::IAttachment* Attachment) {
  Registry().SetAttachment(State, Attachment);
}
void WatchLimit(TConnectionState& State, std::chrono::seconds Limit) {
  State.Watch.Limit.store(std::chrono::duration_cast<TClock::duration>(Limit).count() > 0
                              ? std::chrono::duration_cast<TClock::duration>(Limit).count()
                              : 0);
  if (Limit.count() > 0) Registry().LimitSet();
}

TCallGuard::TCallGuard(TConnectionState& State, bool Answer)
    : vWatch(State.Watch), vExceptions(std::uncaught_exceptions()), vAnswer(Answer) {
  if (vWatch.Depth++ > 0) return;
  vWatch.Stage.store(0);
  vWatch.Since.store(Now());
}

TCallGuard::~TCallGuard() {
  if (--vWatch.Depth > 0) return;
  vWatch.Since.store(0);
  if (vAnswer && std::uncaught_exceptions() == vExceptions) Registry().Answered();
}

}  // namespace fbdetail

TDatabaseCalls DatabaseCalls() { return fbdetail::Registry().Snapshot(); }

void CancelDatabaseCalls() noexcept {
  try {
    fbdetail::Registry().CancelAll();
  } catch (const std::exception&) {
    // Only a thread that could not start: the calls then end by themselves.
  }
}

}  // namespace quenarde
