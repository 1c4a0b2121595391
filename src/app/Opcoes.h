#pragma once

#include <string>
#include <vector>

namespace quenarde {

// How the program runs, from its command line (one option at most).
enum class TModoExecucao {
  Janela,     // no option, with a display: the window
  SemJanela,  // "--sem-janela", or no option without a display: the scheduler until SIGINT/SIGTERM
  Esvaziar,   // "--esvaziar": passes back to back until one works no row
  Ajuda,      // "--ajuda" / "--help": usage on stdout
  Invalido,   // anything else: usage on stderr, exit 2
};

// pTemDisplay: whether a graphical display is reachable (see HaDisplay).
TModoExecucao LeOpcoes(const std::vector<std::string>& pArgumentos, bool pTemDisplay);

// True when DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HaDisplay();

// Usage text, several lines, ending in a line break.
std::string TextoDeUso();

}  // namespace quenarde
