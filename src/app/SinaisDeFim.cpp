/*
 * Builds the SIGINT and SIGTERM set on each call, both to block those signals for the calling
 * thread and to open a signalfd that reports them, so blocking must come first.
 */
#include <quenarde/app/SinaisDeFim.h>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quenarde {

namespace {

sigset_t SinaisDeFim() {
  sigset_t vSinais;
  sigemptyset(&vSinais);
  sigaddset(&vSinais, SIGINT);
  sigaddset(&vSinais, SIGTERM);
  return vSinais;
}

}  // namespace

void BloqueiaSinaisDeFim() {
  const sigset_t vFim = SinaisDeFim();
  if (const int vErro = pthread_sigmask(SIG_BLOCK, &vFim, nullptr); vErro != 0) {
    throw std::system_error(vErro, std::generic_category(), "pthread_sigmask");
  }
}

TSinaisDeFim::TSinaisDeFim() {
  const sigset_t vFim = SinaisDeFim();
  vDescritor = signalfd(-1, &vFim, SFD_CLOEXEC | SFD_NONBLOCK);
  if (vDescritor < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
}

TSinaisDeFim::~TSinaisDeFim() { close(vDescritor); }

int TSinaisDeFim::Le() {
  signalfd_siginfo vInfo{};
  // A short or failed read yields 0, including EAGAIN on this non-blocking descriptor when no
  // signal is pending.
  if (read(vDescritor, &vInfo, sizeof vInfo) != static_cast<ssize_t>(sizeof vInfo)) return 0;
  return static_cast<int>(vInfo.ssi_signo);
}

}  // namespace quenarde
