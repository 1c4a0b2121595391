#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/usuarios/UCadusua.h>

namespace quenarde {

// Users in order; the collection owns them.
class TColCadusua : public TColecao<TCadusua> {};

}  // namespace quenarde
