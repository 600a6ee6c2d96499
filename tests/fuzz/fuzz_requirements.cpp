// fuzz_requirements.cpp -- the requirements file reader, fed arbitrary
// bytes as a file.
//
// For any input:
//   - readRequirements returns;
//   - an error names a line of the input and gives a reason in valid
//     UTF-8 (the input's own bytes are quoted only as printable ASCII);
//   - every value read is what its key takes: finite numbers within its
//     range, as many as it takes, a word of its list;
//   - the text written from the values reads back to the same values.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "manualetto/response/requirements_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using manualetto::RequirementsFile;
using manualetto::RequirementsKey;

int lineCount(std::string_view text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Valid UTF-8: every lead byte followed by as many continuation bytes as
// it says, no overlong two-byte form.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || (length == 2 && c < 0xc2) || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

bool takes(const RequirementsKey& key, const manualetto::RequirementsValue& value) {
  if (!key.words.empty()) {
    for (const std::string_view word : key.words) {
      if (word == value.word) return value.numbers.empty();
    }
    return false;
  }
  const auto count = static_cast<int>(value.numbers.size());
  if (count < key.fewest || count > key.most) return false;
  for (std::size_t i = 0; i < value.numbers.size(); ++i) {
    const double number = value.numbers[i];
    if (!std::isfinite(number) || !(number > key.above) || number > key.atMost) return false;
    if (key.rising && i > 0 && !(number > value.numbers[i - 1])) return false;
  }
  return true;
}

bool sameValues(const RequirementsFile& a, const RequirementsFile& b) {
  for (const RequirementsKey& key : manualetto::requirementsKeys()) {
    const auto x = manualetto::requirementsValue(a, key.key);
    const auto y = manualetto::requirementsValue(b, key.key);
    if (x.has_value() != y.has_value()) return false;
    if (x && (x->numbers != y->numbers || x->word != y->word)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::asText(data, size);
  const manualetto::RequirementsRead read = manualetto::readRequirements(input);
  if (const auto* error = std::get_if<manualetto::RequirementsFileError>(&read)) {
    FUZZ_CHECK(error->line >= 1 && error->line <= lineCount(input), input);
    FUZZ_CHECK(!error->reason.empty() && isUtf8(error->reason), input);
    return 0;
  }
  const RequirementsFile& file = std::get<RequirementsFile>(read);
  for (const RequirementsKey& key : manualetto::requirementsKeys()) {
    if (const auto value = manualetto::requirementsValue(file, key.key)) FUZZ_CHECK(takes(key, *value), input);
  }
  const manualetto::RequirementsRead again = manualetto::readRequirements(manualetto::requirementsText(file));
  FUZZ_CHECK(std::holds_alternative<RequirementsFile>(again), input);
  FUZZ_CHECK(sameValues(file, std::get<RequirementsFile>(again)), input);
  return 0;
}
