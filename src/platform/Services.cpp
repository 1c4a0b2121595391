#include "platform/Services.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <memory>

namespace quenarde {

namespace {

const char* const cDestination = "org.freedesktop.systemd1";
const char* const cManagerPath = "/org/freedesktop/systemd1";
const char* const cManager = "org.freedesktop.systemd1.Manager";
const char* const cUnit = "org.freedesktop.systemd1.Unit";

struct TBusUnref {
  void operator()(sd_bus* b) const { sd_bus_flush_close_unref(b); }
};
using TBus = std::unique_ptr<sd_bus, TBusUnref>;

// Frees an sd_bus_error and a reply at scope exit.
struct TCall {
  sd_bus_error Error = SD_BUS_ERROR_NULL;
  sd_bus_message* Reply = nullptr;
  TCall() = default;
  TCall(const TCall&) = delete;
  TCall& operator=(const TCall&) = delete;
  ~TCall() {
    sd_bus_error_free(&Error);
    sd_bus_message_unref(Reply);
  }
};

TBus OpenSystemBus() {
  sd_bus* vBus = nullptr;
  if (sd_bus_open_system(&vBus) < 0) return nullptr;
  return TBus(vBus);
}

std::string UnitName(const std::string& pName) { return pName + ".service"; }

// Object path of the unit, loading its description (a unit that does not
// exist gets a path with LoadState "not-found"). "" on failure.
std::string UnitPath(sd_bus* pBus, const std::string& pUnit) {
  TCall c;
  if (sd_bus_call_method(pBus, cDestination, cManagerPath, cManager, "LoadUnit", &c.Error, &c.Reply,
                         "s", pUnit.c_str()) < 0) {
    return {};
  }
  const char* vPath = nullptr;
  if (sd_bus_message_read(c.Reply, "o", &vPath) < 0 || vPath == nullptr) return {};
  return vPath;
}

bool UnitProperty(sd_bus* pBus, const std::string& pPath, const char* pName, std::string& pValue) {
  sd_bus_error vError = SD_BUS_ERROR_NULL;
  char* vValue = nullptr;
  const int r =
      sd_bus_get_property_string(pBus, cDestination, pPath.c_str(), cUnit, pName, &vError, &vValue);
  sd_bus_error_free(&vError);
  if (r < 0 || vValue == nullptr) return false;
  pValue = vValue;
  std::free(vValue);
  return true;
}

bool RunJob(const char* pMethod, const std::string& pName) {
  const TBus vBus = OpenSystemBus();
  if (!vBus) return false;
  TCall c;
  return sd_bus_call_method(vBus.get(), cDestination, cManagerPath, cManager, pMethod, &c.Error,
                            &c.Reply, "ss", UnitName(pName).c_str(), "replace") >= 0;
}

}  // namespace

TStatusServico UnitStatus(const std::string& pLoadState, const std::string& pActiveState) {
  if (pLoadState == "not-found") return ssNaoInstalado;
  if (pActiveState == "active") return ssEmExecucao;
  if (pActiveState == "inactive" || pActiveState == "failed") return ssParado;
  if (pActiveState == "activating" || pActiveState == "deactivating" ||
      pActiveState == "reloading") {
    return ssIndefinido;
  }
  return ssNaoInstalado;
}

TStatusServico ServiceStatus(const std::string& pName) {
  const TBus vBus = OpenSystemBus();
  if (!vBus) return ssIndefinido;
  const std::string vPath = UnitPath(vBus.get(), UnitName(pName));
  std::string vLoad, vActive;
  if (vPath.empty() || !UnitProperty(vBus.get(), vPath, "LoadState", vLoad) ||
      !UnitProperty(vBus.get(), vPath, "ActiveState", vActive)) {
    return ssIndefinido;
  }
  return UnitStatus(vLoad, vActive);
}

bool StartService(const std::string& pName) { return RunJob("StartUnit", pName); }
bool StopService(const std::string& pName) { return RunJob("StopUnit", pName); }

const char* StatusServicoName(TStatusServico pStatus) {
  switch (pStatus) {
    case ssIndefinido:
      return "ssIndefinido";
    case ssNaoInstalado:
      return "ssNaoInstalado";
    case ssEmExecucao:
      return "ssEmExecucao";
    case ssParado:
      return "ssParado";
    case ssPausado:
      return "ssPausado";
  }
  return "ssIndefinido";
}

}  // namespace quenarde
