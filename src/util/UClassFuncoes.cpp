#include "util/UClassFuncoes.h"

namespace quenarde::UClassFuncoes {}  // namespace quenarde::UClassFuncoes
