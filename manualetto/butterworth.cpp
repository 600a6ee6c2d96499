// butterworth.cpp -- Butterworth prototype cells.
#include "manualetto/butterworth.h"

#include <cmath>
#include <numbers>

namespace manualetto {

CellList butterworthCells(int n) {
  const long double pi = std::numbers::pi_v<long double>;
  CellList cells;
  // Stops at the conjugate pairs, highest Q first: n = 3 runs only k = 1, with theta = π/6 and Q =
  // 1.
  for (int k = 1; 2 * k <= n; ++k) {
    const long double theta = (2 * k - 1) * pi / (2.0L * n);
    cells.push_back({1.0L, 1.0L / (2.0L * std::sin(theta))});
  }
  // The odd pole has no conjugate, so the loop leaves it out and it goes last.
  if (n % 2 != 0) cells.push_back({1.0L, realPoleQ});
  return cells;
}

}  // namespace manualetto
