// number_text.cpp -- the display text of a single-precision number.
//
// The digits come from exact integer arithmetic: a finite float is m × 2^q
// with m below 2^24, and m × 2^q × 10^k is an integer times a power of two
// that fits 192 bits for every k the conversion needs (at most 5^60 × 2^24,
// below 2^164). So the 16 significant digits, their round-to-nearest-even
// and the 7-digit cut are all exact, with no heap and no printf per number.
#include "text/number_text.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/wide_integer.h"

namespace text {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 tenPow15 = 1'000'000'000'000'000;
constexpr u64 tenPow16 = 10'000'000'000'000'000;

using Wide = WideUnsigned<3>;

// ---------------------------------------------------------------- powers

// 5^k for k = 0 to 63; the conversion uses k up to 60 (the smallest
// denormal, 2^-149, scaled to 16 digits).
constexpr std::array<Wide, 64> powersOfFive = [] {
  std::array<Wide, 64> table{};
  table[0] = Wide::of(1);
  for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1].times(5);
  return table;
}();

// 10^j for j = 0 to 38, the range of an unsigned 128-bit integer.
constexpr std::array<u128, 39> powersOfTen = [] {
  std::array<u128, 39> table{};
  table[0] = 1;
  for (std::size_t j = 1; j < table.size(); ++j) table[j] = table[j - 1] * 10;
  return table;
}();

// floorLog10OfPow2: floor(e × log10 2), exact for |e| below 1000.
// Example: floorLog10OfPow2(-149) == -45, floorLog10OfPow2(23) == 6.
constexpr int floorLog10OfPow2(int e) { return (e * 1233) >> 12; }

// ---------------------------------------------------------------- exact scaling

// A quotient rounded down and the tail that was cut off.
struct Scaled {
  u64 floor;
  Tail tail;
};

// scaleByPowerOfTen: m × 2^q × 10^k, cut to an integer, for a product below
// 2^64; k < 0 only with q >= 0 (a value of 10^16 or more).
// Example: scaleByPowerOfTen(3, -1, 1) == {15, BelowHalf} (1.5 × 10);
//          scaleByPowerOfTen(3, -1, 0) == {1, Half} (1.5).
Scaled scaleByPowerOfTen(u64 m, int q, int k) {
  if (k < 0) {
    const u128 numerator = static_cast<u128>(m) << q;
    const u128 divisor = powersOfTen[-k];
    const u128 rest = numerator % divisor;
    const Tail tail = 2 * rest < divisor ? Tail::BelowHalf
                      : 2 * rest == divisor ? Tail::Half
                                            : Tail::AboveHalf;
    return {static_cast<u64>(numerator / divisor), tail};
  }
  const Wide product = powersOfFive[k].times(m);
  const int shift = -(k + q);
  if (shift <= 0) return {product.limb[0] << -shift, Tail::BelowHalf};
  return {product.bitsFrom(shift), tailBelow(product, shift)};
}

// ---------------------------------------------------------------- digits

// A decimal significand: magnitude = digits × 10^exponent.
struct Decimal {
  u64 digits;
  int exponent;
};

// sixteenDigits: the positive value m × 2^q (0 < m < 2^24) to 16 significant
// digits, rounded to nearest with a half to even; 10^15 <= digits < 10^16.
// Example: sixteenDigits(1, -1) == {5000000000000000, -16} (0.5).
Decimal sixteenDigits(u64 m, int q) {
  const int binaryExponent = q + static_cast<int>(std::bit_width(m)) - 1;
  // The decimal exponent of the leading digit is this estimate or one more.
  int k = 15 - floorLog10OfPow2(binaryExponent);
  Scaled scaled = scaleByPowerOfTen(m, q, k);
  if (scaled.floor >= tenPow16) scaled = scaleByPowerOfTen(m, q, --k);
  u64 digits = roundHalfEven(scaled.floor, scaled.tail);
  if (digits == tenPow16) {
    digits = tenPow15;
    --k;
  }
  return {digits, -k};
}

// cutToSeven: 16 significant digits cut to 7, the eighth digit rounding half
// away from zero with the carry running left, trailing zeros dropped.
// Example: cutToSeven({1234566500000000, -8}) == {1234567, 1} (12345665);
//          cutToSeven({9999999500000000, -32}) == {1, -16}.
constexpr Decimal cutToSeven(Decimal sixteen) {
  const u64 eight = sixteen.digits / 100'000'000;
  u64 digits = eight / 10 + (eight % 10 >= 5 ? 1 : 0);
  int exponent = sixteen.exponent + 9;
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  return {digits, exponent};
}

