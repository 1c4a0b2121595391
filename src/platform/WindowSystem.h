#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace quenarde {

// Window handle of the display system (an X11 window id); 0 = none.
using TWindowHandle = uint64_t;

// The desktop's windows and keyboard, as far as the utility routines need
// them. The application installs the implementation of its display at
// start-up; without one (no display, command-line tools) the default answers
// 0 / false and does nothing. Thread-safe to call; implementations talk to
// the display server, not to the toolkit.
class TWindowSystem {
 public:
  virtual ~TWindowSystem() = default;
  // Process that owns the active (foreground) window; 0 when unknown.
  virtual pid_t ActiveWindowProcess() = 0;
  // First top-level window, top of the stacking order first, owned by pPid.
  virtual TWindowHandle WindowOfProcess(pid_t pPid) = 0;
  // Restores (un-minimises) the window and makes it the active one.
  virtual bool Activate(TWindowHandle pWindow) = 0;
  virtual bool CapsLockOn() = 0;
  virtual bool SetCapsLock(bool pOn) = 0;
};

// The installed implementation (the "no display" one until another is set).
std::shared_ptr<TWindowSystem> WindowSystem();
// nullptr restores the "no display" implementation.
void SetWindowSystem(std::shared_ptr<TWindowSystem> pWindowSystem);

}  // namespace quenarde
