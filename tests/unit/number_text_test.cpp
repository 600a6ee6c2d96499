// number_text_test.cpp -- the display text of a single-precision number.
//
// The case tables pin the texts the user reads; the sweeps compare
// formatSingle with a slow exact reference written here from the rules:
// the exact decimal expansion of the float (a small base-10^9 big integer),
// 16 digits rounded to nearest with a half to even, the eighth digit
// rounding the 7-digit cut half away from zero, then the layout rules.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using text::formatSingle;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

float fromBits(u32 bits) { return std::bit_cast<float>(bits); }

// ---------------------------------------------------------------- exact reference

// A decimal significand as digits: magnitude = digits × 10^(lead - size + 1),
// the first digit standing for 10^lead.
struct DigitString {
  std::string digits;
  int lead;
};

// The exact decimal expansion of a positive finite float m × 2^q: for q < 0
// it is m × 5^-q × 10^q, for q >= 0 the integer m × 2^q.
DigitString exactExpansion(float magnitude) {
  const u32 bits = std::bit_cast<u32>(magnitude);
  const int biased = static_cast<int>(bits >> 23);
  const u64 m = (bits & 0x7FFFFF) | (biased == 0 ? 0 : 0x800000);
  const int q = (biased == 0 ? 1 : biased) - 150;

  std::vector<u64> limbs{m};  // base 10^9, least significant first
  auto multiply = [&limbs](u64 factor) {
    u64 carry = 0;
    for (u64& limb : limbs) {
      const u64 part = limb * factor + carry;
      limb = part % 1'000'000'000;
      carry = part / 1'000'000'000;
    }
    while (carry != 0) {
      limbs.push_back(carry % 1'000'000'000);
      carry /= 1'000'000'000;
    }
  };
  for (int left = q; left > 0; left -= std::min(left, 30)) multiply(u64{1} << std::min(left, 30));
  for (int left = -q; left > 0; left -= std::min(left, 13)) {
    u64 power = 1;
    for (int i = 0; i < std::min(left, 13); ++i) power *= 5;
    multiply(power);
  }

  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  const int lastExponent = q < 0 ? q : 0;
  return {digits, static_cast<int>(digits.size()) - 1 + lastExponent};
}

// Adds one in the last place; a carry out of the first digit gives 1 and
// zeros, one power of ten higher.
void incrementLast(DigitString& d) {
  for (std::size_t i = d.digits.size(); i-- > 0;) {
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return;
    }
    d.digits[i] = '0';
  }
  d.digits.assign(d.digits.size(), '0');
  d.digits[0] = '1';
  ++d.lead;
}

DigitString roundTo16HalfEven(DigitString d) {
  if (d.digits.size() <= 16) {
    d.digits.resize(16, '0');
    return d;
  }
  const char next = d.digits[16];
  const bool restNonZero = d.digits.find_first_not_of('0', 17) != std::string::npos;
  const bool lastOdd = (d.digits[15] - '0') % 2 == 1;
  d.digits.resize(16);
  if (next > '5' || (next == '5' && (restNonZero || lastOdd))) incrementLast(d);
  return d;
}

DigitString cutTo7HalfAway(DigitString d) {
  const bool up = d.digits[7] >= '5';
  d.digits.resize(7);
  if (up) incrementLast(d);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  return d;
}

// The body for rounded digits: fixed when the value has no digit at or
// beyond 10^7 and none below 10^-7, written through a 14-digit window of
// the value times 10^7; scientific otherwise.
std::string referenceBody(const DigitString& d) {
  const int n = static_cast<int>(d.digits.size());
  const int last = d.lead - n + 1;
  if (d.lead <= 6 && last >= -7) {
    std::string window(14, '0');  // window[0] is 10^6, window[13] is 10^-7
    for (int i = 0; i < n; ++i) window[6 - d.lead + i] = d.digits[i];
    std::string whole = window.substr(0, 7);
    std::string fraction = window.substr(7);
    whole.erase(0, whole.find_first_not_of('0'));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? whole : whole + "." + fraction;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%c%s%sE%c%02d", d.digits[0], n > 1 ? "." : "",
                d.digits.c_str() + 1, d.lead < 0 ? '-' : '+', std::abs(d.lead));
  return text;
}

// The reference text of a finite float.
std::string referenceText(float value) {
  if (value == 0) return " 0";
  const std::string sign = std::signbit(value) ? "-" : " ";
  return sign + referenceBody(cutTo7HalfAway(roundTo16HalfEven(exactExpansion(std::fabs(value)))));
}

