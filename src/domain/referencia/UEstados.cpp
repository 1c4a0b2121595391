/*
 * Gives TEstados its reflection record and turns its abbreviation into the IBGE state code by a
 * linear search of a fixed 27-entry table.
 */
#include <quenarde/domain/referencia/UEstados.h>

#include <array>
#include <utility>

#include <quenarde/platform/Text.h>

namespace quenarde {

const TClassInfo& TEstados::StaticClass() {
  static const TClassInfo vInfo("TEstados", &TObject::StaticClass(), NewOf<TEstados>, {});
  return vInfo;
}

int TEstados::Codigo() const {
  static constexpr std::array<std::pair<const char*, int>, 27> vCodigos{{
      {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
      {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
      {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
      {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53},
  }};
  // Upper-casing lets "sp" match "SP"; an empty or unknown abbreviation leaves the loop and ends
  // in 0.
  const std::string vUF = UpperCase(vEstado);
  for (const auto& [vSigla, vCodigo] : vCodigos) {
    if (vUF == vSigla) return vCodigo;
  }
  return 0;
}

}  // namespace quenarde
