// fuzz_parse_number.cpp -- number entries, and the number text read back.
//
// For any entry:
//   - parseNumber returns, and an accepted entry is a finite single v;
//   - the display text t = formatSingle(v) is itself an accepted entry, and
//     it is stable: formatSingle(parseNumber(t)) == t. The display keeps 7
//     digits, fewer than a single may need, so v itself need not come back;
//     the 7-digit text does, with one exception that the display cannot
//     avoid: a power of ten ("1E+28") whose nearest single lies below it, in
//     the decade under it, where 7 digits are finer than the singles. That
//     single shows as "9.999999E+27", which then reads back to itself.
//   - when v is a single whose exact value has at most 7 significant digits,
//     parseNumber(formatSingle(v)) == v: the round trip loses nothing.
// The first four bytes of the input are also taken as the bit pattern of a
// single, so that every value a single can hold -- denormals, the limits,
// infinities and NaNs -- goes through formatSingle: its text has 2 to 13
// characters, and for a finite value the same round-trip properties hold.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "text/number_parse.h"
#include "text/number_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// True when the exact value of v has at most 7 significant decimal digits:
// "%.6e" keeps 7, and strtod reads them back exactly rounded.
bool exactInSevenDigits(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(v));
  return std::strtod(text, nullptr) == static_cast<double>(v);
}

// The significant digits of a display text: " 1.5E-07" gives "15",
// "-.0003" gives "3", " 100" gives "1".
std::string significantDigits(std::string_view text) {
  std::string digits;
  for (char c : text.substr(0, text.find('E'))) {
    if (c >= '0' && c <= '9' && !(c == '0' && digits.empty())) digits += c;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// The single that a display text reads back to, which must be accepted.
float readBack(const std::string& text, std::string_view input) {
  const text::NumberAnswer answer = text::parseNumber(text);
  FUZZ_CHECK(std::holds_alternative<float>(answer), input);
  return std::get<float>(answer);
}

// The round-trip properties of the display text of a finite single.
void checkDisplayRoundTrip(float v, std::string_view input) {
  const std::string text = text::formatSingle(v);
  FUZZ_CHECK(text.size() >= 2 && text.size() <= 13, input);
  const float w = readBack(text, input);
  const std::string again = text::formatSingle(w);
  if (again != text) {
    FUZZ_CHECK(significantDigits(text) == "1" && significantDigits(again) == "9999999" &&
                   std::fabs(w) < std::fabs(v),
               input);
    FUZZ_CHECK(readBack(again, input) == w, input);
  }
  if (exactInSevenDigits(v)) FUZZ_CHECK(w == v, input);
}

void checkAnyBitPattern(std::string_view input) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, input.data(), std::min<std::size_t>(input.size(), sizeof bits));
  const float v = std::bit_cast<float>(bits);
  if (std::isfinite(v)) {
    checkDisplayRoundTrip(v, input);
  } else {
    const std::string text = text::formatSingle(v);
    FUZZ_CHECK(text.size() >= 2 && text.size() <= 13, input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry = fuzzing::asText(data, size);
  const text::NumberAnswer answer = text::parseNumber(entry);
  if (const float* v = std::get_if<float>(&answer)) {
    FUZZ_CHECK(std::isfinite(*v), entry);
    checkDisplayRoundTrip(*v, entry);
  }
  checkAnyBitPattern(entry);
  return 0;
}
