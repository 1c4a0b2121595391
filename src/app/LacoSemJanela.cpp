/*
 * Runs one thread's loop that waits in poll on two descriptors: the signal descriptor of vSinais
 * and an eventfd that Posta and Para write to. Any thread queues a task under vMutex and bumps the
 * eventfd; Executa then takes the whole queue at once, runs the tick whenever its deadline has
 * passed, and returns on a signal read or once vParar is set. Exceptions from tasks and ticks go
 * to the caller's handler and the loop goes on.
 */
#include <quenarde/app/LacoSemJanela.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace quenarde {

namespace {

using TRelogio = std::chrono::steady_clock;

// errno must still hold the failed call's code, so nothing may run between that call and this
// throw.
[[noreturn]] void FalhaDoSistema(const char* pOnde) {
  throw std::system_error(errno, std::generic_category(), pOnde);
}

void Protegido(const TLacoSemJanela::TTarefa& pTarefa,
               const std::function<void(const std::exception&)>& pTrataExcecao) {
  try {
    pTarefa();
  } catch (const std::exception& E) {
    if (pTrataExcecao) pTrataExcecao(E);
  }
}

}  // namespace

TLacoSemJanela::TLacoSemJanela() {
  // main blocked them already; a loop made elsewhere (a test) must not lose them to a default
  // handler either.
  BloqueiaSinaisDeFim();
  // Non-blocking, so a write to a full counter in Acorda fails with EAGAIN and does not block the
  // posting thread.
  vEventos = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (vEventos < 0) FalhaDoSistema("eventfd");
}

TLacoSemJanela::~TLacoSemJanela() { close(vEventos); }

void TLacoSemJanela::Posta(TTarefa pTarefa) {
  {
    std::lock_guard vTrava(vMutex);
    vTarefas.push_back(std::move(pTarefa));
  }
  Acorda();
}

void TLacoSemJanela::Para() {
  {
    std::lock_guard vTrava(vMutex);
    vParar = true;
  }
  Acorda();
}

void TLacoSemJanela::Acorda() {
  const std::uint64_t vUm = 1;
  // A full counter already means "wake up"; nothing else can fail here.
  [[maybe_unused]] const ssize_t vEscrito = write(vEventos, &vUm, sizeof vUm);
}

void TLacoSemJanela::ExecutaPostadas(
    const std::function<void(const std::exception&)>& pTrataExcecao) {
  std::uint64_t vContador = 0;
  // Reading resets the counter to zero, so poll stops reporting it; it happens before the swap, so
  // a task posted after the swap leaves a fresh wake-up.
  [[maybe_unused]] const ssize_t vLido = read(vEventos, &vContador, sizeof vContador);
  std::deque<TTarefa> vAgora;
  {
    std::lock_guard vTrava(vMutex);
    // Tasks run outside the mutex, so a task may call Posta; what it posts waits for the next
    // wake-up.
    vAgora.swap(vTarefas);
  }
  for (const TTarefa& vTarefa : vAgora) Protegido(vTarefa, pTrataExcecao);
}

int TLacoSemJanela::Executa(std::chrono::milliseconds pIntervalo, const TTarefa& pTick,
                            const std::function<void(const std::exception&)>& pTrataExcecao) {
  TRelogio::time_point vProximo = TRelogio::now() + pIntervalo;
  for (;;) {
    {
      std::lock_guard vTrava(vMutex);
      if (vParar) return 0;
    }
    const auto vFalta =
        std::chrono::duration_cast<std::chrono::milliseconds>(vProximo - TRelogio::now());
    pollfd vDescritores[2] = {{vSinais.Descritor(), POLLIN, 0}, {vEventos, POLLIN, 0}};
    // The timeout is what is left until the tick, clamped at 0 when overdue: 5000 ms due with 5200
    // ms gone gives -200, so poll returns at once.
    const int vProntos =
        poll(vDescritores, 2,
             static_cast<int>(std::max<long long>(0, static_cast<long long>(vFalta.count()))));
    if (vProntos < 0 && errno != EINTR) FalhaDoSistema("poll");
    if (vProntos > 0 && (vDescritores[0].revents & POLLIN)) {
      // Le can return 0; the loop then just goes on.
      if (const int vSinal = vSinais.Le(); vSinal != 0) return vSinal;
    }
    if (vProntos > 0 && (vDescritores[1].revents & POLLIN)) ExecutaPostadas(pTrataExcecao);
    if (TRelogio::now() >= vProximo) {
      Protegido(pTick, pTrataExcecao);
      // The next deadline counts from after the tick, so a slow tick pushes later ticks back and
      // missed ones are not caught up.
      vProximo = TRelogio::now() + pIntervalo;
    }
  }
}

}  // namespace quenarde
