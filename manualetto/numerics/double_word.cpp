// double_word.cpp -- double-long-double arithmetic.
#include "manualetto/numerics/double_word.h"

#include <cmath>

namespace manualetto {

// ---------------------------------------------------------------- exact steps

DoubleWord twoSum(long double a, long double b) {
  const long double s = a + b;
  // bb is the part of b that reached s, so both operands' lost parts are recovered whichever is
  // larger. With 64-bit significands, a = 1 and b = 2^-80 give s = 1, bb = 0, e = 2^-80. Algebraic
  // reassociation would reduce e to zero.
  const long double bb = s - a;
  const long double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

DoubleWord twoProduct(long double a, long double b) {
  const long double p = a * b;
  // fma rounds once, so the second word is the exact error of p, barring underflow or overflow.
  return {p, std::fma(a, b, -p)};
}

namespace {

// a + b with |a| >= |b| (or a == 0), exactly, as a normalised pair.
DoubleWord fastTwoSum(long double a, long double b) {
  const long double s = a + b;
  return {s, b - (s - a)};
}

}  // namespace

// ---------------------------------------------------------------- real

DoubleWord operator+(DoubleWord x, DoubleWord y) {
  const DoubleWord s = twoSum(x.hi, y.hi);
  const DoubleWord t = twoSum(x.lo, y.lo);
  // The low words' sum enters in two steps, renormalised between, to keep digits when the high
  // words cancel.
  const DoubleWord u = fastTwoSum(s.hi, s.lo + t.hi);
  return fastTwoSum(u.hi, u.lo + t.lo);
}

DoubleWord operator-(DoubleWord x) { return {-x.hi, -x.lo}; }

DoubleWord operator*(DoubleWord x, DoubleWord y) {
  const DoubleWord p = twoProduct(x.hi, y.hi);
  // x.lo * y.lo is left out: it falls below the pair's precision.
  return fastTwoSum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

// ---------------------------------------------------------------- complex

DoubleWordComplex operator+(const DoubleWordComplex& x, const DoubleWordComplex& y) {
  return {x.re + y.re, x.im + y.im};
}

DoubleWordComplex operator*(const DoubleWordComplex& x, const DoubleWordComplex& y) {
  // Negating both words is exact, so the subtraction costs no more accuracy than operator+.
  return {x.re * y.re + -(x.im * y.im), x.re * y.im + x.im * y.re};
}

DoubleWordComplex doubleWordOf(std::complex<long double> z) {
  return {{z.real(), 0.0L}, {z.imag(), 0.0L}};
}

std::complex<long double> roundedOf(const DoubleWordComplex& z) {
  return {z.re.hi + z.re.lo, z.im.hi + z.im.lo};
}

}  // namespace manualetto
