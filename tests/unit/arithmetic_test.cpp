// arithmetic_test.cpp -- the faults and limits of the design code's
// checked arithmetic, and one Chebyshev cell computed with it.
#include "runtime/arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fatal_error.h"

namespace runtime {
namespace {

// ---------------------------------------------------------------- helpers

constexpr long double inf = std::numeric_limits<long double>::infinity();
// Used by the integer conversion tests, where a NaN must raise Overflow instead of turning into
// some integer.
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double extendedMax = LDBL_MAX;
// The smallest positive extended value. Its reciprocal is too large for the extended range, so it
// serves as an operand that is not zero and yet makes a division overflow.
constexpr long double extendedDenormal = LDBL_TRUE_MIN;
// 2^128 - 2^103: the first magnitude that rounds to an infinite single.
constexpr long double singleLimit = 0x1.ffffffp+127L;

// What an operation should do: raise a fault, or give a value (exactly,
// sign of zero included, or within a tolerance).
struct Expect {
  // Empty means that a value is expected. When it is set, expectOutcome ignores value and
  // tolerance.
  std::optional<RuntimeError> fault;
  long double value = 0;
  // Zero selects the exact comparison, which also checks the sign; a positive tolerance selects
  // the approximate one.
  long double tolerance = 0;
};

// The braces fill the fields in order, so fault is set and the other two keep their zero defaults.
Expect faults(RuntimeError kind) { return {kind}; }
Expect gives(long double value) { return {std::nullopt, value}; }
Expect near(long double value, long double tolerance) { return {std::nullopt, value, tolerance}; }

// Gives the numeric value of the enumerator, so a failure message has to be looked up in the
// definition of RuntimeError.
std::string describe(RuntimeError kind) { return "fault " + std::to_string(static_cast<int>(kind)); }

// Runs an operation and checks its outcome against the expectation.
template <class Operation>
void expectOutcome(const Expect& expect, Operation operation) {
  // Declared outside the try block because the checks after it need the value once the operation
  // has returned without a fault.
  long double result = 0;
  try {
    // Widening to long double keeps a float or a 16 or 32 bit integer exact, so one helper serves
    // the Real, Single and integer tests alike.
    result = static_cast<long double>(operation());
  } catch (const ProgramExit& exit) {
    // This has to be an ASSERT: it leaves the function when no fault was expected, and the
    // dereference of expect.fault two lines down relies on that.
    ASSERT_TRUE(expect.fault.has_value()) << "unexpected " << describe(exit.kind);
    EXPECT_EQ(exit.reason, ExitReason::Error);
    EXPECT_EQ(exit.kind, *expect.fault);
    return;
  }
  // The message is built only when the assertion fails, that is when fault holds a value, so
  // dereferencing it there is valid.
  ASSERT_FALSE(expect.fault.has_value())
      << "no fault, result " << static_cast<double>(result) << ", expected " << describe(*expect.fault);
  // The approximate branch rounds both sides to double first. With a tolerance of 1E-18 around 1,
  // far below the spacing of doubles there, the two must round to the same double.
  if (expect.tolerance > 0) {
    EXPECT_NEAR(static_cast<double>(result), static_cast<double>(expect.value),
                static_cast<double>(expect.tolerance));
  } else {
    EXPECT_EQ(result, expect.value) << static_cast<double>(result);
    // Needed besides the equality check because -0 == 0 is true. Without it, a lost minus sign in
    // a row such as gives(-0.0L) would pass.
    EXPECT_EQ(std::signbit(result), std::signbit(expect.value)) << "sign of " << static_cast<double>(result);
  }
}

// Copies the bytes because reading a float through an integer pointer would break the aliasing
// rules.
std::uint32_t bitsOf(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Distance in units in the last place between two positive floats.
std::int64_t ulpDistance(float a, float b) {
  // Neighbouring positive floats have neighbouring bit patterns, so the difference of the patterns
  // counts the steps between them. Both are widened to signed 64 bits before subtracting; in 32
  // bit unsigned arithmetic a < b would wrap to a huge distance.
  return static_cast<std::int64_t>(bitsOf(a)) - static_cast<std::int64_t>(bitsOf(b));
}

// ---------------------------------------------------------------- operators

using BinaryOperation = Real (*)(Real, Real);
// A lambda without captures converts to a plain function pointer, which lets a table row name an
// operator of Real as its operation.
const BinaryOperation add = [](Real a, Real b) { return a + b; };
const BinaryOperation subtract = [](Real a, Real b) { return a - b; };
const BinaryOperation multiply = [](Real a, Real b) { return a * b; };
const BinaryOperation divide = [](Real a, Real b) { return a / b; };

// Operands stay long double in the table. They become Real only inside the operation under test,
// so building the table cannot raise a fault.
struct OperatorCase {
  const char* name;
  BinaryOperation operation;
  long double a, b;
  Expect expect;
};

// Pins which fault wins when several seem to fit. A finite nonzero dividend over zero is
// DivisionByZero, 0 / 0 and the other invalid forms are Overflow, and an infinite operand that
// leads to a definite infinity raises nothing.
TEST(ArithmeticFaults, EachFaultClassOfEachOperator) {
  // In the underflow row LDBL_MIN is 2^-16382, so its square, 2^-32764, lies below the smallest
  // denormal and must come back as 0 without a fault. 1 / denormal goes the other way: 2^16445 is
  // beyond the largest exponent and must fault.
  const OperatorCase cases[] = {
      {"1 / 0 divides by zero", divide, 1, 0, faults(RuntimeError::DivisionByZero)},
      {"-3 / -0 divides by zero", divide, -3, -0.0L, faults(RuntimeError::DivisionByZero)},
      {"denormal / 0 divides by zero", divide, extendedDenormal, 0, faults(RuntimeError::DivisionByZero)},
      {"0 / 0 is invalid, not a division by zero", divide, 0, 0, faults(RuntimeError::Overflow)},
      {"inf / inf is invalid", divide, inf, -inf, faults(RuntimeError::Overflow)},
      {"inf / 0 stays infinite", divide, -inf, 0, gives(-inf)},
      {"1 / denormal overflows", divide, 1, extendedDenormal, faults(RuntimeError::Overflow)},
      {"1 / inf is zero", divide, 1, inf, gives(0)},
      {"0 / 5 is zero", divide, 0, 5, gives(0)},
      {"1 / 4 is exact", divide, 1, 4, gives(0.25L)},
      {"inf - inf is invalid", subtract, inf, inf, faults(RuntimeError::Overflow)},
      {"inf + -inf is invalid", add, inf, -inf, faults(RuntimeError::Overflow)},
      {"0 * inf is invalid", multiply, 0, inf, faults(RuntimeError::Overflow)},
      {"max + max overflows", add, extendedMax, extendedMax, faults(RuntimeError::Overflow)},
      {"-max - max overflows", subtract, -extendedMax, extendedMax, faults(RuntimeError::Overflow)},
      {"max * 2 overflows", multiply, extendedMax, 2, faults(RuntimeError::Overflow)},
      {"inf + 1 stays infinite", add, inf, 1, gives(inf)},
      {"inf - 1 stays infinite", subtract, inf, 1, gives(inf)},
      {"inf * -2 stays infinite", multiply, inf, -2, gives(-inf)},
      {"underflow passes", multiply, LDBL_MIN, LDBL_MIN, gives(0)},
      {"denormal operands pass", add, extendedDenormal, extendedDenormal, gives(2 * extendedDenormal)},
      {"-0 + -0 keeps the sign", add, -0.0L, -0.0L, gives(-0.0L)},
  };
  for (const OperatorCase& c : cases) {
    // Adds the row's name to failure messages, which would otherwise point at the shared helper
    // without telling the rows apart.
    SCOPED_TRACE(c.name);
    // The conversions to Real happen inside the lambda, and so inside the try block of
    // expectOutcome.
    expectOutcome(c.expect, [&] { return c.operation(Real(c.a), Real(c.b)).value(); });
  }
}

TEST(ArithmeticFaults, InexactResultIsExtendedPrecision) {
  // 1/3 rounded to 64 bits, not to a double.
  EXPECT_EQ((Real(1) / Real(3)).value(), 1.0L / 3.0L);
  // Shows that long double really is wider than double here. If both had the same precision, the
  // check above would still pass and this one would fail.
  EXPECT_NE((Real(1) / Real(3)).value(), static_cast<long double>(1.0 / 3.0));
}

// ---------------------------------------------------------------- assignment

TEST(SingleAssignment, RoundsToSingleAndFaultsOnlyForFiniteOverflow) {
  // FLT_MAX is 2^128 - 2^104, so singleLimit lies halfway between it and 2^128. The tie goes to
  // the even neighbour, which is 2^128 and out of range, while the next extended value below the
  // limit still rounds down to FLT_MAX. Infinite inputs pass because nothing finite has
  // overflowed.
  struct Case {
    const char* name;
    long double value;
    Expect expect;
  } const cases[] = {
      {"1E39 is too large", 1E39L, faults(RuntimeError::Overflow)},
      {"-1E39 is too large", -1E39L, faults(RuntimeError::Overflow)},
      {"2^128 - 2^103 rounds to infinity", singleLimit, faults(RuntimeError::Overflow)},
      {"-(2^128 - 2^103) rounds to -infinity", -singleLimit, faults(RuntimeError::Overflow)},
      {"just below the limit rounds to FLT_MAX", std::nextafter(singleLimit, 0.0L), gives(FLT_MAX)},
      {"FLT_MAX itself", FLT_MAX, gives(FLT_MAX)},
      {"extended maximum is too large", extendedMax, faults(RuntimeError::Overflow)},
      {"an infinity passes", inf, gives(inf)},
      {"a negative infinity passes", -inf, gives(-inf)},
      {"below the smallest single rounds to zero", 1E-50L, gives(0)},
      {"negative zero stays negative", -0.0L, gives(-0.0L)},
      {"1/3 rounds to nearest single", 1.0L / 3.0L, gives(1.0f / 3.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectOutcome(c.expect, [&] {
      // Declared first and assigned on the next line, so that the assignment operator is tested.
      // An initializer would call the constructor, which has its own test below.
      Single s;
      s = Real(c.value);
      return s.value();
    });
  }
}

TEST(SingleAssignment, ConstructionChecksLikeAssignment) {
  expectOutcome(faults(RuntimeError::Overflow), [] { return Single(Real(1E39L)).value(); });
  // 2.5 has an exact single representation, so plain equality is the right check.
  EXPECT_EQ(Single(Real(2.5L)).value(), 2.5f);
}

TEST(SingleAssignment, TinyValueGivesDenormal) {
  Single s;
  s = Real(1E-40);
  // 1E-40 lies below the smallest normal single, about 1.18E-38, so a result flushed to zero would
  // fail here.
  EXPECT_EQ(std::fpclassify(s.value()), FP_SUBNORMAL);
  // Denormal singles are about 1.4E-45 apart, so rounding to nearest is off by at most 0.7E-45,
  // which fits the tolerance.
  EXPECT_NEAR(s.value(), 1E-40, 1E-45);
}

// ---------------------------------------------------------------- functions

struct FunctionCase {
  const char* name;
  // The pointer type selects the overload that takes and returns a Real, so rows can use bare
  // names such as sqrt.
  Real (*function)(Real);
  long double x;
  Expect expect;
};

// Holds the limits of each function from both sides, with one row that still gives a value and one
// that faults. A change to a limit has to move both rows together.
TEST(MathFunctions, DomainLimitsAndValues) {
  // An infinite result is not always a fault. The extended range ends near exp(11356.5), yet exp
  // returns infinity quietly up to about 22712.70 and raises Overflow from there on. log rejects a
  // denormal just as it rejects zero, while LDBL_MIN, the smallest normal, still gives a value.
  // sqrt(-0) must pass, so testing the sign bit alone would be wrong. sin accepts 2^31 and rejects
  // 3E9.
  const FunctionCase cases[] = {
      {"sqrt(-1) is illegal", sqrt, -1, faults(RuntimeError::IllegalFunctionCall)},
      {"sqrt(-inf) is illegal", sqrt, -inf, faults(RuntimeError::IllegalFunctionCall)},
      {"sqrt(-denormal) is illegal", sqrt, -extendedDenormal, faults(RuntimeError::IllegalFunctionCall)},
      {"sqrt(-0) is -0", sqrt, -0.0L, gives(-0.0L)},
      {"sqrt(0) is 0", sqrt, 0, gives(0)},
      {"sqrt(2.25) is exact", sqrt, 2.25L, gives(1.5L)},
      {"sqrt(inf) is inf", sqrt, inf, gives(inf)},

      {"exp(11357) is infinite without fault", exp, 11357, gives(inf)},
      {"exp just below the overflow limit is infinite", exp, 22712.7L, gives(inf)},
      {"exp at the overflow limit", exp, 22712.700238998008L, faults(RuntimeError::Overflow)},
      {"exp(22713) overflows", exp, 22713, faults(RuntimeError::Overflow)},
      {"exp(inf) overflows", exp, inf, faults(RuntimeError::Overflow)},
      {"exp(-30000) underflows to 0", exp, -30000, gives(0)},
      {"exp(-inf) is 0", exp, -inf, gives(0)},
      {"exp(-0) is exactly 1", exp, -0.0L, gives(1)},
      {"exp(denormal) is exactly 1", exp, extendedDenormal, gives(1)},
      {"exp(1) is e", exp, 1, near(std::numbers::e_v<long double>, 1E-18L)},

      {"log(0) is a singularity", log, 0, faults(RuntimeError::IllegalFunctionCall)},
      {"log(-0) is a singularity", log, -0.0L, faults(RuntimeError::IllegalFunctionCall)},
      {"log(denormal) is a singularity", log, extendedDenormal, faults(RuntimeError::IllegalFunctionCall)},
      {"log(-1) is out of the domain", log, -1, faults(RuntimeError::IllegalFunctionCall)},
      {"log(-inf) is out of the domain", log, -inf, faults(RuntimeError::IllegalFunctionCall)},
      {"log(1) is 0", log, 1, gives(0)},
      {"log of the smallest normal", log, LDBL_MIN, near(-11355.137111933024058L, 1E-12L)},
      {"log(e) is 1", log, std::numbers::e_v<long double>, near(1, 1E-18L)},

      {"sin(3E9) loses all precision", sin, 3E9, faults(RuntimeError::IllegalFunctionCall)},
      {"sin(-3E9) loses all precision", sin, -3E9, faults(RuntimeError::IllegalFunctionCall)},
      {"cos(3E9) loses all precision", cos, 3E9, faults(RuntimeError::IllegalFunctionCall)},
      {"sin(inf) is illegal", sin, inf, faults(RuntimeError::IllegalFunctionCall)},
      {"sin(1E9) is computed", sin, 1E9, near(0.5458434494486996L, 1E-15L)},
      {"sin(2^31) is computed", sin, 2147483648.0L, near(-0.9713101757929392L, 1E-15L)},
      {"cos(2^31) is computed", cos, 2147483648.0L, near(0.23781619457280337L, 1E-15L)},
      {"sin(-0) is -0", sin, -0.0L, gives(-0.0L)},
      {"cos(-0) is 1", cos, -0.0L, gives(1)},
      {"sin(pi/6) is 1/2", sin, std::numbers::pi_v<long double> / 6, near(0.5L, 1E-18L)},

      {"atan(inf) is pi/2", atan, inf, near(std::numbers::pi_v<long double> / 2, 1E-18L)},
      {"atan(-1) is -pi/4", atan, -1, near(-std::numbers::pi_v<long double> / 4, 1E-18L)},

      {"floor(-0.5) is -1", floor, -0.5L, gives(-1)},
      {"floor(2.5) is 2", floor, 2.5L, gives(2)},
      {"floor(1E30) does not fault", floor, 1E30L, gives(1E30L)},
      {"floor(-inf) does not fault", floor, -inf, gives(-inf)},
  };
  for (const FunctionCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectOutcome(c.expect, [&] { return c.function(Real(c.x)).value(); });
  }
}

TEST(MathFunctions, PowerBasesAndExponents) {
  // 2^63 + 1 needs all 64 bits of the extended significand and exceeds a signed 64 bit integer.
  // Rounded to double it would become 2^63, an even number, and -1 raised to it would give 1
  // instead of -1.
  const long double odd2p63 = 0x1p63L + 1;
  // The quiet and the faulting overflow meet between 2^32767 and 2^32768. The square of 1E3000 is
  // 1E6000, beyond the extended range but below that limit, so it is infinite; the square of -max
  // is just about 2^32768 and faults. A negative base also needs a whole exponent below 2^64, so
  // 2^64 itself is rejected although it is whole.
  struct Case {
    const char* name;
    long double base, exponent;
    Expect expect;
  } const cases[] = {
      {"a negative base is squared", -3, 2, gives(9)},
      {"a negative base to an odd power", -2, 3, gives(-8)},
      {"a negative base to a negative even power", -2, -2, gives(0.25L)},
      {"a negative base to a huge odd power", -1, odd2p63, gives(-1)},
      {"a negative base needs a whole exponent", -2, 2.5L, faults(RuntimeError::IllegalFunctionCall)},
      {"a negative base needs an exponent below 2^64", -1, 0x1p64L,
       faults(RuntimeError::IllegalFunctionCall)},
      {"0 to a positive power", 0, 2, gives(0)},
      {"0 to the power 0", 0, 0, gives(1)},
      {"0 to a negative power is a singularity", 0, -1, faults(RuntimeError::IllegalFunctionCall)},
      {"-0 to a negative power is a singularity", -0.0L, -2, faults(RuntimeError::IllegalFunctionCall)},
      {"any base to the power 0", -7.5L, 0, gives(1)},
      {"a fractional exponent", 2, 0.5L, near(std::numbers::sqrt2_v<long double>, 1E-18L)},
      {"2^32767 is infinite without fault", 2, 32767, gives(inf)},
      {"2^32768 overflows", 2, 32768, faults(RuntimeError::Overflow)},
      {"2^-40000 underflows to 0", 2, -40000, gives(0)},
      {"a square beyond the extended range is infinite", 1E3000L, 2, gives(inf)},
      {"the square of -max overflows", -extendedMax, 2, faults(RuntimeError::Overflow)},
      {"the square of a tiny value is 0", LDBL_MIN, 2, gives(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectOutcome(c.expect, [&] { return power(Real(c.base), Real(c.exponent)).value(); });
  }
}

// An exponent of 2 must give the product rounded once. Going through log and exp could differ in
// the last bits, which the exact comparison would catch.
TEST(MathFunctions, SquareIsTheExactProduct) {
  // For 1 + 2^-63, the neighbour of 1, the square rounds to 1 + 2^-62, so an error of a single
  // unit shows. 1E-2000 squares to 1E-4000, which is still a normal extended value.
  for (long double b : {0.1L, -0.7071068L, 1.0L + 0x1p-63L, 3.1415927L, 1E-2000L}) {
    SCOPED_TRACE(static_cast<double>(b));
    EXPECT_EQ(power(Real(b), Real(2)).value(), b * b);
  }
}

// ---------------------------------------------------------------- integers

TEST(IntegerConversion, RoundHalfEvenAndRangeOfInt16) {
  // The range is tested after rounding, and ties go to the even integer. 32767.5 becomes 32768 and
  // faults, while -32768.5 becomes -32768 and fits; -32768.501 becomes -32769 and faults. For -0.5
  // the expected zero is positive because an integer has no negative zero.
  struct Case {
    long double x;
    Expect expect;
  } const cases[] = {
      {32767.5L, faults(RuntimeError::Overflow)},
      {32767.499L, gives(32767)},
      {-32768.5L, gives(-32768)},
      {-32768.501L, faults(RuntimeError::Overflow)},
      {2.5L, gives(2)},
      {3.5L, gives(4)},
      {-2.5L, gives(-2)},
      {0.5L, gives(0)},
      {-0.5L, gives(0)},
      {1.5000001L, gives(2)},
      {2.4999999L, gives(2)},
      {nan, faults(RuntimeError::Overflow)},
      {inf, faults(RuntimeError::Overflow)},
      {-inf, faults(RuntimeError::Overflow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    expectOutcome(c.expect, [&] { return roundToInt16(Real(c.x)); });
  }
}

TEST(IntegerConversion, RoundHalfEvenAndRangeOfInt32) {
  // The same rule at 32 bits: 2147483647.5 ties to the even 2147483648 and faults, 2147483647.25
  // rounds down and fits, and -2147483648.5 ties to the lowest int32.
  struct Case {
    long double x;
    Expect expect;
  } const cases[] = {
      {2.5L, gives(2)},
      {-3.5L, gives(-4)},
      {-4.5L, gives(-4)},
      {2147483647.5L, faults(RuntimeError::Overflow)},
      {2147483647.25L, gives(2147483647)},
      {-2147483648.5L, gives(-2147483648.0L)},
      {-2147483648.75L, faults(RuntimeError::Overflow)},
      {3E9L, faults(RuntimeError::Overflow)},
      {2147483648.0L, faults(RuntimeError::Overflow)},
      {nan, faults(RuntimeError::Overflow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    expectOutcome(c.expect, [&] { return roundToInt32(Real(c.x)); });
  }
}

TEST(CheckedIndex, BoundsOfTheFiftyCellTables) {
  // The subscript is rounded half to even before the bounds are tested, so 50.5 is 50 and valid
  // while 50.51 is 51 and out of range. 40000 does not fit a 16 bit integer and reports Overflow,
  // so the conversion fault comes before the subscript fault.
  struct Case {
    long double k;
    Expect expect;
  } const cases[] = {
      {50, gives(50)},
      {50.5L, gives(50)},
      {1, gives(1)},
      {0, gives(0)},
      {-0.5L, gives(0)},
      {51, faults(RuntimeError::SubscriptOutOfRange)},
      {51.5L, faults(RuntimeError::SubscriptOutOfRange)},
      {50.51L, faults(RuntimeError::SubscriptOutOfRange)},
      {-1, faults(RuntimeError::SubscriptOutOfRange)},
      {-0.51L, faults(RuntimeError::SubscriptOutOfRange)},
      {40000, faults(RuntimeError::Overflow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.k));
    // The second argument is the highest valid subscript, not a count: 0 to 50 are accepted, which
    // makes 51 cells.
    expectOutcome(c.expect, [&] { return checkedIndex(Real(c.k), 50); });
  }
}

// A remembered exponential is the exponential: the same values, bit for bit,
// whatever came before, and the same faults.
TEST(ExpMemo, GivesWhatExpGivesInAnyOrder) {
  // One memo serves the whole test, so each call meets whatever the earlier calls left in it.
  ExpMemo memo;
  // Mixes repeats, a change of sign and a return to an older argument. A memo that matched on
  // magnitude alone, or failed to replace its entry, would give a wrong value here.
  const long double arguments[] = {0.25L, -0.25L, 0.25L, 1e-4000L, 0.0L, -0.25L, 3.0L, 0.25L, 3.0L, -1e5L};
  for (long double x : arguments) EXPECT_EQ(memo(Real(x)).value(), exp(Real(x)).value()) << static_cast<double>(x);
  expectOutcome(faults(RuntimeError::Overflow), [&] { return memo(Real(30000.0L)).value(); });
  // Repeated on purpose. A memo that stored the argument before exp raised its fault would find a
  // match this time and return a stale value.
  expectOutcome(faults(RuntimeError::Overflow), [&] { return memo(Real(30000.0L)).value(); });
  // After two faults the memo must still give correct values for an argument it has seen before.
  EXPECT_EQ(memo(Real(3.0L)).value(), exp(Real(3.0L)).value());
}

// ---------------------------------------------------------------- design formulas

// The Chebyshev prototype of 4 poles and 1 dB ripple, written as the design
// code writes it: every variable a Single, every expression a Real.
TEST(ChebyshevCells, FourPolesOneDecibelWithCheckedTypes) {
  // Each assignment to a Single rounds to single precision, so how the formulas are split into
  // statements affects the last bits. Merging or splitting statements below can change the
  // results.
  Single n, r, qbp, pi, epsilon, invEpsilon, a, cellCount, limit, k;
  Single sigma, omega, cellOmega, cellQ;
  // 51 elements make subscript 50 valid. The cells are counted from 1, so element 0 stays unused.
  std::array<Single, 51> protoOmega{}, protoQ{};

  n = 4;
  r = 1;
  qbp = 0;
  pi = 3.1415927;
  // With r = 1 the exponential is about 1.2589; less 1 that leaves 0.2589, and the root is about
  // 0.50885.
  epsilon = sqrt(exp(r / 4.3429448) - 1.0);
  invEpsilon = 1 / epsilon;
  // log(sqrt(x^2 + 1) + x) is the inverse hyperbolic sine of x. For x = 1.9652 it gives about
  // 1.428, and the division by n below makes that 0.357.
  a = log(sqrt(power(invEpsilon, 2) + 1) + invEpsilon);
  a = a / n;
  // Half the poles rounded up: 0 + 2 = 2 cells for n = 4, and 1 + 2 = 3 for n = 5. The remainder
  // operator needs integers, hence the conversion of n.
  cellCount = (roundToInt32(n) % 2) + floor(n / 2);
  limit = cellCount;
  k = 1;
  while (k <= limit) {
    // The first factor is sinh(a), about 0.3646. For k = 1 the angle is pi / 8, so sigma is about
    // 0.1395; the next line uses cosh(a) and the cosine of the same angle and gives omega of about
    // 0.983.
    sigma = ((exp(a) - exp(-a)) / 2) * sin(((2 * k) - 1) * pi / (2 * n));
    omega = ((exp(a) + exp(-a)) / 2) * cos(((2 * k) - 1) * pi / (2 * n));
    // Joins the two parts into the cell's frequency: for k = 1 the root of 0.1395^2 + 0.983^2 is
    // about 0.9932. Dividing it by 2 * sigma gives the Q of about 3.559.
    cellOmega = sqrt(power(sigma, 2) + power(omega, 2));
    cellQ = cellOmega / (2 * sigma);
    // k is a Single, so it passes through checkedIndex to become a subscript, and a value outside
    // 0 to 50 would fault instead of writing past the array.
    protoOmega[checkedIndex(k, 50)] = cellOmega;
    protoQ[checkedIndex(k, 50)] = cellQ;
    k = k + 1;
  }

  // Compares the bits, since the literal 3.1415927 is a double and has to round to exactly this
  // single.
  EXPECT_EQ(bitsOf(pi.value()), 0x40490FDBu);
  // One unit of slack allows for a last bit that differs between math libraries.
  EXPECT_LE(std::abs(ulpDistance(epsilon.value(), 0.5088471f)), 1);
  EXPECT_EQ(cellCount.value(), 2.0f);
  // The loop ends with k one past the last cell, so 3 shows that the body ran exactly twice.
  EXPECT_EQ(k.value(), 3.0f);
  EXPECT_FALSE(qbp > 0);
  struct Cell {
    int index;
    float omega, q;
  } const cells[] = {{1, 0.9932296f, 3.559044f}, {2, 0.5285812f, 0.7845484f}};
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.index);
    EXPECT_LE(std::abs(ulpDistance(protoOmega[cell.index].value(), cell.omega)), 1);
    EXPECT_LE(std::abs(ulpDistance(protoQ[cell.index].value(), cell.q)), 1);
  }
}

}  // namespace
}  // namespace runtime

// ---------------------------------------------------------------- sin, cos

// The arguments are reduced by the program itself before the library's
// short path; the result must stay within an extended ulp of the library's
// own reduction, also next to the multiples of π/2 where a careless
// reduction loses every digit.
TEST(ArithmeticTrig, ReductionAgreesWithTheLibraryWithinAnUlp) {
  std::vector<long double> arguments;
  // Covers about -247 to 247 in even steps, with 0 included at i = 0.
  for (int i = -20000; i <= 20000; ++i) arguments.push_back(i * 0.0123456789L);
  for (int k = -64; k <= 64; ++k) {
    // The literal has more digits than a long double can hold, and the product is rounded too, so
    // this is a value next to the true multiple of pi/2. There either the sine or the cosine is
    // close to zero, except that k = 0 gives exactly 0.
    const long double multiple = k * 1.5707963267948966192313216916397514L;
    for (int step = -3; step <= 3; ++step) {
      long double x = multiple;
      // Moves |step| representable values away from the multiple; the 1e9 bounds merely give the
      // direction. With steps from -3 to 3 each multiple contributes seven arguments.
      for (int s = 0; s < std::abs(step); ++s) x = std::nextafter(x, step < 0 ? -1e9L : 1e9L);
      arguments.push_back(x);
    }
  }
  arguments.push_back(3.1415927410125732421875L / 2);  // the single pi halved: cos is tiny
  arguments.push_back(1e6L);
  // Lies 0.5 below 2^20, the largest argument in the list.
  arguments.push_back(1048575.5L);
  for (long double x : arguments) {
    const long double s = runtime::sin(runtime::Real(x)).value();
    const long double c = runtime::cos(runtime::Real(x)).value();
    // The gap from the library's result to the next long double towards 2 is the unit, and twice
    // that gap is allowed. The bound shrinks with the result: near 1 the unit is 2^-63, but for
    // the cosine of the halved single pi, about -4.4E-8, it is near 2^-88. A fixed tolerance would
    // hide digits lost close to zero.
    EXPECT_LE(std::fabs(s - std::sin(x)), 2 * std::fabs(std::nextafter(std::sin(x), 2.0L) - std::sin(x)))
        << "sin " << static_cast<double>(x);
    EXPECT_LE(std::fabs(c - std::cos(x)), 2 * std::fabs(std::nextafter(std::cos(x), 2.0L) - std::cos(x)))
        << "cos " << static_cast<double>(x);
  }
}
