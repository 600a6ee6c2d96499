// butterworth.cpp -- Butterworth prototype cells.
#include "manualetto/prototype/butterworth.h"

#include <cmath>
#include <numbers>

#include "manualetto/prototype/chebyshev.h"

namespace manualetto {

CellList butterworthCells(int n) {
  const long double pi = std::numbers::pi_v<long double>;
  CellList cells;
  for (int k = 1; 2 * k <= n; ++k) {
    const long double theta = (2 * k - 1) * pi / (2.0L * n);
    cells.push_back({1.0L, 1.0L / (2.0L * std::sin(theta))});
  }
  if (n % 2 != 0) cells.push_back({1.0L, realPoleQ});
  return cells;
}

CellList butterworthCells(int n, long double rippleDb) {
  CellList cells = butterworthCells(n);
  if (rippleDb <= 0.0L) return cells;
  // |H|² = 1/(1 + ε²Ω^(2n)) reaches R dB at Ω = 1 when every pole lies on
  // the circle of radius ε^(-1/n).
  const long double radius = std::pow(rippleFactor(rippleDb), -1.0L / n);
  for (PrototypeCell& cell : cells) cell.omega *= radius;
  return cells;
}

}  // namespace manualetto
