// number_text.h -- the display text of a single-precision number.
#pragma once
#include <string>

namespace text {

// formatSingle: the text that the console shows for `value`, 2 to 13
// characters, without the blank that a printed number item adds.
//
//   sign      "-" when the sign bit is set, " " otherwise (both zeros: " 0")
//   digits    16 significant digits cut to 7, the eighth rounding half away
//             from zero, trailing zeros dropped
//   fixed     when the rounded value needs no digit past the seventh decimal
//             place and is below 10^7: ".5", "3.141593", "1000000"
//   science   otherwise: "1E+07", "1.5E-07", "1.234568E+07"
//   special   "1.#INF", "1.#NAN", and "-1.#IND" for the pattern FFC00000
//
// Example: formatSingle(12345665.0f) == " 1.234567E+07" (a half, rounded up).
std::string formatSingle(float value);

}  // namespace text
