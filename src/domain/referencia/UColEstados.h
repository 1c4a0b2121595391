#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/referencia/UEstados.h>

namespace quenarde {

// States read by TEstadosDao; the owner of the collection owns its states.
class TColEstados : public TColecao<TEstados> {};

}  // namespace quenarde
