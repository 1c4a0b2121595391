#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quenarde {

// State of an operating-system service as the utility routines report it.
enum TStatusServico {
  ssIndefinido = 0,
  ssNaoInstalado = 1,
  ssEmExecucao = 2,
  ssParado = 3,
  ssPausado = 4
};

// Services are systemd units "<name>.service". None of these raises; every
// call to the manager is bounded in time.

// ssNaoInstalado for a name that cannot be a unit's or that systemd does not
// know; ssIndefinido without a manager or when the query fails; otherwise
// UnitStatus of its states.
TStatusServico ServiceStatus(const std::string& pName);
// Queues the start job and waits (bounded) for its result, as systemctl
// does: true only when the job finished "done" and the unit is running.
bool StartService(const std::string& pName);
// True when systemd accepted the stop job.
bool StopService(const std::string& pName);

// Maps a unit's LoadState, ActiveState and FreezerState: "not-found" →
// ssNaoInstalado; active → ssEmExecucao, or ssPausado while frozen and
// ssIndefinido while freezing or thawing; inactive, failed → ssParado;
// activating, deactivating, reloading → ssIndefinido; anything else →
// ssNaoInstalado.
TStatusServico UnitStatus(const std::string& pLoadState, const std::string& pActiveState,
                          const std::string& pFreezerState = "running");

// The enumeration's own name ("ssEmExecucao").
const char* StatusServicoName(TStatusServico pStatus);

// The service manager as the routines above use it: systemd over the system
// bus (sd-bus) in the program. One object is one connection, opened for one
// routine call.
class TServiceManager {
 public:
  enum class TAnswer { Ok, InvalidName, Failed };
  struct TUnitState {
    std::string LoadState, ActiveState, FreezerState = "running";
  };
  virtual ~TServiceManager() = default;
  // Loads the unit's description (an unknown unit: LoadState "not-found").
  virtual TAnswer State(const std::string& pUnit, TUnitState& pState) = 0;
  // Queues a job ("StartUnit" or "StopUnit", mode "replace"); pJob names it.
  // Its result is watched from before it is queued.
  virtual TAnswer Queue(const std::string& pMethod, const std::string& pUnit,
                        std::string& pJob) = 0;
  // The job's result ("done", "failed", "timeout", "canceled",
  // "dependency", "skipped"); "" when it has not finished by pDeadline.
  virtual std::string JobResult(const std::string& pJob,
                                std::chrono::steady_clock::time_point pDeadline) = 0;
};
// nullptr from the factory: no manager reachable.
using TServiceManagerFactory = std::function<std::unique_ptr<TServiceManager>()>;
// Puts another manager (a test's) in systemd's place; nullptr restores systemd.
void SetServiceManagerFactory(TServiceManagerFactory pFactory);

}  // namespace quenarde
