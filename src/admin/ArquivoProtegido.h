#pragma once

#include <string>

namespace quenarde::admin {

// Replaces pCaminho with pBytes, the new file created 0640 from the start (whatever the umask),
// group quenarde when that group exists and may be set, else the caller's: a temporary file
// beside it (no link followed) is written, flushed and renamed over it. Raises
// std::runtime_error naming the file and the cause; the old file stays on failure.
void GravaArquivoProtegido(const std::string& pCaminho, const std::string& pBytes);

}  // namespace quenarde::admin
