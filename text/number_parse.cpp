// number_parse.cpp -- reading an answer typed at a question.
//
// A decimal entry is read in steps: the digits into an 18-digit integer
// significand, the decimal point and the exponent into one power of ten, the
// scaling in extended precision (64-bit significand), then a rounding to
// double and a rounding to single. The type suffix is checked first, then
// the two ranges, then the rest of the entry.
#include "text/number_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "text/single_precision.h"
#include "text/wide_integer.h"

namespace text {

namespace {

// ---------------------------------------------------------------- cursor

// A position in an entry; reading past the end gives the code 0, which never
// stands in an entry.
struct EntryCursor {
  std::string_view text;
  std::size_t pos = 0;

  char peek() const { return pos < text.size() ? text[pos] : '\0'; }
  bool atEnd() const { return pos >= text.size(); }
  void advance() { ++pos; }
  void skipSpaces() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  // Skips spaces, then consumes `ch` if it stands there.
  bool take(char ch) {
    skipSpaces();
    if (peek() != ch) return false;
    advance();
    return true;
  }
};

bool isDecimalDigit(char ch) { return ch >= '0' && ch <= '9'; }

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// ---------------------------------------------------------------- reading

// What the suffix and range checks need to know about a number as written.
struct NumberReading {
  double value = 0.0;          // the value, as taken without an "&" suffix
  double longValue = 0.0;      // the value, as taken with an "&" suffix
  bool beyondDouble = false;   // at or above the double-precision limit
  bool fitsInteger32 = false;  // an integer as written, within -2^31 .. 2^31-1
  bool fitsInteger16 = false;  // an integer as taken, within -32768 .. 32767
};

bool withinInteger32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool withinInteger16(std::int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// ---------------------------------------------------------------- decimal form

constexpr int maxSignificantDigits = 18;
constexpr int exponentCap = 32767;
constexpr int lowestPower = -346;
constexpr int highestPower = 314;

// The decimal form as written: sign, significand and the power of ten.
struct DecimalDigits {
  bool negative = false;
  bool anyDigit = false;     // leading zeros count as digits here
  bool hasPoint = false;
  bool hasExponent = false;  // an exponent letter was written
  std::uint64_t significand = 0;
  int keptDigits = 0;        // significant digits held in `significand`
  long placeShift = 0;       // the power of ten given by the point and cut
  int exponent = 0;          // the explicit exponent, magnitude capped
};

// Appends one digit to the significand. Leading zeros are skipped; after the
// 18th significant digit further digits are dropped, but one dropped before
// the point still moves the point by one place.
// Example: "1234567890123456789" holds 123456789012345678, placeShift 1.
void addDigit(DecimalDigits& d, int digit) {
  d.anyDigit = true;
  if (d.keptDigits == 0 && digit == 0) {
    if (d.hasPoint) --d.placeShift;
    return;
  }
  if (d.keptDigits < maxSignificantDigits) {
    d.significand = d.significand * 10 + static_cast<std::uint64_t>(digit);
    ++d.keptDigits;
    if (d.hasPoint) --d.placeShift;
  } else if (!d.hasPoint) {
    ++d.placeShift;
  }
}

// Reads the digits and the decimal point, spaces skipped. A second point
// ends the significand: it stays in the entry after a digit, and is passed
// over when no digit came before it.
// Example: "1.2.3" stops before the second point, ". .5" after it.
void readSignificand(EntryCursor& in, DecimalDigits& d) {
  for (;;) {
    in.skipSpaces();
    const char ch = in.peek();
    if (isDecimalDigit(ch)) {
      addDigit(d, ch - '0');
    } else if (ch == '.' && !d.hasPoint) {
      d.hasPoint = true;
    } else if (ch == '.' && !d.anyDigit) {
      in.advance();
      return;
    } else {
      return;
    }
    in.advance();
  }
}

// Reads an optional exponent: "E" or "D" in either case, an optional sign
// and digits, spaces skipped. The magnitude stops growing at 32767, so no
// exponent wraps round to the other sign. With no digit the exponent is 0.
// Example: "E - 3" gives -3, "E99999" gives 32767.
void readExponent(EntryCursor& in, DecimalDigits& d) {
  in.skipSpaces();
  const char letter = upper(in.peek());
  if (letter != 'E' && letter != 'D') return;
  in.advance();
  d.hasExponent = true;
  bool negative = false;
  if (in.take('-')) {
    negative = true;
  } else {
    in.take('+');
  }
  int magnitude = 0;
  for (;;) {
    in.skipSpaces();
    const char ch = in.peek();
    if (!isDecimalDigit(ch)) break;
    magnitude = std::min(magnitude * 10 + (ch - '0'), exponentCap);
    in.advance();
  }
  d.exponent = negative ? -magnitude : magnitude;
}

// Reads the whole decimal form: sign, significand, exponent.
DecimalDigits readDecimal(EntryCursor& in) {
  DecimalDigits d;
  if (in.take('-')) {
    d.negative = true;
  } else {
    in.take('+');
  }
  readSignificand(in, d);
  readExponent(in, d);
  return d;
}

// ---------------------------------------------------------------- scaling

// 10^k for k = 0 .. 346, each rounded once to the nearest extended value
// (ties to even). Up to 10^27 they are exact. They are cut from the exact
// integer 10^k, so no power carries the error of a chain of products.
using PowerTable = std::array<long double, 1 - lowestPower>;
using PowerInteger = WideUnsigned<19>;  // 10^346 is below 2^1150
static_assert(PowerInteger::bitCount >= 1150 + 64);

// The 64 leading bits of a positive integer, rounded half to even, as an
// extended value. Example: of 10^20 (67 bits) it is exactly 10^20.
long double nearestExtended(const PowerInteger& integer) {
  const int low = std::max(integer.bitWidth() - 64, 0);
  std::uint64_t top = integer.bitsFrom(low);
  int scale = low;
  if (low > 0) {
    top = roundHalfEven(top, tailBelow(integer, low));
    if (top == 0) {  // carried out of 64 bits: 2^64 = 2^63 * 2
      top = std::uint64_t{1} << 63;
      ++scale;
    }
  }
  return std::scalbn(static_cast<long double>(top), scale);
}

PowerTable buildPowersOfTen() {
  PowerTable powers{};
  PowerInteger power = PowerInteger::of(1);
  for (std::size_t k = 0; k < powers.size(); ++k) {
    if (k > 0) power = power.times(10);
    powers[k] = nearestExtended(power);
  }
  return powers;
}

long double powerOfTen(int k) {
  static const PowerTable powers = buildPowersOfTen();
  return powers[static_cast<std::size_t>(k)];
}

// The largest double plus half a unit in its last place, 2^1024 - 2^970:
// from here on the rounding to double would give an infinity.
constexpr long double doubleLimit = 0x1.fffffffffffff8p1023L;

// The magnitude of significand * 10^power, in extended precision: one
// multiplication, or one division for a negative power (dividing by an
// exact 10^k is exact-then-rounded, where a reciprocal would be rounded
// twice). The power is held within -346 .. 314, beyond which the result is
// an overflow or zero in any case.
// Example: scaleSignificand(25, -4) is the extended value nearest 0.0025.
long double scaleSignificand(std::uint64_t significand, long power) {
  const long held = std::clamp(power, static_cast<long>(lowestPower), static_cast<long>(highestPower));
  const long double m = static_cast<long double>(significand);
  if (held >= 0) return m * powerOfTen(static_cast<int>(held));
  return m / powerOfTen(static_cast<int>(-held));
}

// The decimal form's value and integer flags. No digit, or only zeros,
// gives 0 without sign.
// Example: "- 1 . 5" gives -1.5, not an integer; "-12" gives -12, 16-bit.
NumberReading decimalReading(const DecimalDigits& d) {
  NumberReading r;
  if (d.significand != 0) {
    const long double magnitude = scaleSignificand(d.significand, d.placeShift + d.exponent);
    r.beyondDouble = magnitude >= doubleLimit;
    if (!r.beyondDouble) {
      const double rounded = static_cast<double>(magnitude);
      r.value = d.negative ? -rounded : rounded;
    }
  }
  r.longValue = r.value;
  const bool integerForm = d.anyDigit && !d.hasPoint && !d.hasExponent && d.placeShift == 0;
  if (integerForm) {
    const std::int64_t m = static_cast<std::int64_t>(d.significand);  // below 10^18
    const std::int64_t signedValue = d.negative ? -m : m;
    r.fitsInteger32 = withinInteger32(signedValue);
    r.fitsInteger16 = withinInteger16(signedValue);
  }
  return r;
}

// ---------------------------------------------------------------- &H / &O form

// The digits of the hexadecimal or octal form: their value modulo 2^32, and
// whether the value itself needs more than 32 bits.
struct RadixDigits {
  bool negative = false;
  std::uint32_t low = 0;
  bool wide = false;
};

int radixDigitValue(char ch, int radix) {
  const char u = upper(ch);
  int v = -1;
  if (isDecimalDigit(u)) v = u - '0';
  if (u >= 'A' && u <= 'F') v = u - 'A' + 10;
  return v < radix ? v : -1;
}

// Reads after "&": "H" (hexadecimal) or "O" (octal) in either case, or octal
// digits at once; an optional sign; the digits. No spaces are skipped. Digits
// beyond 32 bits keep only the low 32 bits of the value.
// Example: "H1F" gives 31, "17" gives 15, "H-1" gives 1 negated.
RadixDigits readRadixDigits(EntryCursor& in) {
  RadixDigits d;
  int radix = 8;
  const char letter = upper(in.peek());
  if (letter == 'H' || letter == 'O') {
    radix = (letter == 'H') ? 16 : 8;
    in.advance();
  }
  if (in.peek() == '-' || in.peek() == '+') {
    d.negative = in.peek() == '-';
    in.advance();
  }
  std::uint64_t value = 0;
  for (;;) {
    const int digit = radixDigitValue(in.peek(), radix);
    if (digit < 0) break;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (value > UINT32_MAX) d.wide = true;
    value &= UINT32_MAX;
    in.advance();
  }
  d.low = static_cast<std::uint32_t>(value);
  return d;
}

// The value as a signed 32-bit number: the digits, negated modulo 2^32 by a
// minus sign. Example: "&H-1" gives -1, "&HFFFFFFFF" gives -1.
std::int32_t asInteger32(const RadixDigits& d) {
  const std::uint32_t bits = d.negative ? 0u - d.low : d.low;
  return static_cast<std::int32_t>(bits);
}

// The value as taken without an "&" suffix: below 65536 and unsigned, a
// signed 16-bit number; otherwise a signed 32-bit one.
// Example: "&HFFFF" gives -1, "&H10000" gives 65536, "&H-FFFF" gives -65535.
std::int32_t asTakenValue(const RadixDigits& d) {
  if (!d.negative && !d.wide && d.low < 65536) return static_cast<std::int16_t>(d.low);
  return asInteger32(d);
}

// The hexadecimal or octal form's value and integer flags. For "&" the
// digits with their sign must lie in the 32-bit range; for "%" the value as
// taken must lie in the 16-bit range; a value wider than 32 bits fits in
// neither.
// Example: "&HFFFFFFFF" fits 16 bits as -1 but not 32 bits as 4294967295.
NumberReading radixReading(const RadixDigits& d) {
  NumberReading r;
  const std::int64_t digits = d.negative ? -std::int64_t{d.low} : std::int64_t{d.low};
  r.value = static_cast<double>(asTakenValue(d));
  r.longValue = static_cast<double>(asInteger32(d));
  r.fitsInteger32 = !d.wide && withinInteger32(digits);
  r.fitsInteger16 = !d.wide && withinInteger16(asTakenValue(d));
  return r;
}

// ---------------------------------------------------------------- type suffix

// Applies the type suffix that stands at the cursor, consuming it: "!" and
// "#" always, "%" and "&" only for an integer in their range. Any other
// character is not a suffix and stays. Sets `value` to the value as taken.
// Example: "12%" gives 12; "1.5%" gives SuffixMismatch.
bool applySuffix(EntryCursor& in, const NumberReading& r, double& value) {
  value = r.value;
  switch (in.peek()) {
    case '!':
    case '#':
      break;
    case '%':
      if (!r.fitsInteger16) return false;
      break;
    case '&':
      if (!r.fitsInteger32) return false;
      value = r.longValue;
      break;
    default:
      return true;
  }
  in.advance();
  return true;
}

// ---------------------------------------------------------------- single rounding

// Rounds a double to the nearest single, ties to even; subnormals and zero
// pass silently. False when the rounding would give an infinity.
// Example: 3.4028235677e38 gives the largest single; 2^128 - 2^103 fails.
bool roundToSingle(double value, float& out) {
  if (std::fabs(value) >= singleRoundingLimit) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- numbers

NumberAnswer parseNumber(std::string_view entry) {
  EntryCursor in{entry};
  in.skipSpaces();
  NumberReading reading;
  if (in.peek() == '&') {
    in.advance();
    reading = radixReading(readRadixDigits(in));
  } else {
    reading = decimalReading(readDecimal(in));
    in.skipSpaces();
  }
  double value = 0.0;
  if (!applySuffix(in, reading, value)) return EntryRejection::SuffixMismatch;
  if (reading.beyondDouble) return EntryRejection::NumberOverflow;
  float single = 0.0f;
  if (!roundToSingle(value, single)) return EntryRejection::NumberOverflow;
  in.skipSpaces();
  if (!in.atEnd()) return EntryRejection::Malformed;
  return single;
}

// ---------------------------------------------------------------- text answers

TextAnswer scanTextItem(std::string_view entry) {
  EntryCursor in{entry};
  in.skipSpaces();
  if (in.peek() == '"') {
    in.advance();
    const std::size_t start = in.pos;
    const std::size_t close = entry.find('"', start);
    if (close == std::string_view::npos) return std::string(entry.substr(start));
    in.pos = close + 1;
    in.skipSpaces();
    if (!in.atEnd()) return EntryRejection::Malformed;
    return std::string(entry.substr(start, close - start));
  }
  const std::size_t start = in.pos;
  const std::size_t comma = entry.find(',', start);
  if (comma != std::string_view::npos) return EntryRejection::Malformed;
  std::size_t end = entry.size();
  while (end > start && entry[end - 1] == ' ') --end;
  return std::string(entry.substr(start, end - start));
}

}  // namespace text
