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
// Underflow and inexact results pass silently. The checks look at the values
// themselves, never at the floating-point status flags, so no compiler
// folding or reordering can hide a fault.
#pragma once
#include <cstdint>

namespace console {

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
  Single(Real r);              // assignment rounding, checked
  Single& operator=(Real r);   // the same
  constexpr operator Real() const { return Real(f); }
  constexpr float value() const { return f; }
  static constexpr Single raw(float v) { Single s; s.f = v; return s; }

 private:
  float f = 0.0f;
};

Real operator+(Real a, Real b);
Real operator-(Real a, Real b);
Real operator*(Real a, Real b);
Real operator/(Real a, Real b);
Real operator-(Real a);

bool operator==(Real a, Real b);
bool operator!=(Real a, Real b);
bool operator<(Real a, Real b);
bool operator<=(Real a, Real b);
bool operator>(Real a, Real b);
bool operator>=(Real a, Real b);

// The mathematical functions, with the limits of the run-time:
//   exp(x)   x >= 22712.700238998008: Overflow; above 11356.523406294144: +inf
//   log(x)   x < 0: IllegalFunctionCall; 0 or denormal: IllegalFunctionCall
//   sin, cos |x| > 2^31: IllegalFunctionCall (total loss of precision)
//   power    b < 0 needs a whole exponent; 0 to a negative power faults
Real sqrt(Real x);
Real exp(Real x);
Real log(Real x);
Real sin(Real x);
Real cos(Real x);
Real atan(Real x);
Real power(Real base, Real exponent);
Real floor(Real x);

// Round half to even, Overflow outside the integer range.
std::int16_t roundToInt16(Real x);
std::int32_t roundToInt32(Real x);

// The index of a prototype table entry: roundToInt16(k), which must lie in
// 0..50, else SubscriptOutOfRange.
int tableIndex(Real k);

}  // namespace console