// ---------------------------------------------------------------- case tables

struct Case {
  float value;
  const char* text;
};

void expectTexts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(formatSingle(c.value), c.text)
        << "value " << c.value << " bits " << std::hex << std::bit_cast<u32>(c.value);
  }
}

TEST(FormatSingle, WorkedExamplesGiveTheirTexts) {
  expectTexts({
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {1.0f, " 1"},
      {2.0f, " 2"},
      {100.0f, " 100"},
      {0.1f, " .1"},
      {0.001f, " .001"},
      {0.0001f, " .0001"},
      {0.00005f, " .00005"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {12345665.0f, " 1.234567E+07"},
      {12345675.0f, " 1.234568E+07"},
      {1234.5625f, " 1234.563"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},
      {0.015625f, " .015625"},
      {0.01234567f, " 1.234567E-02"},
      {0.1234567f, " .1234567"},
      {3.1415927f, " 3.141593"},
      {-2.5f, "-2.5"},
      {15000000000.0f, " 1.5E+10"},
      {0.7071068f, " .7071068"},
      {1.0461f, " 1.0461"},
      {0.9932296f, " .9932296"},
      {3.559044f, " 3.559044"},
      {-0.0003f, "-.0003"},
      {123.456f, " 123.456"},
      {3.4e38f, " 3.4E+38"},
      {1.4e-45f, " 1.401298E-45"},
      {9.9999995e-17f, " 1E-16"},
  });
}

// Exact halves of the 7-digit cut go away from zero, whatever the parity of
// the seventh digit; rounding half to even would give the other text.
TEST(FormatSingle, HalfwayCasesRoundAwayFromZero) {
  expectTexts({
      {12345665.0f, " 1.234567E+07"},  // odd neighbour above
      {12345655.0f, " 1.234566E+07"},  // even neighbour below
      {-12345665.0f, "-1.234567E+07"},
      {16777215.0f, " 1.677722E+07"},
      {1234567.5f, " 1234568"},
      {123456.25f, " 123456.3"},
      {-123456.75f, "-123456.8"},
      {1234.5625f, " 1234.563"},
      {0.0029296875f, " 2.929688E-03"},  // 3 × 2^-10
      {0.00048828125f, " 4.882813E-04"},  // 2^-11
  });
}

// Nines that round up leave the single digit 1 one power of ten higher,
// and the notation follows the rounded value.
TEST(FormatSingle, CarryOutOfTheFirstDigit) {
  expectTexts({
      {9.9999995e-17f, " 1E-16"},
      {-9.9999995e-17f, "-1E-16"},
      {fromBits(0x1E3CE508), " 1E-20"},  // 9.99999968e-21
      {fromBits(0x51BA43B7), " 1E+11"},  // 9.9999998e+10
      {fromBits(0x7E967699), " 1E+38"},  // 9.99999968e+37
      // Nines whose eighth digit is below 5 stay.
      {fromBits(0x47C34FFF), " 99999.99"},  // 99999.9921875
      {fromBits(0x3F7FFFFF), " .9999999"},  // 0.99999994
      {99999992.0f, " 9.999999E+07"},
  });
}

// Fixed notation needs the rounded value below 10^7 and no digit past the
// seventh decimal place.
TEST(FormatSingle, FixedScientificBoundary) {
  expectTexts({
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {1000000.0f, " 1000000"},
      {12345670.0f, " 1.234567E+07"},
      {0.0000001f, " .0000001"},
      {0.0000012f, " .0000012"},
      {0.00000012f, " 1.2E-07"},
      {0.00000015f, " 1.5E-07"},
      {0.9999999f, " .9999999"},
      {0.01234567f, " 1.234567E-02"},
      {0.0123456f, " .0123456"},
      {1e10f, " 1E+10"},
      {-1.234567e-20f, "-1.234567E-20"},
  });
}

TEST(FormatSingle, DenormalsAndTheEndsOfTheRange) {
  expectTexts({
      {fromBits(0x00000001), " 1.401298E-45"},
      {fromBits(0x80000001), "-1.401298E-45"},
      {fromBits(0x00000002), " 2.802597E-45"},
      {fromBits(0x00000003), " 4.203895E-45"},
      {fromBits(0x007FFFFF), " 1.175494E-38"},  // largest denormal
      {fromBits(0x00800000), " 1.175494E-38"},  // smallest normal
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
  });
}

TEST(FormatSingle, InfinitiesAndNaNs) {
  expectTexts({
      {fromBits(0x7F800000), " 1.#INF"},
      {fromBits(0xFF800000), "-1.#INF"},
      {fromBits(0x7FC00000), " 1.#NAN"},  // quiet bit alone, sign clear
      {fromBits(0xFFC00000), "-1.#IND"},  // sign and quiet bit alone
      {fromBits(0xFFC00001), "-1.#NAN"},
      {fromBits(0xFFE00000), "-1.#NAN"},
      {fromBits(0x7F800001), " 1.#NAN"},  // signalling
      {fromBits(0xFF800001), "-1.#NAN"},
      {fromBits(0x7FFFFFFF), " 1.#NAN"},
  });
}

// ---------------------------------------------------------------- sweeps

// Every 10007th bit pattern (a prime stride, so the samples fall on every
// residue of the fraction), both signs, denormals included.
TEST(FormatSingleSweep, PrimeStrideOfAllFiniteFloatsMatchesExactReference) {
  constexpr u64 stride = 10007;
  const auto start = std::chrono::steady_clock::now();
  int checked = 0;
  int denormals = 0;
  int failures = 0;
  for (u64 bits = 0; bits < (u64{1} << 32) && failures < 20; bits += stride) {
    const float value = fromBits(static_cast<u32>(bits));
    if (!std::isfinite(value)) continue;
    ++checked;
    if (std::fpclassify(value) == FP_SUBNORMAL) ++denormals;
    const std::string expected = referenceText(value);
    const std::string text = formatSingle(value);
    if (text != expected) {
      ++failures;
      ADD_FAILURE() << "bits " << std::hex << bits << ": \"" << text << "\", expected \"" << expected << "\"";
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("sweepSeconds", std::to_string(seconds));
  std::printf("[ sweep    ] %d values (%d denormals) in %.3f s\n", checked, denormals, seconds);
  EXPECT_GT(checked, 400000);
  EXPECT_GT(denormals, 1000);
}

// The 64 floats on either side of every power of ten: the carries out of
// the first digit, the fixed/scientific boundaries and the change of
// decimal exponent all lie there.
TEST(FormatSingleSweep, NeighboursOfPowersOfTenMatchExactReference) {
  int failures = 0;
  for (int p = -45; p <= 38 && failures < 20; ++p) {
    const u32 centre = std::bit_cast<u32>(static_cast<float>(std::pow(10.0L, p)));
    for (u32 bits = centre > 64 ? centre - 64 : 1; bits <= centre + 64 && bits < 0x7F800000; ++bits) {
      for (const u32 sign : {0u, 0x80000000u}) {
        const float value = fromBits(bits | sign);
        const std::string expected = referenceText(value);
        if (formatSingle(value) != expected) {
          ++failures;
          ADD_FAILURE() << "bits " << std::hex << (bits | sign) << ": \"" << formatSingle(value)
                        << "\", expected \"" << expected << "\"";
        }
      }
    }
  }
}

// A float m × 2^-s with m odd is m × 5^s × 10^-s exactly; when m × 5^s has
// eight digits it ends in 5 and the value is a half of the 7-digit cut, so
// its digits are (m × 5^s + 5) / 10. Sampled over every s and both signs.
TEST(FormatSingleSweep, EveryKindOfExactHalfRoundsAwayFromZero) {
  int checked = 0;
  int failures = 0;
  u64 fivePower = 1;
  for (int s = 0; s <= 11; fivePower *= 5, ++s) {
    const u64 low = (10'000'000 + fivePower - 1) / fivePower;
    const u64 high = std::min<u64>(u64{1} << 24, (100'000'000 + fivePower - 1) / fivePower);
    const u64 unit = s == 0 ? 10 : 2;  // m ends in 5, or m odd
    const u64 step = unit * std::max<u64>(1, (high - low) / unit / 20000);
    u64 m = low;
    while (m % unit != (s == 0 ? 5 : 1)) ++m;
    for (; m < high && failures < 20; m += step) {
      const std::string rounded = std::to_string((m * fivePower + 5) / 10);
      DigitString expected{rounded, 7 - s};  // m × 5^s has its first digit at 10^7
      expected.digits.erase(expected.digits.find_last_not_of('0') + 1);
      const float value = std::ldexp(static_cast<float>(m), -s);
      for (const float shown : {value, -value}) {
        ++checked;
        std::string text = shown < 0 ? "-" : " ";
        text += referenceBody(expected);
        if (formatSingle(shown) != text) {
          ++failures;
          ADD_FAILURE() << m << " × 2^-" << s << ": \"" << formatSingle(shown) << "\", expected \"" << text
                        << "\"";
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
