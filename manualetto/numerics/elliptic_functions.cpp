// elliptic_functions.cpp -- elliptic integrals, Jacobi functions, nome.
#include "manualetto/numerics/elliptic_functions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace manualetto {

// ---------------------------------------------------------------- parameters

EllipticParameter parameterOf(long double m) { return {m, 1.0L - m}; }

// Swapping the two members loses nothing, where building the complement from m alone would need a
// subtraction. A pair with m1 = 1e-20 comes back with m = 1e-20 intact.
EllipticParameter complementOf(EllipticParameter p) { return {p.m1, p.m}; }

// ---------------------------------------------------------------- integrals

long double carlsonRf(long double x, long double y, long double z) {
  // Duplication until the three arguments agree to 1e-4 relative: the
  // fifth-order series that closes the loop then errs by about
  // (1e-4)^6 / 4, below the long double unit.
  constexpr long double tolerance = 1.0e-4L;
  for (int step = 0; step < 200; ++step) {
    const long double mean = (x + y + z) / 3.0L;
    const long double dx = (mean - x) / mean;
    const long double dy = (mean - y) / mean;
    const long double dz = (mean - z) / mean;
    if (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)}) < tolerance) {
      // The three deviations sum to zero by the definition of the mean, so two symmetric
      // combinations, e2 and e3, are enough for the series.
      const long double e2 = dx * dy - dz * dz;
      const long double e3 = dx * dy * dz;
      return (1.0L + (e2 / 24.0L - 0.1L - 3.0L * e3 / 44.0L) * e2 + e3 / 14.0L) /
             std::sqrt(mean);
    }
    const long double sx = std::sqrt(x);
    const long double sy = std::sqrt(y);
    const long double sz = std::sqrt(z);
    // Adding the same lambda to each argument and dividing by 4 leaves RF unchanged and cuts the
    // differences between arguments to a quarter per round. From (0, 0.5, 1) lambda is 0.7071 and
    // the arguments become 0.177, 0.302 and 0.427, so a single zero argument is gone after one
    // round.
    const long double lambda = sx * (sy + sz) + sy * sz;
    x = (x + lambda) / 4.0L;
    y = (y + lambda) / 4.0L;
    z = (z + lambda) / 4.0L;
  }
  // Reached when 200 rounds never meet the tolerance, as with a NaN argument, whose comparisons
  // are all false. The value is then one over the root of the mean, without the series.
  return std::sqrt(3.0L / (x + y + z));
}

long double completeK(EllipticParameter p) { return carlsonRf(0.0L, p.m1, 1.0L); }

long double incompleteF(long double phi, EllipticParameter p) {
  const long double s = std::sin(phi);
  const long double c = std::cos(phi);
  return s * carlsonRf(c * c, c * c + p.m1 * s * s, 1.0L);
}

// ---------------------------------------------------------------- Jacobi functions

JacobiValues jacobi(long double u, EllipticParameter p) {
  constexpr int maxSteps = 64;
  long double a[maxSteps + 1];
  long double c[maxSteps + 1];
  a[0] = 1.0L;
  long double b = std::sqrt(p.m1);
  c[0] = std::sqrt(p.m);
  int steps = 0;
  // With m = 0 the first c is already 0, so no step is taken and phi is simply u. The arrays hold
  // maxSteps + 1 entries because the last step writes at index steps + 1.
  while (steps < maxSteps && std::fabs(c[steps]) > 1.0e-21L * a[steps]) {
    const long double an = (a[steps] + b) / 2.0L;
    c[steps + 1] = (a[steps] - b) / 2.0L;
    // The geometric mean replaces b only after both the new a and the new c have been formed from
    // the old b.
    b = std::sqrt(a[steps] * b);
    a[steps + 1] = an;
    ++steps;
  }
  long double phi = std::ldexp(a[steps] * u, steps);
  // The loop ends after i = 1, which yields the angle of level 0. c[0] only serves the stopping
  // test.
  for (int i = steps; i > 0; --i) {
    phi = (phi + std::asin(c[i] * std::sin(phi) / a[i])) / 2.0L;
  }
  const long double sn = std::sin(phi);
  const long double cn = std::cos(phi);
  return {sn, cn, std::sqrt(cn * cn + p.m1 * sn * sn)};
}

// ---------------------------------------------------------------- nome

long double nomeRatio(EllipticParameter p) {
  return completeK(complementOf(p)) / completeK(p);
}

namespace {

// m = θ2²/θ3² for the nome q, 0 < q <= e^-π: every series term is at most
// q^(j²), so a few terms reach the long double unit.
long double parameterFromNome(long double q) {
  long double num = 0.0L;
  long double den = 1.0L;
  // The numerator takes exponents 0, 2, 6, 12 and the denominator 1, 4, 9, 16. At the largest q,
  // e^-π = 0.0432, the numerator term for j = 4 is about 5e-28 and ends the loop.
  for (int j = 0; j < 40; ++j) {
    const long double termNum = std::pow(q, static_cast<long double>(j * (j + 1)));
    const long double termDen = std::pow(q, static_cast<long double>((j + 1) * (j + 1)));
    num += termNum;
    den += 2.0L * termDen;
    if (termNum < 1.0e-22L * num) break;
  }
  const long double ratio = num / den;
  return 16.0L * q * ratio * ratio * ratio * ratio;
}

}  // namespace

EllipticParameter parameterFromNomeRatio(long double tau) {
  const long double pi = std::numbers::pi_v<long double>;
  // From tau = 1 upwards m is at most 1/2, so the series gives the smaller member directly and 1 -
  // m loses nothing. Below 1 the roles are exchanged, which also keeps the nome at or under e^-π.
  if (tau >= 1.0L) {
    const long double m = parameterFromNome(std::exp(-pi * tau));
    return {m, 1.0L - m};
  }
  const long double m1 = parameterFromNome(std::exp(-pi / tau));
  return {1.0L - m1, m1};
}

}  // namespace manualetto
