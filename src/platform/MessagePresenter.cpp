/*
 * Keeps one process-wide presenter, starting as the console presenter, behind a mutex.
 * MessagePresenter hands out a shared_ptr copy, so a presenter in use outlives any replacement
 * installed meanwhile. The console presenter picks an answer without showing anything.
 */
#include <quenarde/platform/MessagePresenter.h>

#include <algorithm>
#include <mutex>

namespace quenarde {

namespace {

std::mutex vPresenterMutex;

// A function-local static, so the console default is built on first use, whichever caller comes
// first.
std::shared_ptr<TMessagePresenter>& Installed() {
  static std::shared_ptr<TMessagePresenter> vPresenter =
      std::make_shared<TConsoleMessagePresenter>();
  return vPresenter;
}

bool Has(const TMsgDlgButtons& pButtons, TMsgDlgBtn pButton) {
  return std::find(pButtons.begin(), pButtons.end(), pButton) != pButtons.end();
}

}  // namespace

TMsgDlgBtn TConsoleMessagePresenter::Show(TMsgDlgType, const std::string&,
                                          const TMsgDlgButtons& pButtons, TMsgDlgBtn,
                                          const std::string&) {
  // Worked cases: {mbNo, mbYes} gives mbYes, {mbCancel} gives mbCancel, and {} gives mbOK, so
  // front() is never reached on an empty list.
  if (Has(pButtons, mbYes)) return mbYes;
  if (Has(pButtons, mbOK) || pButtons.empty()) return mbOK;
  return pButtons.front();
}

std::shared_ptr<TMessagePresenter> MessagePresenter() {
  std::lock_guard vLock(vPresenterMutex);
  return Installed();
}

void SetMessagePresenter(std::shared_ptr<TMessagePresenter> pPresenter) {
  if (!pPresenter) pPresenter = std::make_shared<TConsoleMessagePresenter>();
  std::lock_guard vLock(vPresenterMutex);
  Installed() = std::move(pPresenter);
}

}  // namespace quenarde
