#pragma once

#include <ostream>

namespace quenarde {

// Drains the queue on the calling thread: one worker pass after another (TThreadFila::Execute
// called directly) until a pass works no row, then deletes the scripts that rows integrated before
// left behind (VarreScriptsIntegrados; not after a failed pass). Returns the process exit code: 0 when drained; 1 when the worker
// cannot be created (configuration or database cannot be opened), a pass ends in a critical
// failure, or a pass takes rows but moves none of them on (another pass would loop on them), the
// pending rows then counted and named on pErro; CodigoInterrompido + the signal's number when
// SIGINT or SIGTERM arrived (the signals must be blocked, BloqueiaSinaisDeFim): the pass commits
// the pair it is working on and starts no other. The reason goes to pErro. Never raises.
// Passes follow one another on one kept attachment (unless PASSAGENS_SEGUIDAS=0 in caminho.ini).
// pProgresso (stderr is a terminal): a progress line refreshed in place after each pass. A summary
// line (integrated, failed, pending, time, rows per second) ends every run that worked rows.
int EsvaziaFila(std::ostream& pErro, bool pProgresso = false);

// Exit code of a drain that did not run because another copy of the program is running.
inline constexpr int CodigoOutraCopia = 3;
// Added to the signal's number for a drain stopped by SIGINT (130) or SIGTERM (143).
inline constexpr int CodigoInterrompido = 128;

}  // namespace quenarde
