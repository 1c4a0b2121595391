#pragma once

#include <cmath>
#include <cstdint>

namespace quenarde {

// Delphi's Currency: a 64-bit count of ten-thousandths (four decimals).
struct TCurrency {
  std::int64_t Raw = 0;

  static constexpr TCurrency FromRaw(std::int64_t pRaw) { return TCurrency{pRaw}; }
  // Rounded to the nearest ten-thousandth.
  static TCurrency FromDouble(double pValue) {
    return TCurrency{static_cast<std::int64_t>(std::llround(pValue * 10000.0))};
  }
  double ToDouble() const { return static_cast<double>(Raw) / 10000.0; }

  friend constexpr bool operator==(TCurrency, TCurrency) = default;
};

}  // namespace quenarde
