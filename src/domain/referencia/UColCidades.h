#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/referencia/UCidades.h>

namespace quenarde {

// Cities read by TCidadesDao; the owner of the collection owns its cities.
class TColCidades : public TColecao<TCidades> {};

}  // namespace quenarde
