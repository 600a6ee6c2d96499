// fuzz_transcript.cpp -- manualetto's transcript reader, fed arbitrary
// bytes as a transcript, whole, cut short and under smaller limits.
//
// For any input:
//   - readTranscript returns;
//   - every complete design has at least one prototype cell, its runs
//     reached their end, and a design without pole cells is one of zeros
//     alone;
//   - every run has one list of band-pass cells per prototype cell, with at
//     most two cells in it;
//   - every value read (answers, cells) is finite;
//   - an error names a line of the input, and its message begins with it
//     and fits one screen line with the program's name;
//   - the input cut short (at a point the input's last byte chooses) reads
//     without an error, and its complete designs are the first complete
//     designs of the whole input, cell for cell;
//   - under limits smaller than the input (chosen by its first two bytes)
//     the reading is the same, or the error of a limit passed.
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

std::size_t columnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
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
  FUZZ_CHECK(hasBandpassShape(design.poles) && hasFiniteValues(design.poles), input);
  if (design.zeros.has_value()) {
    FUZZ_CHECK(hasBandpassShape(*design.zeros) && hasFiniteValues(*design.zeros), input);
  }
  if (!design.isComplete()) return;
  FUZZ_CHECK(!design.poleCells().empty() || !design.zeroCells().empty(), input);
  FUZZ_CHECK(!design.poleCells().empty() || manualetto::isZeroRun(*design.zeros), input);
  FUZZ_CHECK(design.poleCells().empty() || design.poles.complete, input);
  if (design.zeros.has_value()) {
    FUZZ_CHECK(manualetto::isZeroRun(*design.zeros) && design.zeros->complete, input);
  }
}

void checkError(const manualetto::TranscriptError& error, std::string_view input) {
  if (error.lineNumber == 0) {
    FUZZ_CHECK(error.message.starts_with("il trascritto supera "), input);
    return;
  }
  FUZZ_CHECK(error.lineNumber >= 1 && error.lineNumber <= lineCount(input), input);
  FUZZ_CHECK(error.message.starts_with("riga " + std::to_string(error.lineNumber) + ": "), input);
  FUZZ_CHECK(columnsOf("manualetto: " + error.message) < 80, input);
}

bool sameCells(const Run& a, const Run& b) {
  if (a.prototype.size() != b.prototype.size()) return false;
  for (std::size_t i = 0; i < a.prototype.size(); ++i) {
    if (a.prototype[i].omega != b.prototype[i].omega || a.prototype[i].q != b.prototype[i].q) return false;
    if (a.bandpass[i].size() != b.bandpass[i].size()) return false;
    for (std::size_t j = 0; j < a.bandpass[i].size(); ++j) {
      if (a.bandpass[i][j].fc != b.bandpass[i][j].fc || a.bandpass[i][j].q != b.bandpass[i][j].q) return false;
    }
  }
  return true;
}

bool sameDesign(const Design& a, const Design& b) {
  if (!sameCells(a.poles, b.poles) || a.zeros.has_value() != b.zeros.has_value()) return false;
  return !a.zeros.has_value() || sameCells(*a.zeros, *b.zeros);
}

std::vector<const Design*> completeDesigns(const std::vector<Design>& designs) {
  std::vector<const Design*> complete;
  for (const Design& design : designs) {
    if (design.isComplete()) complete.push_back(&design);
  }
  return complete;
}

// The input cut at `end`: no error where the whole has none, and the
// complete designs before the cut are those of the whole.
void checkCut(const std::vector<Design>& whole, std::string_view input, std::size_t end) {
  const manualetto::TranscriptRead read = manualetto::readTranscript(input.substr(0, end));
  FUZZ_CHECK(std::holds_alternative<std::vector<Design>>(read), input);
  const auto& designs = std::get<std::vector<Design>>(read);
  for (const Design& design : designs) checkDesign(design, input);
  const std::vector<const Design*> cut = completeDesigns(designs);
  const std::vector<const Design*> all = completeDesigns(whole);
  FUZZ_CHECK(cut.size() <= all.size(), input);
  for (std::size_t i = 0; i < cut.size(); ++i) FUZZ_CHECK(sameDesign(*cut[i], *all[i]), input);
}

// Smaller limits: the same designs, or the error of the limit passed.
void checkLimits(const manualetto::TranscriptRead& whole, std::string_view input, std::uint8_t sizeByte,
                 std::uint8_t cellsByte) {
  manualetto::TranscriptLimits limits;
  limits.bytes = sizeByte % 2 == 0 ? input.size() : input.size() - 1;
  limits.runCells = cellsByte % 8;
  const manualetto::TranscriptRead read = manualetto::readTranscript(input, limits);
  if (const auto* error = std::get_if<manualetto::TranscriptError>(&read)) {
    checkError(*error, input);
    const bool size = error->lineNumber == 0;
    FUZZ_CHECK(size == (limits.bytes < input.size()), input);
    const auto* wholeError = std::get_if<manualetto::TranscriptError>(&whole);
    const bool same = wholeError != nullptr && wholeError->message == error->message;
    FUZZ_CHECK(size || same || error->message.find(": oltre " + std::to_string(limits.runCells) + " celle") !=
                                   std::string::npos,
               input);
    return;
  }
  FUZZ_CHECK(limits.bytes >= input.size(), input);
  FUZZ_CHECK(std::holds_alternative<std::vector<Design>>(whole), input);
  const auto& designs = std::get<std::vector<Design>>(read);
  const auto& wholeDesigns = std::get<std::vector<Design>>(whole);
  FUZZ_CHECK(designs.size() == wholeDesigns.size(), input);
  for (std::size_t i = 0; i < designs.size(); ++i) {
    FUZZ_CHECK(sameDesign(designs[i], wholeDesigns[i]) && designs[i].cutShort == wholeDesigns[i].cutShort, input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::asText(data, size);
  const manualetto::TranscriptRead read = manualetto::readTranscript(input);
  if (size >= 2) checkLimits(read, input, data[0], data[1]);
  if (const auto* error = std::get_if<manualetto::TranscriptError>(&read)) {
    checkError(*error, input);
    return 0;
  }
  const auto& designs = std::get<std::vector<Design>>(read);
  for (const Design& design : designs) checkDesign(design, input);
  if (size > 0) checkCut(designs, input, size * data[size - 1] / 256);
  return 0;
}
