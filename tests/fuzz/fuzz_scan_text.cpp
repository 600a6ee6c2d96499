// fuzz_scan_text.cpp -- text entries.
//
// For any entry:
//   - scanTextItem returns, and an accepted answer is a run of the entry's
//     own characters (a quoted answer lies between the quotes, an unquoted
//     one is the entry trimmed up to the end);
//   - without a double quote, an entry with a comma is refused and one
//     without is accepted as the entry with its blanks trimmed;
//   - an accepted answer with no quote, comma or outer blank reads back as
//     itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "text/number_parse.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string_view trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool isPlainAnswer(std::string_view text) {
  return text.find_first_of("\",") == std::string_view::npos && trimmedBlanks(text) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry = fuzzing::asText(data, size);
  const text::TextAnswer answer = text::scanTextItem(entry);
  const std::string* text = std::get_if<std::string>(&answer);
  if (text != nullptr) FUZZ_CHECK(entry.find(*text) != std::string_view::npos, entry);

  if (entry.find('"') == std::string_view::npos) {
    if (entry.find(',') != std::string_view::npos) {
      FUZZ_CHECK(text == nullptr, entry);
    } else {
      FUZZ_CHECK(text != nullptr && *text == trimmedBlanks(entry), entry);
    }
  }
  if (text != nullptr && isPlainAnswer(*text)) {
    const text::TextAnswer again = text::scanTextItem(*text);
    FUZZ_CHECK(std::holds_alternative<std::string>(again) && std::get<std::string>(again) == *text,
               entry);
  }
  return 0;
}
