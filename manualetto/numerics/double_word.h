// double_word.h -- complex numbers carried as an unevaluated sum of two
// long doubles (hi + lo), about 128 significant bits, for the one place
// where long double is not enough: the value of a Bessel polynomial next
// to one of its roots, where the terms cancel by ten orders of magnitude
// at n = 20.
//
// The error-free transformations: TwoSum (Knuth) gives a + b exactly as
// s + e; TwoProduct gives a·b exactly as p + e with e = fma(a, b, -p).
#pragma once
#include <complex>

namespace manualetto {

struct DoubleWord {
  long double hi = 0.0L;
  long double lo = 0.0L;
};

// Exact sum and product of two long doubles. Example: twoSum(1, 1e-30)
// == {1, 1e-30}.
DoubleWord twoSum(long double a, long double b);
DoubleWord twoProduct(long double a, long double b);

DoubleWord operator+(DoubleWord x, DoubleWord y);
DoubleWord operator-(DoubleWord x);
DoubleWord operator*(DoubleWord x, DoubleWord y);

struct DoubleWordComplex {
  DoubleWord re;
  DoubleWord im;
};

DoubleWordComplex operator+(const DoubleWordComplex& x, const DoubleWordComplex& y);
DoubleWordComplex operator*(const DoubleWordComplex& x, const DoubleWordComplex& y);

// From and back to long double complex (rounding hi + lo once).
DoubleWordComplex doubleWordOf(std::complex<long double> z);
std::complex<long double> roundedOf(const DoubleWordComplex& z);

}  // namespace manualetto
