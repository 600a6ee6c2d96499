// arithmetic.h -- the checked arithmetic of the design code.
//
// Every variable of the design is a Single (IEEE single precision). Every
// expression is a Real: an x87 extended-precision value (long double on
// x86-64, 64-bit significand, round to nearest even). A Real is rounded to
// single precision when it is assigned to a Single.
//
// Faults are raised at the failing operation through raiseRuntimeError, at
// the statement that is running:
//   finite non-zero / 0                  DivisionByZero
//   0/0, inf-inf, 0*inf, inf/inf         Overflow (invalid operation)
//   finite operands, infinite result     Overflow
//   finite Real too large for a Single   Overflow (an infinity assigned passes)
//   sqrt of a negative non-zero value    IllegalFunctionCall
// An operation on an infinity that gives an infinity passes (inf / 0 is inf).
// Underflow, denormals and inexact results pass silently. The checks look at
// the values themselves, never at the floating-point status flags, so no
// compiler folding or reordering can hide a fault.
//
// An int or double constant converts to a Real; a Single converts to a Real
// and never to a built-in type, so `1 / epsilon` or `2 * k` can only mean
// the checked operators. Example:
//   epsilon = sqrt(exp(r / 4.3429448) - 1.0);   // r = 1: .5088471
#pragma once
#include <cstdint>

#include "text/single_precision.h"

namespace runtime {

class Real {
 public:
  constexpr Real(long double v = 0.0L) : x(v) {}
  constexpr long double value() const { return x; }

 private:
  long double x;
};

class Single {
 public:
  constexpr Single() = default;
  // Rounds to single precision, nearest even. A finite value of magnitude
  // 2^128 - 2^103 or more is Overflow; an infinity passes, and a value
  // below the normal range gives its denormal or zero.
  // Example: Single(Real(1E39)) raises Overflow; Single(Real(1E-40)) is a
  // denormal.
  Single(Real r);
  Single& operator=(Real r);   // the same
  constexpr operator Real() const { return Real(f); }
  constexpr float value() const { return f; }

 private:
  float f = 0.0f;
};

// ---- the operators, inline: the usual result is a finite number, and only
// the rest goes out of line to be classified.
namespace detail {
// An operation on a and b whose result is an infinity or not a number.
Real unusualResult(long double a, long double b, long double result);
// a / 0, of either sign.
Real quotientByZero(long double a, long double zero);
// An assignment of a value at or beyond the single limit, or not a number.
float unusualSingle(long double x);
}  // namespace detail

inline Real operator+(Real a, Real b) {
  const long double result = a.value() + b.value();
  if (__builtin_isfinite(result)) [[likely]] return Real(result);
  return detail::unusualResult(a.value(), b.value(), result);
}

inline Real operator-(Real a, Real b) {
  const long double result = a.value() - b.value();
  if (__builtin_isfinite(result)) [[likely]] return Real(result);
  return detail::unusualResult(a.value(), b.value(), result);
}

inline Real operator*(Real a, Real b) {
  const long double result = a.value() * b.value();
  if (__builtin_isfinite(result)) [[likely]] return Real(result);
  return detail::unusualResult(a.value(), b.value(), result);
}

inline Real operator/(Real a, Real b) {
  if (b.value() == 0.0L) [[unlikely]] return detail::quotientByZero(a.value(), b.value());
  const long double result = a.value() / b.value();
  if (__builtin_isfinite(result)) [[likely]] return Real(result);
  return detail::unusualResult(a.value(), b.value(), result);
}

inline Real operator-(Real a) { return Real(-a.value()); }

// Comparisons never fault.
inline bool operator==(Real a, Real b) { return a.value() == b.value(); }
inline bool operator!=(Real a, Real b) { return a.value() != b.value(); }
inline bool operator<(Real a, Real b) { return a.value() < b.value(); }
inline bool operator<=(Real a, Real b) { return a.value() <= b.value(); }
inline bool operator>(Real a, Real b) { return a.value() > b.value(); }
inline bool operator>=(Real a, Real b) { return a.value() >= b.value(); }

inline Single& Single::operator=(Real r) {
  const long double x = r.value();
  f = __builtin_fabsl(x) < text::singleRoundingLimit ? static_cast<float>(x) : detail::unusualSingle(x);
  return *this;
}

inline Single::Single(Real r) { *this = r; }

// The mathematical functions, with the limits of the run-time:
//   sqrt(x)  x < 0 (not -0): IllegalFunctionCall; sqrt(-0) is -0
//   exp(x)   x * log2(e) >= 32767.5 (x >= 22712.700238998008, and +inf):
//            Overflow; above 11356.523406294144: +inf without fault;
//            x * log2(e) <= -32767.5: 0; x zero or denormal: exactly 1
//   log(x)   x < 0: IllegalFunctionCall; 0 or denormal: IllegalFunctionCall
//   sin, cos |x| > 2^31: IllegalFunctionCall (total loss of precision);
//            sin(0) is x itself, cos(0) is 1
//   atan     never faults
//   power    |b|^e with the limits of exp applied to e * log2|b|; b < 0
//            needs a whole e below 2^64 in magnitude (the result is negated
//            for odd e); 0^e is 0 for e > 0, 1 for e = 0, IllegalFunctionCall
//            for e < 0; b^0 is 1. power(b, 2) is exactly b * b:
//            power(-3, 2) == 9.
//   floor    toward minus infinity, never faults
// A NaN argument (which checked operations never produce) passes through.
Real sqrt(Real x);
Real exp(Real x);

// The exponential of the last two arguments, remembered by its owner: the
// Chebyshev cells of one design take e^a and e^-a again for every cell.
// Gives exactly what exp gives, faults included.
// Example: ExpMemo memo; memo(1) == exp(1), and memo(1) again is not worked out.
class ExpMemo {
 public:
  Real operator()(Real x);

 private:
  struct Remembered {
    long double argument = 0.0L;
    Real value = Real(1.0L);
  };
  Remembered last[2];
  int next = 0;
};
Real log(Real x);
Real sin(Real x);
Real cos(Real x);
Real atan(Real x);
Real power(Real base, Real exponent);
Real floor(Real x);

// Round half to even, Overflow outside the integer range (NaN and the
// infinities included): roundToInt16 accepts -32768.5 <= x < 32767.5.
// Example: roundToInt32(2.5) == 2, roundToInt32(-3.5) == -4.
std::int16_t roundToInt16(Real x);
std::int32_t roundToInt32(Real x);

// checkedIndex: the index of an array entry, roundToInt16(k), which must
// lie in 0..last, else SubscriptOutOfRange (Overflow outside the 16-bit
// range). Example: checkedIndex(50.5, 50) == 50; checkedIndex(51, 50) faults.
int checkedIndex(Real k, int last);

}  // namespace runtime
