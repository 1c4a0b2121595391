#pragma once

#include <string>
#include <vector>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

// Deletes the daily log files of one program ("Log<prefix><yyyymmdd>.txt" in pPasta, the day
// taken from the name) whose day lies more than pDias days before pHoje (with 7, on the 13th the
// file of the 6th stays and the one of the 5th goes) and that were last written more than pDias
// days before the newest of them: a clock that jumped ahead never deletes a log written within
// the period, nor the one being written. Any other file is left alone, and pDias <= 0 keeps
// everything. Returns the names deleted; a file that cannot be deleted is skipped silently.
// Thread-safe (keeps no state).
std::vector<std::string> ApagaLogsAntigos(const std::string& pPasta, const std::string& pPrefixo,
                                          int pDias, TDateTime pHoje);

}  // namespace quenarde
