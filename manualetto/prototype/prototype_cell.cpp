// prototype_cell.cpp -- poles and zeros as (Ωn, Qn) cells.
#include "manualetto/prototype/prototype_cell.h"

#include <algorithm>
#include <cmath>

namespace manualetto {

// ---------------------------------------------------------------- one cell

PrototypeCell cellFromPole(std::complex<long double> pole) {
  const long double sigma = -pole.real();
  const long double omega = std::fabs(pole.imag());
  // Only an exact zero counts as real; a tiny imaginary part would make the pole one of a pair.
  if (omega == 0.0L) return {sigma, realPoleQ};
  const long double natural = std::hypot(sigma, omega);
  // The pole -3 + j4 gives Ωn = 5 and Qn = 5 / 6 = .8333.
  return {natural, natural / (2.0L * sigma)};
}

PrototypeCell cellFromZero(long double omegaZero) { return {omegaZero, imaginaryZeroQ}; }

// ---------------------------------------------------------------- a whole set

CellList cellsFromPoles(const std::vector<std::complex<long double>>& poles) {
  CellList cells;
  for (const auto& pole : poles) {
    // A real pole left slightly below the axis by rounding would be dropped here, hence the exact
    // zero that besselPolynomialRoots sets.
    if (pole.imag() >= 0.0L) cells.push_back(cellFromPole(pole));
  }
  std::sort(cells.begin(), cells.end(), [](const PrototypeCell& a, const PrototypeCell& b) {
    // The comparison is exact because a tolerance would not give std::sort a consistent order.
    if (a.q != b.q) return a.q > b.q;
    return a.omega < b.omega;
  });
  return cells;
}

}  // namespace manualetto
