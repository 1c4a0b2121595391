#include <quenarde/app/X11WindowSystem.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quenarde {

namespace {

// Xlib's default error handler ends the process. A window can vanish
// between its look-up and its use (BadWindow): on the connections these
// routines open, an error only marks the call as failed; errors on other
// connections (the toolkit's) go to the handler that was there before.
thread_local Display* tOurDisplay = nullptr;
thread_local bool tFailed = false;
XErrorHandler gPrevious = nullptr;

int OnError(Display* d, XErrorEvent* e) {
  if (d != nullptr && d == tOurDisplay) {
    tFailed = true;
    return 0;
  }
  return gPrevious != nullptr ? gPrevious(d, e) : 0;
}

void InstallErrorHandler() {
  static std::once_flag vOnce;
  std::call_once(vOnce, [] { gPrevious = XSetErrorHandler(&OnError); });
}

struct TDisplayClose {
  void operator()(Display* d) const {
    XCloseDisplay(d);
    if (tOurDisplay == d) tOurDisplay = nullptr;
  }
};
using TDisplay = std::unique_ptr<Display, TDisplayClose>;

// A connection of this thread whose errors are answers, not exits.
TDisplay Open(const std::string& pName) {
  InstallErrorHandler();
  TDisplay d(XOpenDisplay(pName.empty() ? nullptr : pName.c_str()));
  tOurDisplay = d.get();
  tFailed = false;
  return d;
}

// Whether a request since the last check failed (all answers received).
bool Failed(Display* d) {
  XSync(d, False);
  return std::exchange(tFailed, false);
}

// Values of a 32-bit (CARDINAL or WINDOW) property; empty when absent.
std::vector<unsigned long> Property(Display* d, Window w, const char* pName, Atom pType) {
  Atom vType = None;
  int vFormat = 0;
  unsigned long vCount = 0, vAfter = 0;
  unsigned char* vData = nullptr;
  const Atom vName = XInternAtom(d, pName, True);
  if (vName == None || XGetWindowProperty(d, w, vName, 0, 65536, False, pType, &vType, &vFormat,
                                          &vCount, &vAfter, &vData) != Success) {
    tFailed = false;  // a window gone meanwhile has no property
    return {};
  }
  std::vector<unsigned long> vValues;
  if (vData != nullptr && vFormat == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(vData);  // Xlib widens to long
    vValues.assign(v, v + vCount);
  }
  if (vData != nullptr) XFree(vData);
  return vValues;
}

pid_t WindowPid(Display* d, Window w) {
  const auto v = Property(d, w, "_NET_WM_PID", XA_CARDINAL);
  return v.empty() ? 0 : static_cast<pid_t>(v.front());
}

// Top-level windows, top of the stacking order first.
std::vector<Window> TopLevels(Display* d) {
  const Window vRoot = DefaultRootWindow(d);
  auto vList = Property(d, vRoot, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  std::vector<Window> vWindows(vList.rbegin(), vList.rend());
  if (!vWindows.empty()) return vWindows;
  Window vRootRet = 0, vParent = 0;
  Window* vChildren = nullptr;
  unsigned vCount = 0;
  if (XQueryTree(d, vRoot, &vRootRet, &vParent, &vChildren, &vCount) != 0 && vChildren != nullptr) {
    vWindows.assign(vChildren, vChildren + vCount);  // bottom first
    XFree(vChildren);
  }
  return {vWindows.rbegin(), vWindows.rend()};
}

// The window, or the nearest ancestor below the root, that carries a pid.
pid_t PidOfWindowOrParent(Display* d, Window w) {
  const Window vRoot = DefaultRootWindow(d);
  while (w != 0 && w != vRoot && w != PointerRoot) {
    if (const pid_t p = WindowPid(d, w)) return p;
    Window vRootRet = 0, vParent = 0;
    Window* vChildren = nullptr;
    unsigned vCount = 0;
    if (XQueryTree(d, w, &vRootRet, &vParent, &vChildren, &vCount) == 0) {
      tFailed = false;
      return 0;
    }
    if (vChildren != nullptr) XFree(vChildren);
    w = vParent;
  }
  return 0;
}

}  // namespace

pid_t TX11WindowSystem::ActiveWindowProcess() {
  const TDisplay d = Open(vDisplay);
  if (!d) return 0;
  const auto vActive =
      Property(d.get(), DefaultRootWindow(d.get()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  Window w = vActive.empty() ? 0 : vActive.front();
  if (w == 0) {  // no window manager publishing it: the input focus
    int vRevert = 0;
    XGetInputFocus(d.get(), &w, &vRevert);
  }
  return PidOfWindowOrParent(d.get(), w);
}

TWindowHandle TX11WindowSystem::WindowOfProcess(pid_t pPid) {
  const TDisplay d = Open(vDisplay);
  if (!d || pPid <= 0) return 0;
  for (const Window w : TopLevels(d.get())) {
    if (WindowPid(d.get(), w) == pPid) return w;
  }
  return 0;
}

bool TX11WindowSystem::Activate(TWindowHandle pWindow) {
  const TDisplay d = Open(vDisplay);
  if (!d || pWindow == 0) return false;
  Display* x = d.get();
  const Window w = static_cast<Window>(pWindow);
  XWindowAttributes vAttr{};
  if (XGetWindowAttributes(x, w, &vAttr) == 0) {
    tFailed = false;
    return false;
  }
  XMapRaised(x, w);             // also restores a minimised (unmapped) window
  if (Failed(x)) return false;  // closed since the look-up
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // request from a pager/tool: honoured without focus stealing rules
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(x, False);
  // Without a window manager nobody answers the request: focus it directly
  // once it is viewable.
  if (XGetWindowAttributes(x, w, &vAttr) != 0 && vAttr.map_state == IsViewable) {
    XSetInputFocus(x, w, RevertToParent, CurrentTime);
  }
  return !Failed(x);
}

bool TX11WindowSystem::CapsLockOn() {
  const TDisplay d = Open(vDisplay);
  XkbStateRec vState{};
  if (!d || XkbGetState(d.get(), XkbUseCoreKbd, &vState) != Success) return false;
  return (vState.locked_mods & LockMask) != 0;
}

bool TX11WindowSystem::SetCapsLock(bool pOn) {
  const TDisplay d = Open(vDisplay);
  if (!d) return false;
  const bool vOk = XkbLockModifiers(d.get(), XkbUseCoreKbd, LockMask, pOn ? LockMask : 0) != 0;
  XSync(d.get(), False);
  return vOk;
}

void InstallX11WindowSystem() {
  const char* vDisplay = std::getenv("DISPLAY");
  if (vDisplay == nullptr || *vDisplay == '\0') return;
  if (!Open("")) return;
  SetWindowSystem(std::make_shared<TX11WindowSystem>());
}

}  // namespace quenarde
