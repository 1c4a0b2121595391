#pragma once

#include <ostream>

namespace quenarde {

// Drains the queue on the calling thread: one worker pass after another (TThreadFila::Execute
// called directly) until a pass works no row. Returns the process exit code: 0 when drained;
// 1 when the worker cannot be created (configuration or database cannot be opened), a pass ends
// in a critical failure, or a pass takes rows but changes none of them (their status cannot be
// written back: another pass would loop on them), the pending rows then named on pErro; the
// reason goes to pErro. Never raises.
// Passes follow one another on one kept attachment (unless PASSAGENS_SEGUIDAS=0 in caminho.ini).
// pProgresso (stderr is a terminal): a progress line refreshed in place after each pass. A summary
// line (integrated, failed, pending, time, rows per second) ends every run that worked rows.
int EsvaziaFila(std::ostream& pErro, bool pProgresso = false);

// Exit code of a drain that did not run because another copy of the program is running.
inline constexpr int CodigoOutraCopia = 3;

}  // namespace quenarde
