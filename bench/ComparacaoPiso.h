#pragma once

// The table both engine benchmarks print: engine and floor alternate over the rounds, so that a
// change in the machine's load touches both; the median of the rounds is shown, with the range of
// the ratio. pMotor and pPiso give rows per second for a number of branch/machine pairs.
// pExclusao, when given, gives the rate at which this disk deletes as many script files as the
// engine deletes (the floor does not delete any): two more columns show it, and the engine against
// the floor followed by those deletions.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace quenarde::bench {

inline void ComparaComOPiso(int pRodadas, const std::function<double(int)>& pMotor,
                            const std::function<double(int)>& pPiso,
                            const std::function<double(int)>& pExclusao = {}) {
  std::printf("%-8s %12s %12s %12s %14s", "pares", "motor l/s", "piso l/s", "motor/piso", "faixa");
  if (pExclusao) std::printf(" %14s %22s", "exclusão l/s", "motor/(piso+exclusão)");
  std::printf("\n");
  for (const int vPares : {1, 4}) {
    std::vector<double> vMotor, vPiso, vRazao, vExclusao, vRazaoComExclusao;
    for (int r = 0; r < pRodadas; ++r) {
      vMotor.push_back(pMotor(vPares));
      vPiso.push_back(pPiso(vPares));
      vRazao.push_back(vMotor.back() / vPiso.back());
      if (!pExclusao) continue;
      vExclusao.push_back(pExclusao(vPares));
      // Seconds per row of the floor and of the deletion, one after the other.
      vRazaoComExclusao.push_back(vMotor.back() * (1 / vPiso.back() + 1 / vExclusao.back()));
    }
    for (std::vector<double>* v : {&vMotor, &vPiso, &vRazao, &vExclusao, &vRazaoComExclusao}) {
      std::sort(v->begin(), v->end());
    }
    std::printf("%-8d %12.0f %12.0f %12.2f %7.2f–%.2f", vPares, vMotor[pRodadas / 2],
                vPiso[pRodadas / 2], vRazao[pRodadas / 2], vRazao.front(), vRazao.back());
    if (pExclusao) {
      std::printf(" %14.0f %22.2f", vExclusao[pRodadas / 2], vRazaoComExclusao[pRodadas / 2]);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}

}  // namespace quenarde::bench
