// number_parse.h -- reading an answer typed at a question.
#pragma once
#include <string>
#include <string_view>
#include <variant>

namespace text {

// Why a typed entry is refused; each is shown before "Redo from start".
enum class EntryRejection {
  Malformed,       // "Redo from start" alone
  NumberOverflow,  // "Overflow", then "Redo from start"
  SuffixMismatch,  // "Type mismatch", then "Redo from start"
};

using NumberAnswer = std::variant<float, EntryRejection>;
using TextAnswer = std::variant<std::string, EntryRejection>;

// parseNumber: the single-precision value of a number entry, or why it is
// refused.
//   decimal   spaces skipped anywhere; sign, digits with one point (18
//             significant digits kept, the rest dropped), exponent E or D
//             (magnitude capped at 32767); no digit at all gives 0
//   &H &O &   hexadecimal or octal digits, no spaces, optional sign after
//             the letter; read as 32 bits (wider values keep the low 32
//             bits), a minus sign negates modulo 2^32; an unsigned value
//             below 65536 is a 16-bit number unless "&" follows
//   suffix    "!" "#" always; "%" and "&" only for an integer of 16 / 32 bits
// The checks come in this order: suffix (SuffixMismatch), double range and
// single rounding (NumberOverflow), then only spaces may follow (Malformed).
// Example: parseNumber("- 1 . 5") == -1.5f; parseNumber("&HFFFF") == -1.0f;
// parseNumber("1,5") == Malformed; parseNumber("1E39x") == NumberOverflow.
NumberAnswer parseNumber(std::string_view entry);

// scanTextItem: the text answer of an entry: the characters between double
// quotes exactly as typed (to the end of the entry when the closing quote is
// missing), or else the entry with its outer spaces trimmed. Malformed when
// a comma ends an unquoted answer or anything but spaces follows the closing
// quote: a second answer is not accepted.
// Example: scanTextItem("  s  ") == "s"; scanTextItem("\" a,b\"") == " a,b";
// scanTextItem("s,t") == Malformed.
TextAnswer scanTextItem(std::string_view entry);

}  // namespace text
