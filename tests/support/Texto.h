#pragma once

#include <string>

namespace quenarde::test {

// How many times pTrecho occurs in pTexto (overlapping occurrences count).
inline int Ocorrencias(const std::string& pTexto, const std::string& pTrecho) {
  int vTotal = 0;
  for (auto i = pTexto.find(pTrecho); i != std::string::npos; i = pTexto.find(pTrecho, i + 1)) {
    ++vTotal;
  }
  return vTotal;
}

}  // namespace quenarde::test
