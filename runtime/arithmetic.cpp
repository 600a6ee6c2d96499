// arithmetic.cpp -- the checked arithmetic of the design code.
//
// Each operation computes its result in long double (x87 extended, round to
// nearest even) and then classifies the operands and the result by value:
// the floating-point status flags are never read, so constant folding or
// reordering by the compiler cannot hide a fault.
#include "runtime/arithmetic.h"

#include <cmath>
#include <numbers>

#include "runtime/fatal_error.h"

namespace runtime {

namespace {

// ---------------------------------------------------------------- limits

// The exponent range of 2^t inside the exponential and the power function:
// t >= 32767.5 overflows, t <= -32767.5 underflows to 0.
constexpr long double exponentLimit = 32767.5L;

// |x| above 2^31 leaves no significant bit of a sine or cosine.
constexpr long double trigLimit = 2147483648.0L;

constexpr long double log2e = std::numbers::log2e_v<long double>;

// ---------------------------------------------------------------- classes

bool isFinite(long double x) { return std::isfinite(x); }
bool isInfinite(long double x) { return std::isinf(x); }
bool isNan(long double x) { return std::isnan(x); }

// Zero of either sign, or an extended-precision denormal.
bool isZeroOrDenormal(long double x) {
  const int kind = std::fpclassify(x);
  return kind == FP_ZERO || kind == FP_SUBNORMAL;
}

// ---------------------------------------------------------------- checks

// The outcome of a binary operation: an invalid operation (a NaN made from
// non-NaN operands) or an infinity made from finite operands is Overflow.
// Example: checkResult(1E4000, 1E4000, inf) raises Overflow;
//          checkResult(inf, 1, inf) returns inf.
Real checkResult(long double a, long double b, long double result) {
  const bool operandsNumbers = !isNan(a) && !isNan(b);
  if (isNan(result) && operandsNumbers) raiseRuntimeError(RuntimeError::Overflow);
  if (isInfinite(result) && isFinite(a) && isFinite(b)) {
    raiseRuntimeError(RuntimeError::Overflow);
  }
  return Real(result);
}

// 2^t classified by the exponent limits: Overflow at or above 32767.5,
// true when t is at or below -32767.5 (the result underflows to 0).
// Example: underflowsToZero(-40000) == true; underflowsToZero(10) == false.
bool underflowsToZero(long double t) {
  if (t >= exponentLimit) raiseRuntimeError(RuntimeError::Overflow);
  return t <= -exponentLimit;
}

// e is a whole number of magnitude below 2^64 (an exponent that a negative
// base accepts). Example: isWholeExponent(3) == true, (2.5) == false.
bool isWholeExponent(long double e) {
  return std::fabs(e) < 0x1p64L && std::floor(e) == e;
}

// Example: isOdd(3) == true; isOdd(-4) == false.
bool isOdd(long double whole) { return std::fmod(whole, 2.0L) != 0.0L; }

// Round half to even, with no range check, by the FPU's own rounding, which
// the program never changes from its default (nearest, ties to even); exact
// for |x| < 2^63. Example: roundHalfEven(2.5) == 2; roundHalfEven(-3.5) == -4.
long double roundHalfEven(long double x) { return static_cast<long double>(std::llrint(x)); }

long double roundChecked(long double x, long double lowest, long double highest) {
  if (!(x >= lowest - 0.5L && x < highest + 0.5L)) {
    raiseRuntimeError(RuntimeError::Overflow);
  }
  return roundHalfEven(x);
}

// |b|^e for b != 0 and e != 0, with the limits of the exponential applied
// to e * log2|b|. Squares are exact: b * b.
// Example: positivePower(-3, 2) == 9.
long double positivePower(long double magnitude, long double e) {
  // Squaring, the design's only power, cannot reach the limits below for
  // any magnitude between 2^-8000 and 2^8000: no logarithm is needed.
  if (e == 2.0L && magnitude > 0x1p-8000L && magnitude < 0x1p8000L) return magnitude * magnitude;
  if (underflowsToZero(e * std::log2(magnitude))) return 0.0L;
  if (e == 2.0L) return magnitude * magnitude;
  return std::pow(magnitude, e);
}

// ---------------------------------------------------------------- sine, cosine

// The argument of sin and cos is brought into [-π/4, π/4] by subtracting a
// whole multiple k of π/2, with π/2 split into three parts: the first two
// have 32 significant bits, so that k times each is exact for |k| < 2^21,
// and the third carries the next 64 bits. The library's functions then take
// their short path for the reduced argument. Beyond the limit below (far
// past any angle of the design) the library reduces the argument itself.
constexpr long double piOver2High = 0x6487ed51p-30L;
constexpr long double piOver2Middle = 0x85a308d3p-65L;
constexpr long double piOver2Low = 0x98cc51701b839a25p-132L;
constexpr long double twoOverPi = 0x517cc1b727220a95p-63L;
constexpr long double reductionLimit = 0x1p20L;

struct Reduced {
  long double angle;  // in [-π/4, π/4], give or take an ulp
  int quadrant;       // k mod 4
};

Reduced reduceByHalfPi(long double x) {
  const long double k = static_cast<long double>(std::llrint(x * twoOverPi));
  const long double angle = ((x - k * piOver2High) - k * piOver2Middle) - k * piOver2Low;
  return {angle, static_cast<int>(static_cast<long long>(k) & 3)};
}

long double sineOf(long double x) {
  if (std::fabs(x) > reductionLimit) return std::sin(x);
  const Reduced r = reduceByHalfPi(x);
  switch (r.quadrant) {
    case 0: return std::sin(r.angle);
    case 1: return std::cos(r.angle);
    case 2: return -std::sin(r.angle);
    default: return -std::cos(r.angle);
  }
}

long double cosineOf(long double x) {
  if (std::fabs(x) > reductionLimit) return std::cos(x);
  const Reduced r = reduceByHalfPi(x);
  switch (r.quadrant) {
    case 0: return std::cos(r.angle);
    case 1: return -std::sin(r.angle);
    case 2: return -std::cos(r.angle);
    default: return std::sin(r.angle);
  }
}

}  // namespace

// ---------------------------------------------------------------- assignment

float detail::unusualSingle(long double x) {
  if (isFinite(x)) raiseRuntimeError(RuntimeError::Overflow);
  return static_cast<float>(x);  // an infinity passes
}

// ---------------------------------------------------------------- operators

Real detail::unusualResult(long double a, long double b, long double result) {
  return checkResult(a, b, result);
}

Real detail::quotientByZero(long double a, long double zero) {
  if (isFinite(a) && a != 0.0L) raiseRuntimeError(RuntimeError::DivisionByZero);
  return checkResult(a, zero, a / zero);  // 0/0 faults, an infinity passes
}

// ---------------------------------------------------------------- functions

Real sqrt(Real x) {
  const long double v = x.value();
  if (v < 0.0L) raiseRuntimeError(RuntimeError::IllegalFunctionCall);
  return Real(std::sqrt(v));
}

Real exp(Real x) {
  const long double v = x.value();
  if (isNan(v)) return x;
  if (isZeroOrDenormal(v)) return Real(1.0L);
  if (underflowsToZero(v * log2e)) return Real(0.0L);
  return Real(std::exp(v));  // +inf above 11356.52..., without fault
}

Real ExpMemo::operator()(Real x) {
  for (const Remembered& r : last) {
    if (r.argument == x.value()) return r.value;
  }
  const Real value = exp(x);  // a fault leaves nothing remembered
  last[next] = {x.value(), value};
  next ^= 1;
  return value;
}

Real log(Real x) {
  const long double v = x.value();
  if (v < 0.0L || isZeroOrDenormal(v)) {
    raiseRuntimeError(RuntimeError::IllegalFunctionCall);
  }
  return Real(std::log(v));
}

Real sin(Real x) {
  const long double v = x.value();
  if (std::fabs(v) > trigLimit) raiseRuntimeError(RuntimeError::IllegalFunctionCall);
  if (v == 0.0L) return x;
  return Real(sineOf(v));
}

Real cos(Real x) {
  const long double v = x.value();
  if (std::fabs(v) > trigLimit) raiseRuntimeError(RuntimeError::IllegalFunctionCall);
  if (v == 0.0L) return Real(1.0L);
  return Real(cosineOf(v));
}

Real atan(Real x) { return Real(std::atan(x.value())); }

Real power(Real base, Real exponent) {
  const long double b = base.value();
  const long double e = exponent.value();
  if (e == 2.0L && std::fabs(b) > 0x1p-8000L && std::fabs(b) < 0x1p8000L) return Real(b * b);
  if (isNan(b) || isNan(e)) return Real(b + e);
  if (e == 0.0L) return Real(1.0L);
  if (b == 0.0L) {
    if (e < 0.0L) raiseRuntimeError(RuntimeError::IllegalFunctionCall);
    return Real(0.0L);
  }
  if (b > 0.0L) return Real(positivePower(b, e));
  if (!isWholeExponent(e)) raiseRuntimeError(RuntimeError::IllegalFunctionCall);
  const long double magnitude = positivePower(-b, e);
  return Real(isOdd(e) ? -magnitude : magnitude);
}

Real floor(Real x) { return Real(std::floor(x.value())); }

// ---------------------------------------------------------------- integers

std::int16_t roundToInt16(Real x) {
  return static_cast<std::int16_t>(roundChecked(x.value(), -32768.0L, 32767.0L));
}

std::int32_t roundToInt32(Real x) {
  return static_cast<std::int32_t>(roundChecked(x.value(), -2147483648.0L, 2147483647.0L));
}

int checkedIndex(Real k, int last) {
  const int index = roundToInt16(k);
  if (index < 0 || index > last) raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
  return index;
}

}  // namespace runtime
