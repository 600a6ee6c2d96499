// typed_number.h -- a number as it is typed at one of passabanda's
// questions, and as passabanda prints it back.
#pragma once
#include <string>

namespace manualetto {

// typedNumber: the text to type at one of passabanda's questions for the
// value: formatSingle of the float nearest to it, without the leading blank
// of a positive number.
// Example: typedNumber(0.5L) == ".5"; typedNumber(-2.5L) == "-2.5".
std::string typedNumber(long double value);

}  // namespace manualetto