// sevenDigits: the decimal significand that a positive finite magnitude
// shows: D of 1 to 7 digits, no trailing zero, magnitude ~ D × 10^exponent.
// Example: sevenDigits(1234.5625f) == {1234563, -3}; sevenDigits(100.0f) == {1, 2}.
Decimal sevenDigits(float magnitude) {
  const u32 bits = std::bit_cast<u32>(magnitude);
  const u32 fraction = bits & 0x007F'FFFF;
  const int biased = static_cast<int>(bits >> 23);
  const u64 m = biased == 0 ? fraction : fraction | 0x0080'0000;
  const int q = (biased == 0 ? 1 : biased) - 150;
  return cutToSeven(sixteenDigits(m, q));
}

// ---------------------------------------------------------------- layout

// The text being built: at most 13 characters.
struct TextBuffer {
  std::array<char, 16> chars{};
  std::size_t length = 0;

  void put(char c) { chars[length++] = c; }
  void put(const char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put(from[i]);
  }
  void putZeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  std::string text() const { return std::string(chars.data(), length); }
};

// digitCount: the number of decimal digits of d (1 <= d < 10^7).
// Example: digitCount(1234563) == 7.
constexpr int digitCount(u64 d) {
  int n = 1;
  while (d >= 10) {
    d /= 10;
    ++n;
  }
  return n;
}

// layOutFixed: the digits with a decimal point after k of them, leading
// zeros after the point when k <= 0, trailing zeros when k >= n.
// Example: digits "5", k = 0 gives ".5"; "1", k = 3 gives "100".
void layOutFixed(TextBuffer& out, const char* digits, int n, int k) {
  if (k <= 0) {
    out.put('.');
    out.putZeros(-k);
    out.put(digits, n);
  } else if (k < n) {
    out.put(digits, k);
    out.put('.');
    out.put(digits + k, n - k);
  } else {
    out.put(digits, n);
    out.putZeros(k - n);
  }
}

// layOutScientific: the first digit, the others after a point, then "E",
// the sign and two digits of the exponent x of the first digit.
// Example: digits "15", x = -7 gives "1.5E-07".
void layOutScientific(TextBuffer& out, const char* digits, int n, int x) {
  out.put(digits[0]);
  if (n > 1) {
    out.put('.');
    out.put(digits + 1, n - 1);
  }
  out.put('E');
  out.put(x < 0 ? '-' : '+');
  const int size = x < 0 ? -x : x;
  out.put(static_cast<char>('0' + size / 10));
  out.put(static_cast<char>('0' + size % 10));
}

// layOut: the body of the text of D × 10^e: fixed notation when e >= -7
// and e + n <= 7, scientific notation otherwise.
// Example: layOut({1234563, -3}) gives "1234.563"; layOut({1, 7}) gives "1E+07".
void layOut(TextBuffer& out, Decimal d) {
  std::array<char, 8> digits{};
  const int n = digitCount(d.digits);
  u64 rest = d.digits;
  for (int i = n - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (d.exponent >= -7 && d.exponent + n <= 7) {
    layOutFixed(out, digits.data(), n, d.exponent + n);
  } else {
    layOutScientific(out, digits.data(), n, d.exponent + n - 1);
  }
}

// ---------------------------------------------------------------- specials

// specialBody: the body shown for an infinity or a NaN.
// Example: specialBody(0x7F800000) == "1.#INF", specialBody(0xFFC00000) == "1.#IND".
constexpr const char* specialBody(u32 bits) {
  if ((bits & 0x007F'FFFF) == 0) return "1.#INF";
  return bits == 0xFFC0'0000 ? "1.#IND" : "1.#NAN";
}

}  // namespace

// ---------------------------------------------------------------- formatSingle

std::string formatSingle(float value) {
  const u32 bits = std::bit_cast<u32>(value);
  const u32 magnitudeBits = bits & 0x7FFF'FFFF;
  if (magnitudeBits == 0) return " 0";
  TextBuffer out;
  out.put((bits >> 31) != 0 ? '-' : ' ');
  if (magnitudeBits >= 0x7F80'0000) {
    out.put(specialBody(bits), 6);
  } else {
    layOut(out, sevenDigits(std::bit_cast<float>(magnitudeBits)));
  }
  return out.text();
}

}  // namespace text
