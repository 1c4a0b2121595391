/*
 * Holds one process-wide display implementation behind a mutex and hands out shared_ptr copies, so
 * a caller keeps the object it got even after another one is installed.
 */
#include <quenarde/platform/WindowSystem.h>

#include <mutex>

namespace quenarde {

namespace {

class TNoDisplay : public TWindowSystem {
 public:
  pid_t ActiveWindowProcess() override { return 0; }
  TWindowHandle WindowOfProcess(pid_t) override { return 0; }
  bool Activate(TWindowHandle) override { return false; }
  bool CapsLockOn() override { return false; }
  bool SetCapsLock(bool) override { return false; }
};

std::mutex& Mutex() {
  static std::mutex vMutex;
  return vMutex;
}

// Function-local statics are built on first use, so a call made during another file's static
// initialisation still finds a slot holding the no-display object.
std::shared_ptr<TWindowSystem>& Slot() {
  static std::shared_ptr<TWindowSystem> vCurrent = std::make_shared<TNoDisplay>();
  return vCurrent;
}

}  // namespace

std::shared_ptr<TWindowSystem> WindowSystem() {
  std::lock_guard vLock(Mutex());
  return Slot();
}

void SetWindowSystem(std::shared_ptr<TWindowSystem> pWindowSystem) {
  std::lock_guard vLock(Mutex());
  Slot() = pWindowSystem ? std::move(pWindowSystem) : std::make_shared<TNoDisplay>();
}

}  // namespace quenarde
