#include <quenarde/platform/Printer.h>

#include <cups/cups.h>

#include <string>

namespace quenarde {

namespace {

bool Refused(ipp_status_t pStatus) {
  return pStatus == IPP_STATUS_ERROR_FORBIDDEN || pStatus == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
         pStatus == IPP_STATUS_ERROR_NOT_AUTHENTICATED;
}

}  // namespace

TPrinterCheck CheckDefaultPrinter() {
  // Without a name CUPS takes the user's own default first (lpoptions -d,
  // LPDEST, PRINTER), then the server's; cupsGetDefault2 knows only the latter.
  cups_dest_t* vDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (vDest == nullptr) {
    const ipp_status_t vError = cupsLastError();
    if (Refused(vError)) return TPrinterCheck::AccessDenied;
    // "Not found" also means "no default at all"; a named default that does
    // not exist is told apart by the server's (or the environment's) name.
    if (vError != IPP_STATUS_ERROR_NOT_FOUND) return TPrinterCheck::NotAvailable;
    return cupsGetDefault2(CUPS_HTTP_DEFAULT) != nullptr ? TPrinterCheck::InvalidName
                                                         : TPrinterCheck::NotAvailable;
  }
  const char* vState = cupsGetOption("printer-state", vDest->num_options, vDest->options);
  const char* vAccepting =
      cupsGetOption("printer-is-accepting-jobs", vDest->num_options, vDest->options);
  const bool vStopped = vState != nullptr && std::string(vState) == "5";
  const bool vRejecting = vAccepting != nullptr && std::string(vAccepting) == "false";
  cupsFreeDests(1, vDest);
  return vStopped || vRejecting ? TPrinterCheck::NotAvailable : TPrinterCheck::Available;
}

}  // namespace quenarde
