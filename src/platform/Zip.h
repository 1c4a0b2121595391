#pragma once

#include <string>

namespace quenarde {

// Extracts the zip archive pArchive into pDestination, which is created when
// missing; paths are built from the destination's canonical path, so a
// destination reached through a linked folder works. With pFilter not empty
// only entries whose file name matches the wildcard pattern ("*.xml"),
// ignoring letter case, are written; folders are always taken. Existing
// files are overwritten silently. Only regular files, folders and symbolic
// links are written. An entry is skipped and never written when its path
// would land outside pDestination (absolute path, a ".." component, a write
// through a link already on disk) or when it is a link whose target,
// resolved against what is already there, leaves pDestination or climbs
// ("..") after descending. Any other format (tar, cpio, ...) is refused as
// a whole. True when the archive was read to its end and every entry taken
// was written; false otherwise (what was written stays).
bool ExtractArchive(const std::string& pArchive, const std::string& pDestination,
                    const std::string& pFilter);

}  // namespace quenarde
