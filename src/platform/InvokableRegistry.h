#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace quenarde {

// One interface registered for remote invocation. Empty texts mean the
// registry's defaults (namespace from the interface name, default encoding).
struct TInvokableInterface {
  std::string Name;
  std::string Guid;
  std::string Namespace;
  std::string EncodingStyle;
  std::string Documentation;
  std::string ExternalName;
};

// Process-wide registry of invokable (service) interfaces. Registering a
// name twice keeps the first entry. Thread-safe.
class TInvokableRegistry {
 public:
  static TInvokableRegistry& get();

  void RegisterInterface(const TInvokableInterface& pInterface);
  // False when no interface of that name (ASCII case ignored) is registered.
  bool Find(const std::string& pName, TInvokableInterface& pInterface) const;

 private:
  TInvokableRegistry() = default;
  mutable std::mutex vMutex;
  std::vector<TInvokableInterface> vInterfaces;
};

}  // namespace quenarde
