#pragma once

namespace quenarde {

// SIGINT and SIGTERM are the program's own in every mode: BloqueiaSinaisDeFim blocks them for the
// calling thread, and each mode reads them through a signalfd (TSinaisDeFim). Called first in
// main, before any thread exists, every thread inherits the mask, so no handler a library installs
// for them (the embedded database engine installs its own) ever runs. Raises std::system_error when
// the mask cannot be set.
void BloqueiaSinaisDeFim();

// A signalfd of SIGINT and SIGTERM (non-blocking, close-on-exec), for a mode that reads them in
// its own event loop. The signals must be blocked already (BloqueiaSinaisDeFim). Raises
// std::system_error when the descriptor cannot be created.
class TSinaisDeFim {
 public:
  TSinaisDeFim();
  ~TSinaisDeFim();
  TSinaisDeFim(const TSinaisDeFim&) = delete;
  TSinaisDeFim& operator=(const TSinaisDeFim&) = delete;

  int Descritor() const { return vDescritor; }
  // The number of a signal received, 0 when none is waiting.
  int Le();

 private:
  int vDescritor = -1;
};

}  // namespace quenarde
