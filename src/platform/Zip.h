#pragma once

#include <string>

namespace quenarde {

// Extracts the archive pArchive (zip or any format libarchive reads) into
// pDestination, which is created when missing. With pFilter not empty only
// entries whose file name matches the wildcard pattern (fnmatch: "*.xml")
// are written, folders included. Existing files are overwritten silently.
// An entry whose path would land outside pDestination (absolute path, a ".."
// component, a link pointing out, a write through an existing link) is
// skipped and never written. True when the archive was read to its end and
// every entry taken was written; false otherwise (what was written stays).
bool ExtractArchive(const std::string& pArchive, const std::string& pDestination,
                    const std::string& pFilter);

}  // namespace quenarde
