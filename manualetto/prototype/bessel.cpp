// bessel.cpp -- Bessel polynomial roots and their normalisations.
#include "manualetto/prototype/bessel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "manualetto/numerics/double_word.h"

namespace manualetto {

using LongComplex = std::complex<long double>;

// ---------------------------------------------------------------- the polynomial

namespace {

struct PolynomialValue {
  LongComplex value;
  LongComplex slope;
};

// θn(s) and θn'(s) by the three-term recurrence. The value is carried in
// double-word arithmetic: next to a root of a high-order θn the recurrence
// cancels terms some 10^10 times larger than the result (n = 20), which
// would leave only nine good digits of long double. The slope only steers
// the iteration and is taken in long double.
PolynomialValue reverseBessel(int n, LongComplex s) {
  if (n == 0) return {1.0L, 0.0L};
  const DoubleWordComplex ds = doubleWordOf(s);
  const DoubleWordComplex square = ds * ds;
  DoubleWordComplex before = doubleWordOf(1.0L);  // θ(k-2)
  DoubleWordComplex last = ds + doubleWordOf(1.0L);  // θ(k-1)
  LongComplex beforeSlope = 0.0L;
  LongComplex lastSlope = 1.0L;
  for (int k = 2; k <= n; ++k) {
    const long double weight = 2.0L * k - 1.0L;
    const DoubleWordComplex next = doubleWordOf(weight) * last + square * before;
    const LongComplex nextSlope =
        weight * lastSlope + 2.0L * s * roundedOf(before) + s * s * beforeSlope;
    before = last;
    beforeSlope = lastSlope;
    last = next;
    lastSlope = nextSlope;
  }
  return {roundedOf(last), lastSlope};
}

// θn(0) = (2n)! / (n! 2^n) = 1·3·5···(2n - 1).
long double reverseBesselAtZero(int n) {
  long double product = 1.0L;
  for (int k = 1; k <= n; ++k) product *= 2.0L * k - 1.0L;
  return product;
}

// ---------------------------------------------------------------- root finding

std::vector<LongComplex> startingPoints(int n) {
  const long double pi = std::numbers::pi_v<long double>;
  const long double radius = std::pow(reverseBesselAtZero(n), 1.0L / n);
  std::vector<LongComplex> points;
  for (int k = 0; k < n; ++k) {
    const long double angle = pi / 2.0L + (2.0L * k + 1.0L) * pi / (2.0L * n);
    points.push_back(std::polar(radius, angle));
  }
  if (n % 2 != 0) points[n / 2] = LongComplex(-radius, 0.0L);
  return points;
}

// One Aberth-Ehrlich sweep; returns the largest relative correction.
long double aberthSweep(int n, std::vector<LongComplex>& roots) {
  long double largest = 0.0L;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const PolynomialValue at = reverseBessel(n, roots[i]);
    if (at.value == 0.0L) continue;
    const LongComplex newton = at.value / at.slope;
    LongComplex repulsion = 0.0L;
    for (std::size_t j = 0; j < roots.size(); ++j) {
      if (j != i) repulsion += 1.0L / (roots[i] - roots[j]);
    }
    const LongComplex step = newton / (1.0L - newton * repulsion);
    roots[i] -= step;
    largest = std::max(largest, std::abs(step) / std::abs(roots[i]));
  }
  return largest;
}

void polish(int n, std::vector<LongComplex>& roots) {
  for (auto& root : roots) {
    for (int step = 0; step < 3; ++step) {
      const PolynomialValue at = reverseBessel(n, root);
      if (at.value == 0.0L) break;
      root -= at.value / at.slope;
    }
  }
}

// The conjugate symmetry of the roots made exact: a root within rounding of
// the real axis becomes real.
void settleRealRoots(std::vector<LongComplex>& roots) {
  for (auto& root : roots) {
    if (std::fabs(root.imag()) < 1.0e-15L * std::abs(root)) root = LongComplex(root.real(), 0.0L);
  }
}

}  // namespace

std::vector<LongComplex> besselPolynomialRoots(int n) {
  std::vector<LongComplex> roots = startingPoints(n);
  for (int sweep = 0; sweep < 500; ++sweep) {
    if (aberthSweep(n, roots) < 1.0e-18L) break;
  }
  polish(n, roots);
  settleRealRoots(roots);
  return roots;
}

// ---------------------------------------------------------------- -3 dB point

namespace {

// -ln |H(jΩ)|² - ln 2 for the unit-DC all-pole H: negative below the -3 dB
// point, positive above it, and increasing with Ω.
long double excessAttenuation(const std::vector<LongComplex>& poles, long double omega) {
  long double sum = std::log(0.5L);
  for (const auto& pole : poles) {
    sum += std::log(std::norm(LongComplex(0.0L, omega) - pole)) - std::log(std::norm(pole));
  }
  return sum;
}

}  // namespace

long double besselThreeDbFrequency(const std::vector<LongComplex>& poles) {
  long double low = 0.0L;
  long double high = 1.0L;
  while (excessAttenuation(poles, high) < 0.0L) {
    low = high;
    high *= 2.0L;
  }
  for (int step = 0; step < 200 && high - low > 1.0e-21L * high; ++step) {
    const long double middle = (low + high) / 2.0L;
    if (excessAttenuation(poles, middle) < 0.0L) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2.0L;
}

// ---------------------------------------------------------------- the cells

CellList besselCells(int n, BesselNorm norm) {
  std::vector<LongComplex> poles = besselPolynomialRoots(n);
  long double scale = 1.0L;
  if (norm == BesselNorm::ThreeDb) scale = besselThreeDbFrequency(poles);
  if (norm == BesselNorm::Phase) scale = std::pow(reverseBesselAtZero(n), 1.0L / n);
  for (auto& pole : poles) pole /= scale;
  return cellsFromPoles(poles);
}

}  // namespace manualetto
