// chebyshev.cpp -- Chebyshev prototype cells.
#include "manualetto/prototype/chebyshev.h"

#include <cmath>
#include <numbers>

#include "manualetto/numerics/decibel.h"

namespace manualetto {

// Turns a ripple into a pole ellipse with half-axes sinh a and cosh a, then into one cell per
// conjugate pair. rippleFactor also serves the Butterworth cells when they are normalised to a
// ripple.
long double rippleFactor(long double rippleDb) {
  return std::sqrt(powerRatioMinusOne(rippleDb));
}

CellList chebyshevCells(int n, long double rippleDb) {
  const long double pi = std::numbers::pi_v<long double>;
  const long double a = std::asinh(1.0L / rippleFactor(rippleDb)) / n;
  const long double sinhA = std::sinh(a);
  const long double coshA = std::cosh(a);
  CellList cells;
  // theta stays below π/2 and grows with k, so Qn falls from cell to cell and no sort is needed.
  for (int k = 1; 2 * k <= n; ++k) {
    const long double theta = (2 * k - 1) * pi / (2.0L * n);
    cells.push_back(cellFromPole({-sinhA * std::sin(theta), coshA * std::cos(theta)}));
  }
  if (n % 2 != 0) cells.push_back(cellFromPole({-sinhA, 0.0L}));
  return cells;
}

}  // namespace manualetto
