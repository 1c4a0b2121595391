#pragma once

#include <chrono>
#include <optional>

#include <quenarde/db/CallWatch.h>

namespace quenarde {

// Exit code of a service whose settings can never work (sysexits' EX_CONFIG); the unit does not
// restart it (RestartPreventExitStatus=).
inline constexpr int CodigoConfiguracaoInvalida = 78;

// The headless scheduler, as systemd runs it (Type=notify). Outside systemd every notification
// is silent and the program behaves the same.
//
// - Start: settings that can never work (ProblemaPermanenteDeConexao) end the process at once with
//   CodigoConfiguracaoInvalida and the reason on stderr. Otherwise READY=1 once the first tick
//   has opened the database and counted the queue, or after EsperaPorBanco when it could not:
//   a database that is down or refuses to work keeps the service running and retrying, with the
//   reason in STATUS= and the journal.
// - STATUS= after every tick and pass: pending rows, the last batch and its time, rows failed
//   today, or why and since when the database cannot be reached.
// - The log's Alerta and Erro lines also go to stderr (the journal, with their priority).
// - Database work runs on a thread of its own, never on the main thread, which serves SIGINT and
//   SIGTERM at once and watches that work: "servidor não responde há N s" once a minute while a
//   call waits for the database; WATCHDOG=1 only while the work makes progress.
// - The queue's state (the keys of `quenarde-admin fila --json`, with the service's own under
//   "servico") is published in ArquivoDeEstado of the runtime folder, replaced atomically, after
//   the passes and at least once a minute, when this process holds that folder's lock.
// - SIGINT/SIGTERM: STOPPING=1 (with EXTEND_TIMEOUT_USEC while a pass may be committing), then the
//   orderly stop of EncerraProcesso, exit code 0.
//
// Call on the main thread before any thread of the program other than the log's exists.
[[noreturn]] void ExecutaServico();

// Whether the service's database work makes progress (then WATCHDOG=1 is sent): true when
// nothing is under way (pOcupadoDesde empty) or a call is in progress within its bound; false
// when a call outlived its bound and its abort (TDatabaseCalls::Stuck), or when work under way
// has had no call in progress and no answer for SemProgressoApos.
inline constexpr std::chrono::seconds SemProgressoApos{90};
bool TrabalhoProgride(const TDatabaseCalls& pChamadas,
                      std::optional<std::chrono::steady_clock::time_point> pOcupadoDesde,
                      std::chrono::steady_clock::time_point pAgora);

// The published state's file name in the runtime folder (ServiceRuntimeDir).
inline constexpr const char* ArquivoDeEstado = "estado.json";

// READY=1 comes at the latest this long after the start, whether the database could be opened
// or not (systemd's start timeout is 90 s).
inline constexpr std::chrono::seconds EsperaPorBanco{60};

}  // namespace quenarde
