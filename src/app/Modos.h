#pragma once

namespace quenarde {

// The ways the program runs once start-up has passed the single-instance guard. Each ends the
// process through EncerraProcesso while its event loop still exists, so that the end notification
// of a pass still running never reaches a destroyed loop; none waits for that pass.

// The window and the Qt event loop, until the window is closed or TrataExcecao ends the program.
[[noreturn]] void ExecutaComJanela(int& argc, char** argv);

// The scheduler without a window, as a service (ExecutaServico), until SIGINT or SIGTERM (exit
// code 0; CodigoConfiguracaoInvalida at once when the settings can never work). Must be called
// before any other thread of the program exists.
[[noreturn]] void ExecutaSemJanela();

// Ends the process with pCodigo: waits until the script files of the rows committed so far are
// deleted, writes the log's last line and waits until the log is on disk,
// detaches the database engine when no pass is running, and exits without running static
// destructors, so that a running pass is abandoned rather than waited for (its open transaction is
// never committed).
[[noreturn]] void EncerraProcesso(int pCodigo);

}  // namespace quenarde
