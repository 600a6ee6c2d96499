// fuzz_transcript.cpp -- manualetto's transcript reader, fed arbitrary
// bytes as a transcript.
//
// For any input:
//   - readTranscript returns;
//   - every design has at least one prototype cell, and a design without
//     pole cells is one of zeros alone;
//   - every run has one list of band-pass cells per prototype cell, with at
//     most two cells in it;
//   - every value read (answers, cells) is finite;
//   - an error names a line of the input, and its message begins with it.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manualetto/dialogue/transcript.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using manualetto::Design;
using manualetto::Run;

int lineCount(std::string_view text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool isFinite(std::optional<double> value) { return !value.has_value() || std::isfinite(*value); }

bool hasFiniteValues(const Run& run) {
  if (!isFinite(run.poles) || !isFinite(run.rippleDb) || !isFinite(run.qbp)) return false;
  for (const auto& cell : run.prototype) {
    if (!std::isfinite(cell.omega) || !std::isfinite(cell.q)) return false;
  }
  for (const auto& cells : run.bandpass) {
    for (const auto& cell : cells) {
      if (!std::isfinite(cell.fc) || !std::isfinite(cell.q)) return false;
    }
  }
  return true;
}

bool hasBandpassShape(const Run& run) {
  if (run.bandpass.size() != run.prototype.size()) return false;
  for (const auto& cells : run.bandpass) {
    if (cells.size() > 2) return false;
  }
  return true;
}

void checkDesign(const Design& design, std::string_view input) {
  FUZZ_CHECK(!design.poleCells().empty() || !design.zeroCells().empty(), input);
  FUZZ_CHECK(!design.poleCells().empty() || manualetto::isZeroRun(*design.zeros), input);
  FUZZ_CHECK(hasBandpassShape(design.poles) && hasFiniteValues(design.poles), input);
  if (design.zeros.has_value()) {
    FUZZ_CHECK(manualetto::isZeroRun(*design.zeros), input);
    FUZZ_CHECK(hasBandpassShape(*design.zeros) && hasFiniteValues(*design.zeros), input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::asText(data, size);
  const manualetto::TranscriptRead read = manualetto::readTranscript(input);
  if (const auto* error = std::get_if<manualetto::TranscriptError>(&read)) {
    FUZZ_CHECK(error->lineNumber >= 1 && error->lineNumber <= lineCount(input), input);
    FUZZ_CHECK(error->message.starts_with("riga " + std::to_string(error->lineNumber) + ": "), input);
    return 0;
  }
  for (const Design& design : std::get<std::vector<Design>>(read)) checkDesign(design, input);
  return 0;
}
