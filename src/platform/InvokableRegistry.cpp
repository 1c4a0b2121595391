/*
 * Keeps one process-wide list of interface descriptions behind a mutex, created on the first call
 * to get(). RegisterInterface appends only when no stored name matches ignoring case, so the first
 * registration wins. Find copies the first match out under the same lock.
 */
#include <quenarde/platform/InvokableRegistry.h>

#include <algorithm>

#include <quenarde/platform/Text.h>

namespace quenarde {

TInvokableRegistry& TInvokableRegistry::get() {
  static TInvokableRegistry vRegistro;
  return vRegistro;
}

void TInvokableRegistry::RegisterInterface(const TInvokableInterface& pInterface) {
  const std::lock_guard<std::mutex> vTrava(vMutex);
  const bool vExiste = std::any_of(vInterfaces.begin(), vInterfaces.end(), [&](const auto& i) {
    return SameText(i.Name, pInterface.Name);
  });
  if (!vExiste) vInterfaces.push_back(pInterface);
}

bool TInvokableRegistry::Find(const std::string& pName, TInvokableInterface& pInterface) const {
  const std::lock_guard<std::mutex> vTrava(vMutex);
  for (const auto& vInterface : vInterfaces) {
    if (SameText(vInterface.Name, pName)) {
      pInterface = vInterface;
      return true;
    }
  }
  return false;
}

}  // namespace quenarde
