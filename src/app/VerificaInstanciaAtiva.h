#pragma once

#include <string>

namespace quenarde {

// Single-instance guard: true when another running process has this program's executable file
// name (the file name only, letter case ignored). The running process is one of the matches, so a
// second one means another copy. Never raises; when /proc cannot be read it answers false.
bool VerificaInstanciaAtiva();

// Counts the live processes listed under pProcDir (a /proc-like folder) whose executable file name
// equals pNome ignoring ASCII case, stopping as soon as pLimite matches were found. The name comes
// from the "exe" link (without the " (deleted)" mark of a replaced file) or, when that link cannot
// be read (another user's process), from "comm", which the kernel cuts to 15 characters.
// Zombies do not count.
int ContaProcessosComNome(const std::string& pNome, const std::string& pProcDir, int pLimite);

}  // namespace quenarde
