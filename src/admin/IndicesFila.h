#pragma once

// The queue table's indexes live in the engine, which creates the missing ones at start.
#include <quenarde/engine/IndicesFila.h>

namespace quenarde::admin {

using quenarde::ConsultasDaFila;
using quenarde::IndiceEquivalente;
using quenarde::IndicesRecomendados;
using quenarde::IndiceUsavel;
using quenarde::LeIndicesFila;
using quenarde::ListaColunas;
using quenarde::SqlCriaIndice;
using quenarde::TConsultaFila;
using quenarde::TIndiceRecomendado;
using quenarde::TIndiceTabela;

}  // namespace quenarde::admin
