#pragma once

#include <optional>
#include <string>

namespace quenarde::admin {

// The first line of the standard input, without its line break (CRLF or LF), so that a secret
// never shows in the process list.
std::string LeLinhaDaEntrada();

// Asks for a secret on the controlling terminal (/dev/tty) with the echo off, restoring the
// terminal afterwards; nullopt when there is no terminal.
std::optional<std::string> PerguntaNoTerminal(const std::string& pPergunta);

}  // namespace quenarde::admin
