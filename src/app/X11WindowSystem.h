#pragma once

#include <string>

#include <quenarde/platform/WindowSystem.h>

namespace quenarde {

// The desktop through Xlib: EWMH (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING,
// _NET_WM_PID) when a window manager publishes them, the plain window tree
// and input focus otherwise; XKB for Caps Lock. Each call opens its own
// connection to the display, so any thread may call.
class TX11WindowSystem : public TWindowSystem {
 public:
  // pDisplay "" = $DISPLAY.
  explicit TX11WindowSystem(std::string pDisplay = "") : vDisplay(std::move(pDisplay)) {}
  pid_t ActiveWindowProcess() override;
  TWindowHandle WindowOfProcess(pid_t pPid) override;
  bool Activate(TWindowHandle pWindow) override;
  bool CapsLockOn() override;
  bool SetCapsLock(bool pOn) override;

 private:
  std::string vDisplay;
};

// Installs the X11 implementation when a display is reachable.
void InstallX11WindowSystem();

}  // namespace quenarde
