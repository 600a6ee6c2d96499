// section_shape.cpp -- the sections as biquads, and the fast levels of
// their cascade.
#include "manualetto/circuit/section_shape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace manualetto {

namespace {

constexpr double decibelsPerNeper = 4.342944819032518;  // 10 / ln 10
// The magnitude, in decades, that a product of factors may reach (either
// way) before its logarithm is taken.
constexpr double productDecades = 280.0;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

double valueOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// fastLn: the natural logarithm of a positive normal number to about 1e-11
// relative, without a call: v = 2^e·m, m in [√½, √2), and
// ln m = 2·(s + s³/3 + ... + s¹¹/11) with s = (m − 1)/(m + 1), |s| < .172.
// Integer and floating operations only, so that a loop of them is
// vectorised. 0 gives about -709.8 (a level of about -3083 dB).
inline double fastLn(double v) {
  const std::uint64_t bits = bitsOf(v);
  const std::uint64_t mantissa = bits & 0x000FFFFFFFFFFFFFULL;
  // 1 when the mantissa is √2 or more (then m is halved and e raised):
  // the carry of an addition, which needs no comparison.
  const std::uint64_t high = (mantissa + (0x0010000000000000ULL - 0x6A09E667F3BCDULL)) >> 52;
  const double m = valueOf(mantissa | ((0x3FFULL - high) << 52));
  // The exponent as a double: its eleven bits in the mantissa of 2^52.
  const double e = valueOf(((bits >> 52) + high) | 0x4330000000000000ULL) - 4503599627370496.0 - 1023.0;
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  const double series =
      1.0 + s2 * (1.0 / 3 + s2 * (1.0 / 5 + s2 * (1.0 / 7 + s2 * (1.0 / 9 + s2 * (1.0 / 11)))));
  return e * 0.6931471805599453 + 2.0 * s * series;
}

}  // namespace

SectionShape poleShape(double r2, double r3, double r4, double fi) {
  SectionShape shape;
  shape.a = fi * fi * r2 / r4;
  shape.b = fi * fi * (r2 / r3) * (r2 / r3);
  return shape;
}

std::vector<SectionShape> circuitShapes(const Circuit& circuit) {
  const double fi = circuit.clockHz / circuit.ratio / circuit.centreHz;
  std::vector<SectionShape> shapes;
  for (const CircuitSection& s : circuit.sections) {
    SectionShape shape = poleShape(s.fit.r2, s.fit.r3, s.fit.r4, fi);
    if (s.notch) {
      shape.notch = true;
      shape.c = fi * fi * s.notch->rh / s.notch->rl;
    }
    shapes.push_back(shape);
  }
  return shapes;
}

CascadeLevels::CascadeLevels(const std::vector<double>& omega)
    : x(omega.size()), logX(omega.size()), ratio(omega.size()), sum(omega.size()), levels(omega.size()) {
  for (std::size_t k = 0; k < omega.size(); ++k) {
    x[k] = omega[k] * omega[k];
    logX[k] = std::log(x[k]);
  }
}

namespace {

// The sections of one product: their coefficients side by side.
struct Block {
  std::vector<double> a, b, c;  // c of the notches only
};

// The quotient Π(c − x)² / Π((a − x)² + b·x) of a block at each point, four
// points at a time.
void blockRatio(const Block& block, const double* __restrict x, double* __restrict ratio, std::size_t points) {
  const std::size_t poles = block.a.size(), zeros = block.c.size();
  const double* const a = block.a.data();
  const double* const b = block.b.data();
  const double* const c = block.c.data();
  std::size_t k = 0;
  for (; k + 4 <= points; k += 4) {
    const double x0 = x[k], x1 = x[k + 1], x2 = x[k + 2], x3 = x[k + 3];
    double d0 = 1, d1 = 1, d2 = 1, d3 = 1, n0 = 1, n1 = 1, n2 = 1, n3 = 1;
    for (std::size_t s = 0; s < poles; ++s) {
      const double t0 = a[s] - x0, t1 = a[s] - x1, t2 = a[s] - x2, t3 = a[s] - x3;
      d0 *= t0 * t0 + b[s] * x0;
      d1 *= t1 * t1 + b[s] * x1;
      d2 *= t2 * t2 + b[s] * x2;
      d3 *= t3 * t3 + b[s] * x3;
    }
    for (std::size_t s = 0; s < zeros; ++s) {
      const double z0 = c[s] - x0, z1 = c[s] - x1, z2 = c[s] - x2, z3 = c[s] - x3;
      n0 *= z0 * z0;
      n1 *= z1 * z1;
      n2 *= z2 * z2;
      n3 *= z3 * z3;
    }
    ratio[k] = n0 / d0;
    ratio[k + 1] = n1 / d1;
    ratio[k + 2] = n2 / d2;
    ratio[k + 3] = n3 / d3;
  }
  for (; k < points; ++k) {
    double d = 1, n = 1;
    for (std::size_t s = 0; s < poles; ++s) d *= (a[s] - x[k]) * (a[s] - x[k]) + b[s] * x[k];
    for (std::size_t s = 0; s < zeros; ++s) n *= (c[s] - x[k]) * (c[s] - x[k]);
    ratio[k] = n / d;
  }
}

}  // namespace

const std::vector<double>& CascadeLevels::levelsDb(std::span<const SectionShape> shapes) {
  const std::size_t points = x.size();
  // 1. The products: as many sections each as keep them within
  // productDecades, from the largest factor over the grid.
  const double highest = points > 0 ? x.back() : 1.0;
  double widest = 1.0;
  int bandpass = 0;
  for (const SectionShape& shape : shapes) {
    const double poles = (shape.a + highest) * (shape.a + highest) + shape.b * highest;
    const double zeros = (shape.c + highest) * (shape.c + highest);
    widest = std::max({widest, poles, zeros});
    bandpass += shape.notch ? 0 : 1;
  }
  // A decade to spare for the factors that come below 1 near a resonance.
  const std::size_t perProduct =
      std::max<std::size_t>(1, static_cast<std::size_t>(productDecades / (std::log10(widest) + 1.0)));
  std::fill(sum.begin(), sum.end(), 0.0);
  Block block;
  for (std::size_t first = 0; first < shapes.size(); first += perProduct) {
    block.a.clear();
    block.b.clear();
    block.c.clear();
    for (std::size_t s = first; s < std::min(shapes.size(), first + perProduct); ++s) {
      block.a.push_back(shapes[s].a);
      block.b.push_back(shapes[s].b);
      if (shapes[s].notch) block.c.push_back(shapes[s].c);
    }
    blockRatio(block, x.data(), ratio.data(), points);
    double* __restrict total = sum.data();
    const double* __restrict r = ratio.data();
    for (std::size_t k = 0; k < points; ++k) total[k] += fastLn(r[k]);
  }
  // 2. The numerators of the band-pass sections, x each.
  for (std::size_t k = 0; k < points; ++k) levels[k] = decibelsPerNeper * (sum[k] + bandpass * logX[k]);
  return levels;
}

}  // namespace manualetto
