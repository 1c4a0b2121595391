// The desktop routines against a real X server (Xvfb, no window manager).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Instalacao.h"
#include "support/TempDir.h"
#include <quenarde/app/X11WindowSystem.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;

class X11WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb missing";
    vServidor = std::make_unique<test::TServidorXvfb>(vTemp.Path(), "640x480x24");
    // An empty display name means the server never came up, and its error text is printed to
    // explain why.
    ASSERT_FALSE(vServidor->Display().empty()) << vServidor->Erros();
    vDisplay = vServidor->Display();
    vX = XOpenDisplay(vDisplay.c_str());
    ASSERT_NE(vX, nullptr);
  }
  void TearDown() override {
    // Clearing the global window system before the members are destroyed releases the shared
    // TX11WindowSystem while its Xvfb server is still running.
    SetWindowSystem(nullptr);
    if (vX != nullptr) XCloseDisplay(vX);
  }

  // A mapped top-level window that says it belongs to pPid.
  Window Janela(pid_t pPid) {
    const Window w = XCreateSimpleWindow(vX, DefaultRootWindow(vX), 0, 0, 100, 100, 0, 0, 0);
    // A format-32 property is handed to Xlib as an array of long, so the pid is widened to
    // unsigned long instead of being passed as a pid_t.
    const unsigned long vPid = static_cast<unsigned long>(pPid);
    XChangeProperty(vX, w, XInternAtom(vX, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&vPid), 1);
    XMapWindow(vX, w);
    // XSync gets the property and the mapping to the server before the code under test looks for
    // them over its own connection.
    XSync(vX, False);
    return w;
  }

  test::TTempDir vTemp;
  std::unique_ptr<test::TServidorXvfb> vServidor;
  std::string vDisplay;
  Display* vX = nullptr;
};

// Three windows are created: one claiming another pid, then two of ours. The last one created ends
// up on top of the stack.
TEST_F(X11WindowSystemTest, JanelaDoProcessoFocoECapsLock) {
  SetWindowSystem(std::make_shared<TX11WindowSystem>(vDisplay));
  Util::Funcoes::TFuncoes& f = Util::Funcoes::TFuncoes::get();
  // The pid only has to differ from ours. No process needs to own it, because the window merely
  // claims it in _NET_WM_PID.
  const pid_t vOutro = ::getpid() + 1;
  const Window vDeOutro = Janela(vOutro);
  const Window vMinhaDeBaixo = Janela(::getpid());
  const Window vMinhaDeCima = Janela(::getpid());

  // Of two windows with the same pid, the lookup answers the higher one in the stack. It is
  // reached both through the instance and through the static call.
  EXPECT_EQ(f.GetHWNDFromPID(::getpid()), vMinhaDeCima) << "a primeira de cima para baixo";
  EXPECT_EQ(UClassFuncoes::TFuncoes::GetHWNDFromPID(vOutro), vDeOutro);
  // No window claims pid 1, so the lookup answers 0.
  EXPECT_EQ(f.GetHWNDFromPID(1), 0u);
  (void)vMinhaDeBaixo;

  // After focus moves, RetornaIdProcesso reports the pid that the focused window claims.
  f.SetaFocoProcessoExterno(vDeOutro);
  EXPECT_EQ(UClassFuncoes::TFuncoes::RetornaIdProcesso(), vOutro);
  XUnmapWindow(vX, vMinhaDeCima);  // "minimised"
  XSync(vX, False);
  // Focusing an unmapped window has to map it again, and the attributes read below confirm it.
  UClassFuncoes::TFuncoes::SetaFocoProcessoExterno(vMinhaDeCima);
  EXPECT_EQ(UClassFuncoes::TFuncoes::RetornaIdProcesso(), ::getpid());
  XWindowAttributes vAttr{};
  XGetWindowAttributes(vX, vMinhaDeCima, &vAttr);
  EXPECT_EQ(vAttr.map_state, IsViewable) << "restaurada";

  // A second, separate instance reads the state back, so the result is not just echoed by the
  // object that set it.
  TX11WindowSystem vX11(vDisplay);
  // The repeated values check that asking for the current state leaves it as it is rather than
  // toggling it.
  for (const bool vLigar : {true, true, false, false, true}) {
    f.LigaDesligaCapsLock(vLigar);
    EXPECT_EQ(vX11.CapsLockOn(), vLigar);
  }
  f.LigaDesligaCapsLock(false);
}

// A window id that is still listed but already destroyed must be skipped by the lookup and refused
// by activation, and calls made afterwards must keep working.
TEST_F(X11WindowSystemTest, JanelaFechadaEntreABuscaEOUsoEhRespostaNaoSaida) {
  SetWindowSystem(std::make_shared<TX11WindowSystem>(vDisplay));
  Util::Funcoes::TFuncoes& f = Util::Funcoes::TFuncoes::get();
  const Window vViva = Janela(::getpid());
  const Window vFechada = Janela(::getpid());
  XDestroyWindow(vX, vFechada);
  // The client list still names it, top of the stack, as a list read just
  // before the window closed would.
  const unsigned long vLista[] = {vViva, vFechada};  // bottom first
  XChangeProperty(vX, DefaultRootWindow(vX), XInternAtom(vX, "_NET_CLIENT_LIST_STACKING", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(vLista),
                  2);
  XSync(vX, False);

  // The dead id is on top of the list, yet the lookup answers the live window below it.
  EXPECT_EQ(f.GetHWNDFromPID(::getpid()), vViva);
  // This call must return. Xlib's default error handler would end the process on a request naming
  // a destroyed window.
  f.SetaFocoProcessoExterno(vFechada);
  EXPECT_FALSE(TX11WindowSystem(vDisplay).Activate(vFechada));
  f.SetaFocoProcessoExterno(vViva);
  EXPECT_EQ(UClassFuncoes::TFuncoes::RetornaIdProcesso(), ::getpid()) << "segue funcionando";
}

TEST_F(X11WindowSystemTest, DisplayInexistenteRespondeNada) {
  // No server answers on ":9999", so every query gives its empty answer (0 or false) instead of
  // throwing.
  TX11WindowSystem vNenhum(":9999");
  EXPECT_EQ(vNenhum.ActiveWindowProcess(), 0);
  EXPECT_EQ(vNenhum.WindowOfProcess(::getpid()), 0u);
  EXPECT_FALSE(vNenhum.Activate(1));
  EXPECT_FALSE(vNenhum.SetCapsLock(true));
}

}  // namespace
}  // namespace quenarde
