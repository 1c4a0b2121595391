#include "platform/Printer.h"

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
  const char* vDefault = cupsGetDefault2(CUPS_HTTP_DEFAULT);
  if (vDefault == nullptr) {
    return Refused(cupsLastError()) ? TPrinterCheck::AccessDenied : TPrinterCheck::NotAvailable;
  }
  const std::string vName = vDefault;
  cups_dest_t* vDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, vName.c_str(), nullptr);
  if (vDest == nullptr) {
    if (Refused(cupsLastError())) return TPrinterCheck::AccessDenied;
    return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? TPrinterCheck::InvalidName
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
