// usage_text.h -- the help text of --help and the usage hint that follows
// the message of a bad command line.
#pragma once
#include <string>
#include <string_view>

namespace manualetto {

// The text of "manualetto --help", UTF-8, ending with a line end.
std::string_view helpText();

// usageHint: the two lines written to stderr after an error message: the
// usage of the command named (or of any command), and where the help is.
// Example: usageHint("ordine") begins "Uso: manualetto ordine --ripple R".
std::string usageHint(std::string_view command);

}  // namespace manualetto
