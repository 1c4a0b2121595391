#pragma once

#include "domain/Colecao.h"
#include "domain/aberturacaixa/UAberturacaixa.h"

namespace quenarde {

// Openings in order; the collection owns them.
class TColAberturacaixa : public TColecao<TAberturacaixa> {};

}  // namespace quenarde
