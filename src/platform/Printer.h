#pragma once

namespace quenarde {

// Outcome of checking the default printer through CUPS.
enum class TPrinterCheck {
  Available,
  AccessDenied,  // the scheduler refused us
  NotAvailable,  // no scheduler, no default printer, or it is stopped / rejecting jobs
  InvalidName,   // a default is named but no such printer exists
};

TPrinterCheck CheckDefaultPrinter();

}  // namespace quenarde
