#pragma once

#include "domain/Colecao.h"
#include "domain/referencia/UCst_cfop.h"

namespace quenarde {

// Pairs read by TCst_cfopDao; the owner of the collection owns them.
class TColCst_cfop : public TColecao<TCst_cfop> {};

}  // namespace quenarde
