#pragma once

#include <string>

// Conversion and code pieces shared by the two TFuncoes classes; built into
// the base layer, so the domain (the session's machine tag) uses them too.
namespace quenarde::FuncoesConversoes {

// pTamanho characters drawn uniformly from the alphabet of pTipo (0..6),
// from a generator seeded once per thread by the system's random source.
std::string GeraStringHash(int pTamanho, int pTipo);

// Random integer in [pMinimo, pMaximo] from the same generator.
int Aleatorio(int pMinimo, int pMaximo);

}  // namespace quenarde::FuncoesConversoes
