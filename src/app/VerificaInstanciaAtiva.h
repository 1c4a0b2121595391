#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace quenarde {

// Single-instance guard: true when another copy of this program (same executable file name,
// letter case ignored) runs that could really conflict with this one:
// - when the runtime folder (PastaDeExecucao) can hold the lock file "<name in lower case>.lock",
//   the lock alone decides: held by another process, true; taken by us (and kept until the
//   process ends), false;
// - otherwise a live process of the same effective user with the same name.
// A process of another account therefore never holds the program down. Never raises; when
// /proc cannot be read it answers false.
bool VerificaInstanciaAtiva();

// The service's runtime folder: the first folder of RUNTIME_DIRECTORY (set by systemd), else
// /run/quenarde.
std::string PastaDeExecucao();

enum class TTravaExecucao { Nossa, DeOutro, Indisponivel };

// True once this process holds the lock file of the runtime folder (TravaPastaDeExecucao answered
// Nossa): the folder is then this program's own.
bool TravaDeExecucaoNossa();

// Takes the lock file of pNome in pPasta without waiting. Indisponivel when the folder is
// missing, no real folder, writable by its group or by others, or the file cannot be opened (it
// is created, 0600, only by the folder's owner). A lock taken is kept until the process ends.
TTravaExecucao TravaPastaDeExecucao(const std::string& pPasta, const std::string& pNome);

// Counts the live processes listed under pProcDir (a /proc-like folder) whose executable file name
// equals pNome ignoring ASCII case, stopping as soon as pLimite matches were found. The name comes
// from the "exe" link (without the " (deleted)" mark of a replaced file) or, when that link cannot
// be read (another user's process), from "comm", which the kernel cuts to 15 characters.
// Zombies do not count. With pDono, only processes of that effective uid (from "status") count.
int ContaProcessosComNome(const std::string& pNome, const std::string& pProcDir, int pLimite,
                          std::optional<uid_t> pDono = std::nullopt);

}  // namespace quenarde
