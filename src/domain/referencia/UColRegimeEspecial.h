#pragma once

#include "domain/Colecao.h"
#include "domain/referencia/URegimeEspecial.h"

namespace quenarde {

// Regimes read by TRegimeEspecialDao; the owner of the collection owns them.
class TColRegimeEspecial : public TColecao<TRegimeEspecial> {};

}  // namespace quenarde
