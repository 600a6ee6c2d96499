// single_precision.h -- the limit of single precision that both the number
// entry and the checked arithmetic apply.
#pragma once

namespace text {

// The smallest magnitude whose rounding to single precision is infinite:
// 2^128 - 2^103, the largest single 3.4028235E+38 plus half a unit in its
// last place. A value below it rounds to a finite single (ties to even).
// Example: 3.4028235677e38 < singleRoundingLimit; 2^128 is not.
inline constexpr long double singleRoundingLimit = 0x1.ffffffp+127L;

}  // namespace text
