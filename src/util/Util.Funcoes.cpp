#include "util/Util.Funcoes.h"

namespace quenarde::Util::Funcoes {

TFuncoes& TFuncoes::get() {
  static TFuncoes vInstancia;
  return vInstancia;
}

}  // namespace quenarde::Util::Funcoes
