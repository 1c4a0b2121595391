#pragma once

#include <string>

namespace quenarde {

// State of an operating-system service as the utility routines report it.
enum TStatusServico {
  ssIndefinido = 0,
  ssNaoInstalado = 1,
  ssEmExecucao = 2,
  ssParado = 3,
  ssPausado = 4
};

// Services are systemd units "<name>.service" reached through the system
// bus (sd-bus). Each call opens and closes its own bus connection; none
// raises. Starting and stopping need the rights the bus policy grants.

// ssIndefinido without a bus or when the query fails; ssNaoInstalado when
// systemd does not know the unit; otherwise UnitStatus of its states.
TStatusServico ServiceStatus(const std::string& pName);
// True when systemd accepted the start (stop) job.
bool StartService(const std::string& pName);
bool StopService(const std::string& pName);

// Maps a unit's LoadState and ActiveState: "not-found" → ssNaoInstalado;
// active → ssEmExecucao; inactive, failed → ssParado; activating,
// deactivating, reloading → ssIndefinido; anything else → ssNaoInstalado.
// systemd has no paused state, so ssPausado never comes from here.
TStatusServico UnitStatus(const std::string& pLoadState, const std::string& pActiveState);

// The enumeration's own name ("ssEmExecucao").
const char* StatusServicoName(TStatusServico pStatus);

}  // namespace quenarde
