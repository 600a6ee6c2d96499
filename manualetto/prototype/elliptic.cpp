// elliptic.cpp -- elliptic (Cauer) prototype poles and zeros.
#include "manualetto/prototype/elliptic.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "manualetto/numerics/decibel.h"
#include "manualetto/numerics/elliptic_functions.h"

namespace manualetto {

// Carries the design from decibels to cells in one pass: the ripple and the attenuation fix the
// discrimination modulus, the degree equation turns it and n into the selectivity modulus, and
// Jacobi functions at evenly spaced arguments place the poles and zeros. Each turn of the loop
// takes a pole and, away from j = 0, a zero from the same sn value. The poles are ordered by
// cellsFromPoles, the zeros by the sort at the end.
EllipticPrototype ellipticPrototype(int n, long double rippleDb, long double attenuationDb) {
  const long double passEpsilon2 = powerRatioMinusOne(rippleDb);
  const long double stopEpsilon2 = powerRatioMinusOne(attenuationDb);
  const long double passEpsilon = std::sqrt(passEpsilon2);

  // Discrimination modulus k1 = εp / εs, kept as the pair (k1², 1 - k1²).
  const EllipticParameter discrimination{passEpsilon2 / stopEpsilon2,
                                         (stopEpsilon2 - passEpsilon2) / stopEpsilon2};
  const long double discriminationK = completeK(discrimination);

  // The degree equation gives the selectivity modulus k = 1 / Ωs.
  const EllipticParameter selectivity = parameterFromNomeRatio(nomeRatio(discrimination) / n);
  const long double quarterPeriod = completeK(selectivity);
  const long double modulus = std::sqrt(selectivity.m);

  const long double v0 = quarterPeriod *
                         incompleteF(std::atan(1.0L / passEpsilon), complementOf(discrimination)) /
                         (n * discriminationK);
  const JacobiValues shifted = jacobi(v0, complementOf(selectivity));

  EllipticPrototype design;
  design.stopBandEdge = 1.0L / modulus;
  std::vector<std::complex<long double>> poles;
  // j has the parity opposite to n: n = 4 takes 1, 3 and n = 5 takes 0, 2, 4. The argument stays
  // below the quarter period, so sn is never negative and cellsFromPoles keeps each pole.
  for (int j = n % 2 == 0 ? 1 : 0; j < n; j += 2) {
    const JacobiValues at = jacobi(j * quarterPeriod / n, selectivity);
    const long double denominator =
        shifted.cn * shifted.cn + selectivity.m * at.sn * at.sn * shifted.sn * shifted.sn;
    poles.emplace_back(-at.cn * at.dn * shifted.sn * shifted.cn / denominator,
                       at.sn * shifted.dn / denominator);
    // At j = 0 sn is 0, and the division would have no finite result.
    if (j != 0) design.zeros.push_back(cellFromZero(1.0L / (modulus * at.sn)));
  }
  design.poles = cellsFromPoles(poles);
  // sn grows with j, so the zeros were added from the highest Ωn down.
  std::sort(design.zeros.begin(), design.zeros.end(),
            [](const PrototypeCell& a, const PrototypeCell& b) { return a.omega < b.omega; });
  return design;
}

}  // namespace manualetto
