#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/referencia/URegimeEspecial.h>

namespace quenarde {

// Regimes read by TRegimeEspecialDao; the owner of the collection owns them.
class TColRegimeEspecial : public TColecao<TRegimeEspecial> {};

}  // namespace quenarde
