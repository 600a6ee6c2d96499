// usage_text.h -- the help text of --help and the usage hint that follows
// the message of a bad command line.
#pragma once
#include <string_view>

namespace manualetto {

// The text of "manualetto --help", UTF-8, ending with a line end.
std::string_view helpText();

// The two lines written to stderr after an error message.
std::string_view usageHint();

}  // namespace manualetto
