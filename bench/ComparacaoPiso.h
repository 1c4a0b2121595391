#pragma once

// The table both engine benchmarks print: engine and floor alternate over the rounds, so that a
// change in the machine's load touches both; the median of the rounds is shown, with the range of
// the ratio. pMotor and pPiso give rows per second for a number of branch/machine pairs.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace quenarde::bench {

inline void ComparaComOPiso(int pRodadas, const std::function<double(int)>& pMotor,
                            const std::function<double(int)>& pPiso) {
  std::printf("%-8s %12s %12s %12s %14s\n", "pares", "motor l/s", "piso l/s", "motor/piso",
              "faixa");
  for (const int vPares : {1, 4}) {
    std::vector<double> vMotor, vPiso, vRazao;
    for (int r = 0; r < pRodadas; ++r) {
      vMotor.push_back(pMotor(vPares));
      vPiso.push_back(pPiso(vPares));
      vRazao.push_back(vMotor.back() / vPiso.back());
    }
    for (std::vector<double>* v : {&vMotor, &vPiso, &vRazao}) std::sort(v->begin(), v->end());
    std::printf("%-8d %12.0f %12.0f %12.2f %7.2f–%.2f\n", vPares, vMotor[pRodadas / 2],
                vPiso[pRodadas / 2], vRazao[pRodadas / 2], vRazao.front(), vRazao.back());
    std::fflush(stdout);
  }
}

}  // namespace quenarde::bench
