#pragma once

#include <quenarde/domain/Colecao.h>
#include <quenarde/domain/aberturacaixa/UAberturacaixa.h>

namespace quenarde {

// Openings in order; the collection owns them.
class TColAberturacaixa : public TColecao<TAberturacaixa> {};

}  // namespace quenarde
