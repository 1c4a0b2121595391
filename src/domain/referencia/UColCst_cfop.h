#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/referencia/UCst_cfop.h>

namespace quenarde {

// Pairs read by TCst_cfopDao; the owner of the collection owns them.
class TColCst_cfop : public TColecao<TCst_cfop> {};

}  // namespace quenarde
