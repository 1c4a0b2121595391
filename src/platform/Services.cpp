/*
 * Reports, starts and stops systemd services through a TServiceManager. By default that is
 * TSystemdManager, which talks to the manager over a fresh system-bus connection per call. Each
 * public routine first checks the name, then obtains a manager from a factory guarded by a mutex.
 * It then asks for unit state or queues a job. StartService also waits for the job's JobRemoved
 * signal, which the manager records in a map keyed by job path as it processes bus messages. Tests
 * may swap the factory with SetServiceManagerFactory.
 */
#include <quenarde/platform/Services.h>

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace quenarde {

namespace {

using namespace std::chrono_literals;

const char* const cDestination = "org.freedesktop.systemd1";
const char* const cManagerPath = "/org/freedesktop/systemd1";
const char* const cManager = "org.freedesktop.systemd1.Manager";
const char* const cUnit = "org.freedesktop.systemd1.Unit";
// Every method call on the bus; the start job's wait has its own limit.
const uint64_t cCallTimeoutUs = 5'000'000;
// Upper bound on how long StartService waits for its job's JobRemoved signal.
const auto cStartWait = 30s;
// systemd's unit-name limit, counted with the ".service" suffix.
const size_t cUnitNameMax = 255;

// Flushes pending outgoing messages, then closes and releases the connection when the owning TBus
// goes away.
struct TBusUnref {
  void operator()(sd_bus* b) const { sd_bus_flush_close_unref(b); }
};
using TBus = std::unique_ptr<sd_bus, TBusUnref>;

// Frees an sd_bus_error and a reply at scope exit.
struct TCall {
  sd_bus_error Error = SD_BUS_ERROR_NULL;
  sd_bus_message* Reply = nullptr;
  TCall() = default;
  TCall(const TCall&) = delete;
  TCall& operator=(const TCall&) = delete;
  // Frees whatever error and reply the call left behind, on every return path.
  ~TCall() {
    sd_bus_error_free(&Error);
    sd_bus_message_unref(Reply);
  }
  // An InvalidArgs error from the manager is read as a name it refuses; any other failure is
  // Failed.
  TServiceManager::TAnswer Answer() const {
    return sd_bus_error_has_name(&Error, SD_BUS_ERROR_INVALID_ARGS)
               ? TServiceManager::TAnswer::InvalidName
               : TServiceManager::TAnswer::Failed;
  }
};

// systemd's manager on the system bus.
class TSystemdManager : public TServiceManager {
 public:
  // nullptr when the system bus cannot be opened or the call timeout cannot be set; vOwned closes
  // the bus on that early return.
  static std::unique_ptr<TServiceManager> Open() {
    sd_bus* vBus = nullptr;
    if (sd_bus_open_system(&vBus) < 0) return nullptr;
    TBus vOwned(vBus);
    if (sd_bus_set_method_call_timeout(vBus, cCallTimeoutUs) < 0) return nullptr;
    return std::unique_ptr<TServiceManager>(new TSystemdManager(std::move(vOwned)));
  }
  // Runs before vBus is destroyed, so the JobRemoved match is dropped while its connection still
  // exists.
  ~TSystemdManager() override { sd_bus_slot_unref(vJobSlot); }

  // LoadUnit yields the unit's object path even for an unknown unit, whose LoadState then reads
  // "not-found". The two states are required; FreezerState falls back to "running" when it cannot
  // be read.
  TAnswer State(const std::string& pUnit, TUnitState& pState) override {
    TCall c;
    if (sd_bus_call_method(vBus.get(), cDestination, cManagerPath, cManager, "LoadUnit", &c.Error,
                           &c.Reply, "s", pUnit.c_str()) < 0) {
      return c.Answer();
    }
    const char* vPath = nullptr;
    if (sd_bus_message_read(c.Reply, "o", &vPath) < 0 || vPath == nullptr) return TAnswer::Failed;
    if (!Property(vPath, "LoadState", pState.LoadState) ||
        !Property(vPath, "ActiveState", pState.ActiveState)) {
      return TAnswer::Failed;
    }
    if (!Property(vPath, "FreezerState", pState.FreezerState)) pState.FreezerState = "running";
    return TAnswer::Ok;
  }

  // The watch is installed before the job is queued, so a job that ends at once still has its
  // JobRemoved result recorded. Mode "replace" lets the new job replace a conflicting queued one.
  TAnswer Queue(const std::string& pMethod, const std::string& pUnit, std::string& pJob) override {
    if (!WatchJobs()) return TAnswer::Failed;
    TCall c;
    if (sd_bus_call_method(vBus.get(), cDestination, cManagerPath, cManager, pMethod.c_str(),
                           &c.Error, &c.Reply, "ss", pUnit.c_str(), "replace") < 0) {
      return c.Answer();
    }
    const char* vJob = nullptr;
    if (sd_bus_message_read(c.Reply, "o", &vJob) < 0 || vJob == nullptr) return TAnswer::Failed;
    pJob = vJob;
    return TAnswer::Ok;
  }

  // Loops until the result shows up in vResults. A positive sd_bus_process result means a message
  // was handled (possibly OnJobRemoved), so the map is checked again at once. Zero means nothing
  // is pending, so it waits for at most the time left. An error or a passed deadline yields "".
  std::string JobResult(const std::string& pJob,
                        std::chrono::steady_clock::time_point pDeadline) override {
    for (;;) {
      if (const auto i = vResults.find(pJob); i != vResults.end()) return i->second;
      const int r = sd_bus_process(vBus.get(), nullptr);
      if (r < 0) return {};
      if (r > 0) continue;
      const auto vLeft = pDeadline - std::chrono::steady_clock::now();
      if (vLeft <= 0s) return {};
      const auto vUs = std::chrono::duration_cast<std::chrono::microseconds>(vLeft).count();
      if (sd_bus_wait(vBus.get(), static_cast<uint64_t>(vUs)) < 0) return {};
    }
  }

 private:
  explicit TSystemdManager(TBus pBus) : vBus(std::move(pBus)) {}

  // The library allocates the returned string; it is copied into pValue and then released with
  // free.
  bool Property(const char* pPath, const char* pName, std::string& pValue) {
    sd_bus_error vError = SD_BUS_ERROR_NULL;
    char* vValue = nullptr;
    const int r =
        sd_bus_get_property_string(vBus.get(), cDestination, pPath, cUnit, pName, &vError, &vValue);
    sd_bus_error_free(&vError);
    if (r < 0 || vValue == nullptr) return false;
    pValue = vValue;
    std::free(vValue);
    return true;
  }

  // JobRemoved signals reach us from before the job is queued.
  bool WatchJobs() {
    // Set up at most once per connection; later calls reuse the same match.
    if (vJobSlot != nullptr) return true;
    // The match comes before Subscribe, which asks the manager to emit job signals to this client.
    if (sd_bus_match_signal(vBus.get(), &vJobSlot, cDestination, cManagerPath, cManager,
                            "JobRemoved", &OnJobRemoved, this) < 0) {
      return false;
    }
    TCall c;
    return sd_bus_call_method(vBus.get(), cDestination, cManagerPath, cManager, "Subscribe",
                              &c.Error, &c.Reply, "") >= 0;
  }

  // Signal body "uoss": job id, job path, unit, result. The result of every removed job is stored
  // under its job path, not only the ones queued here.
  static int OnJobRemoved(sd_bus_message* pMessage, void* pSelf, sd_bus_error*) {
    uint32_t vId = 0;
    const char *vJob = nullptr, *vUnit = nullptr, *vResult = nullptr;
    if (sd_bus_message_read(pMessage, "uoss", &vId, &vJob, &vUnit, &vResult) >= 0) {
      static_cast<TSystemdManager*>(pSelf)->vResults[vJob] = vResult;
    }
    return 0;
  }

  TBus vBus;
  sd_bus_slot* vJobSlot = nullptr;
  std::map<std::string, std::string> vResults;
};

// A function-local static, created on first use.
std::mutex& FactoryMutex() {
  static std::mutex vMutex;
  return vMutex;
}

// Holds the current factory; starts as TSystemdManager::Open.
TServiceManagerFactory& Factory() {
  static TServiceManagerFactory vFactory = &TSystemdManager::Open;
  return vFactory;
}

// The factory is copied under the lock and called outside it, so the lock is held only for the
// copy.
std::unique_ptr<TServiceManager> OpenManager() {
  TServiceManagerFactory vFactory;
  {
    std::lock_guard vLock(FactoryMutex());
    vFactory = Factory();
  }
  return vFactory();
}

// systemd's rule for a unit name: letters, digits and ":-_.\@", at most
// 255 characters with the suffix. Anything else names no unit.
bool ValidServiceName(const std::string& pName) {
  // The 8 counts ".service": a 247-character name gives 255 and passes, while 248 gives 256 and is
  // refused.
  if (pName.empty() || pName.size() + 8 > cUnitNameMax) return false;
  for (const char c : pName) {
    const bool vPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!vPlain && std::string_view(":-_.\\@").find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string UnitName(const std::string& pName) { return pName + ".service"; }

}  // namespace

// LoadState is checked first, so an unknown unit is ssNaoInstalado whatever its ActiveState says.
TStatusServico UnitStatus(const std::string& pLoadState, const std::string& pActiveState,
                          const std::string& pFreezerState) {
  if (pLoadState == "not-found") return ssNaoInstalado;
  if (pActiveState == "active") {
    if (pFreezerState == "frozen") return ssPausado;
    if (pFreezerState == "freezing" || pFreezerState == "thawing") return ssIndefinido;
    return ssEmExecucao;
  }
  if (pActiveState == "inactive" || pActiveState == "failed") return ssParado;
  if (pActiveState == "activating" || pActiveState == "deactivating" ||
      pActiveState == "reloading") {
    return ssIndefinido;
  }
  return ssNaoInstalado;
}

// An invalid name is ssNaoInstalado without contacting the manager; an unreachable manager is
// ssIndefinido.
TStatusServico ServiceStatus(const std::string& pName) {
  if (!ValidServiceName(pName)) return ssNaoInstalado;
  const auto vManager = OpenManager();
  if (!vManager) return ssIndefinido;
  TServiceManager::TUnitState vState;
  switch (vManager->State(UnitName(pName), vState)) {
    case TServiceManager::TAnswer::Ok:
      return UnitStatus(vState.LoadState, vState.ActiveState, vState.FreezerState);
    case TServiceManager::TAnswer::InvalidName:
      return ssNaoInstalado;
    case TServiceManager::TAnswer::Failed:
      break;
  }
  return ssIndefinido;
}

bool StartService(const std::string& pName) {
  if (!ValidServiceName(pName)) return false;
  const auto vManager = OpenManager();
  std::string vJob;
  if (!vManager ||
      vManager->Queue("StartUnit", UnitName(pName), vJob) != TServiceManager::TAnswer::Ok) {
    return false;
  }
  // Any result other than "done", including "" on timeout, counts as a failed start.
  if (vManager->JobResult(vJob, std::chrono::steady_clock::now() + cStartWait) != "done") {
    return false;
  }
  // "done" also ends the job of a unit that stopped at once; only a running one counts.
  TServiceManager::TUnitState vState;
  return vManager->State(UnitName(pName), vState) == TServiceManager::TAnswer::Ok &&
         UnitStatus(vState.LoadState, vState.ActiveState, vState.FreezerState) == ssEmExecucao;
}

// Returns once the job is accepted, without waiting for the unit to stop.
bool StopService(const std::string& pName) {
  if (!ValidServiceName(pName)) return false;
  const auto vManager = OpenManager();
  std::string vJob;
  return vManager &&
         vManager->Queue("StopUnit", UnitName(pName), vJob) == TServiceManager::TAnswer::Ok;
}

// An empty function restores TSystemdManager::Open.
void SetServiceManagerFactory(TServiceManagerFactory pFactory) {
  std::lock_guard vLock(FactoryMutex());
  Factory() = pFactory ? std::move(pFactory) : TServiceManagerFactory(&TSystemdManager::Open);
}

// The final return covers values outside the enumeration.
const char* StatusServicoName(TStatusServico pStatus) {
  switch (pStatus) {
    case ssIndefinido:
      return "ssIndefinido";
    case ssNaoInstalado:
      return "ssNaoInstalado";
    case ssEmExecucao:
      return "ssEmExecucao";
    case ssParado:
      return "ssParado";
    case ssPausado:
      return "ssPausado";
  }
  return "ssIndefinido";
}

}  // namespace quenarde
