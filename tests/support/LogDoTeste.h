#pragma once

#include <unistd.h>

#include <functional>
#include <string>

#include "infra/Util.LogArquivo.h"
#include "platform/Paths.h"

namespace quenarde::test {

// Creates the process-wide log in a folder of this test process alone
// (<build>/test-logs/<pid>/log/): ctest runs tests in parallel processes that
// read back what they logged, and a temporary installation folder would be
// removed under the log. Call it before anything else logs.
inline TLogArquivo& LogDoTeste() {
  static TLogArquivo& vLog = [] {
    OverrideExeDir(std::string(QUENARDE_BINARY_DIR) + "/test-logs/" + std::to_string(::getpid()));
    TLogArquivo& vCriado = LogArquivo();
    OverrideExeDir("");
    return std::ref(vCriado);
  }();
  return vLog;
}

}  // namespace quenarde::test
