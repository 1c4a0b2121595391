#pragma once

#include "domain/Colecao.h"
#include "domain/usuarios/UCadusua.h"

namespace quenarde {

// Users in order; the collection owns them.
class TColCadusua : public TColecao<TCadusua> {};

}  // namespace quenarde
