// number_parse.h -- reading an answer typed at a question.
#pragma once
#include <string>
#include <string_view>
#include <variant>

namespace console {

// Why a typed entry is refused; each is shown before "Redo from start".
enum class EntryRejection {
  Malformed,       // "Redo from start" alone
  NumberOverflow,  // "Overflow", then "Redo from start"
  SuffixMismatch,  // "Type mismatch", then "Redo from start"
};

using NumberAnswer = std::variant<float, EntryRejection>;
using TextAnswer = std::variant<std::string, EntryRejection>;

// parseNumber: the single-precision value of a number entry (decimal with
// spaces skipped anywhere, or &H / &O / & forms, with an optional type
// suffix ! # % &), or why it is refused.
// Example: parseNumber("- 1 . 5") == -1.5f; parseNumber("1,5") == Malformed.
NumberAnswer parseNumber(std::string_view entry);

// scanTextItem: the text answer of an entry (blanks trimmed, or quoted), or
// Malformed when a second answer follows a comma.
// Example: scanTextItem("  s  ") == "s"; scanTextItem("s,t") == Malformed.
TextAnswer scanTextItem(std::string_view entry);

}  // namespace console
