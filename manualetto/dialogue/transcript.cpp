// transcript.cpp -- the designs of a passabanda transcript, read line by
// line (the rules are in transcript.h).
#include "manualetto/dialogue/transcript.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "text/cp437.h"
#include "text/dialogue_text.h"
#include "text/number_parse.h"
#include "text/utf8.h"

namespace manualetto {

namespace {

// ---------------------------------------------------------------- texts

namespace dialogue = text::dialogue;

// What passabanda prints, in UTF-8 as the transcript has it.
constexpr std::string_view pathQuestion = text::askedOf<dialogue::pathQuestion>();
constexpr std::string_view continueQuestion = text::askedOf<dialogue::continueQuestion>();
constexpr std::string_view cellStart = dialogue::cellLabel;
constexpr std::string_view bandpassStart = dialogue::bandpassLead;
constexpr std::string_view fcLabel = dialogue::fcLabel;
constexpr std::string_view qLabel = dialogue::qLabel;
constexpr std::string_view breakMark = "*Break*";
constexpr std::string_view endOfInput = "Input past end of file";
constexpr std::string_view reportTail = " of module PASSABND at address ";

// The questions whose answers a run keeps.
enum class Answer { Poles, Ripple, Qbp };

struct Question {
  std::string_view prompt;
  Path path;
  Answer answer;
};

constexpr std::array questions = {
    Question{text::askedOf<dialogue::polesQuestion>(), Path::Chebyshev, Answer::Poles},
    Question{text::askedOf<dialogue::rippleQuestion>(), Path::Chebyshev, Answer::Ripple},
    Question{text::askedOf<dialogue::qbpQuestion>(), Path::Chebyshev, Answer::Qbp},
    Question{text::askedOf<dialogue::manualPolesQuestion>(), Path::Manual, Answer::Poles},
    Question{text::askedOf<dialogue::manualQbpQuestion>(), Path::Manual, Answer::Qbp},
};

// ---------------------------------------------------------------- lines

struct Line {
  std::string text;  // well-formed UTF-8, without its line end
  int number;        // 1-based
  bool terminated;   // ended by a line end, not by the end of the text
};

// The bytes of one line as well-formed UTF-8: a malformed byte becomes the
// replacement character.
std::string cleanText(std::string_view bytes) {
  std::string clean;
  clean.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) text::appendCodePoint(clean, text::decodeUtf8(bytes, at));
  return clean;
}

// The lines of the text, split at LF, each without the CR of a CR LF end.
std::vector<Line> splitLines(std::string_view utf8) {
  std::vector<Line> lines;
  int number = 0;
  while (!utf8.empty()) {
    const auto end = utf8.find('\n');
    std::string_view raw = utf8.substr(0, end);
    const bool terminated = end != std::string_view::npos;
    utf8.remove_prefix(terminated ? end + 1 : utf8.size());
    if (terminated && raw.ends_with('\r')) raw.remove_suffix(1);
    lines.push_back(Line{cleanText(raw), ++number, terminated});
  }
  return lines;
}

// ---------------------------------------------------------------- numbers

// A number as passabanda prints it ("-1.5E-07", ".9932296 "), by
// parseNumber; the forms of infinities and NaNs ("1.#INF") and everything
// that the printer never writes are refused.
std::optional<double> readPrinted(std::string_view item) {
  if (item.find_first_not_of("0123456789.+-E ") != std::string_view::npos) return std::nullopt;
  if (item.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
  const text::NumberAnswer answer = text::parseNumber(item);
  if (const float* value = std::get_if<float>(&answer)) return *value;
  return std::nullopt;
}

// A typed entry, read as passabanda read it.
std::optional<double> readEntry(std::string_view entry) {
  const text::NumberAnswer answer = text::parseNumber(text::cp437FromUtf8(entry));
  if (const float* value = std::get_if<float>(&answer)) return *value;
  return std::nullopt;
}

// ---------------------------------------------------------------- reports

bool isHexWord(std::string_view word) {
  return word.size() == 4 && word.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// The message of an error report, "Overflow" of "Overflow in line 16 of
// module PASSABND at address 1748:0041", or nullopt for any other line.
std::optional<std::string_view> reportMessage(std::string_view line) {
  // 1. The message, up to " in line ".
  constexpr std::string_view inLine = " in line ";
  const auto at = line.rfind(inLine);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  std::string_view rest = line.substr(at + inLine.size());
  // 2. The line number.
  const auto digits = rest.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(digits);
  // 3. The module and the address.
  if (!rest.starts_with(reportTail)) return std::nullopt;
  rest.remove_prefix(reportTail.size());
  if (rest.size() != 9 || rest[4] != ':' || !isHexWord(rest.substr(0, 4)) || !isHexWord(rest.substr(5))) {
    return std::nullopt;
  }
  return line.substr(0, at);
}

TranscriptError errorAt(const Line& line, std::string_view what) {
  return TranscriptError{"riga " + std::to_string(line.number) + ": " + std::string(what) + " «" + line.text + "»",
                         line.number};
}

// ---------------------------------------------------------------- runs

// The band-pass lines that passabanda prints after a prototype cell: none
// for a low-pass Chebyshev listing, one for a real pole, two for a pair.
std::size_t bandpassLinesOf(const Run& run, const PrototypeCellRead& cell) {
  if (run.path == Path::Chebyshev && run.qbp.has_value() && *run.qbp <= 0) return 0;
  return cell.q == 0.5 || cell.omega == 0 ? 1 : 2;
}

// An fc read on a band-pass line whose "Qn=" item went to the next line.
struct WrappedCell {
  double fc;
  Line line;
};

using Outcome = std::optional<TranscriptError>;

class TranscriptReader {
 public:
  Outcome read(const Line& line);
  void finish() { endRun(); }
  std::vector<Design> designs;

 private:
  Outcome readListing(const Line& line);
  Outcome readCell(const Line& line);
  Outcome readBandpass(const Line& line);
  Outcome readWrappedQ(const Line& line);
  Outcome addBandpass(BandpassCellRead cell, const Line& line);
  void readPathAnswer(const Line& line);
  void readAnswer(const Question& question, const Line& line);
  void endRun();
  void cutRun();
  void closeRun();

  std::optional<Run> run;
  std::optional<WrappedCell> wrapped;
  std::optional<std::size_t> pairable;  // the design that a zero run may join
};

Outcome TranscriptReader::read(const Line& line) {
  const std::string_view text = line.text;
  // 1. The endings that cut a run short.
  if (const auto message = reportMessage(text)) {
    if (*message == endOfInput) {
      endRun();
    } else {
      cutRun();
    }
    return std::nullopt;
  }
  if (text.ends_with(breakMark)) {
    cutRun();
    return std::nullopt;
  }
  // 2. The "Qn=" item of a band-pass line, alone on the next line.
  if (wrapped.has_value()) {
    if (!line.terminated) return std::nullopt;
    if (text.starts_with(qLabel)) return readWrappedQ(line);
    return errorAt(wrapped->line, "cella passabanda senza Qn=");
  }
  // 3. The questions that begin and end a run, then those inside it.
  if (text.starts_with(pathQuestion)) {
    readPathAnswer(line);
    return std::nullopt;
  }
  if (text.starts_with(continueQuestion)) {
    if (run.has_value()) run->complete = true;
    closeRun();
    return std::nullopt;
  }
  for (const Question& question : questions) {
    if (text.starts_with(question.prompt)) {
      readAnswer(question, line);
      return std::nullopt;
    }
  }
  // 4. The listing of the open run.
  if (!run.has_value() || !line.terminated) return std::nullopt;
  return readListing(line);
}

Outcome TranscriptReader::readListing(const Line& line) {
  if (line.text.starts_with(cellStart)) return readCell(line);
  if (line.text.starts_with(bandpassStart)) return readBandpass(line);
  return std::nullopt;
}

void TranscriptReader::readPathAnswer(const Line& line) {
  endRun();
  if (!line.terminated) return;
  const std::string entry = text::cp437FromUtf8(std::string_view(line.text).substr(pathQuestion.size()));
  const text::TextAnswer answer = text::scanTextItem(entry);
  const std::string* accepted = std::get_if<std::string>(&answer);
  if (accepted == nullptr) return;  // refused: asked again
  run = Run{};
  run->path = *accepted == "s" ? Path::Chebyshev : Path::Manual;
}

void TranscriptReader::readAnswer(const Question& question, const Line& line) {
  if (!run.has_value()) {
    run = Run{};
    run->path = question.path;
  }
  if (run->path != question.path || !line.terminated) return;
  const auto value = readEntry(std::string_view(line.text).substr(question.prompt.size()));
  if (!value.has_value()) return;  // refused: asked again
  switch (question.answer) {
    case Answer::Poles: run->poles = value; return;
    case Answer::Ripple: run->rippleDb = value; return;
    case Answer::Qbp: run->qbp = value; return;
  }
}

// "Ωn= .9932296  Qn= 3.559044 "
Outcome TranscriptReader::readCell(const Line& line) {
  const std::string_view items = std::string_view(line.text).substr(cellStart.size());
  const auto at = items.find(qLabel);
  if (at == std::string_view::npos) return errorAt(line, "cella illeggibile");
  const auto omega = readPrinted(items.substr(0, at));
  const auto q = readPrinted(items.substr(at + qLabel.size()));
  if (!omega.has_value() || !q.has_value()) return errorAt(line, "cella illeggibile");
  run->prototype.push_back(PrototypeCellRead{*omega, *q});
  run->bandpass.emplace_back();
  return std::nullopt;
}

// "I corrispondenti del passa banda sono:fcn= 1.050378     Qn= 71.75206 ",
// or the same line up to the fc when "Qn=" begins the next one.
Outcome TranscriptReader::readBandpass(const Line& line) {
  if (run->prototype.empty()) return std::nullopt;  // no prototype cell to belong to
  std::string_view items = std::string_view(line.text).substr(bandpassStart.size());
  if (!items.starts_with(fcLabel)) return errorAt(line, "cella illeggibile");
  items.remove_prefix(fcLabel.size());
  const auto at = items.find(qLabel);
  const auto fc = readPrinted(items.substr(0, at));
  if (!fc.has_value()) return errorAt(line, "cella illeggibile");
  if (at == std::string_view::npos) {
    wrapped = WrappedCell{*fc, line};
    return std::nullopt;
  }
  const auto q = readPrinted(items.substr(at + qLabel.size()));
  if (!q.has_value()) return errorAt(line, "cella illeggibile");
  return addBandpass(BandpassCellRead{*fc, *q}, line);
}

// "Qn= 71.75206 " after a band-pass line that ended at its fc.
Outcome TranscriptReader::readWrappedQ(const Line& line) {
  const auto q = readPrinted(std::string_view(line.text).substr(qLabel.size()));
  if (!q.has_value()) return errorAt(line, "cella illeggibile");
  const WrappedCell cell = std::move(*wrapped);
  wrapped.reset();
  return addBandpass(BandpassCellRead{cell.fc, *q}, cell.line);
}

Outcome TranscriptReader::addBandpass(BandpassCellRead cell, const Line& line) {
  auto& cells = run->bandpass.back();
  if (cells.size() == 2) return errorAt(line, "terza cella passabanda della stessa cella del prototipo");
  cells.push_back(cell);
  return std::nullopt;
}

// The end of the text in the middle of a run: the last prototype cell
// counts only with all of its band-pass lines.
void TranscriptReader::endRun() {
  if (!run.has_value()) return;
  wrapped.reset();
  if (!run->prototype.empty() && run->bandpass.back().size() < bandpassLinesOf(*run, run->prototype.back())) {
    run->prototype.pop_back();
    run->bandpass.pop_back();
  }
  closeRun();
}

void TranscriptReader::cutRun() {
  run.reset();
  wrapped.reset();
  pairable.reset();
}

// The run as a design, as the zeros of the design before it, or as nothing.
void TranscriptReader::closeRun() {
  if (!run.has_value()) return;
  Run done = std::move(*run);
  const std::optional<std::size_t> before = pairable;
  cutRun();
  // 1. No cell, no design.
  if (done.prototype.empty()) return;
  // 2. Zeros join the design of the run just before, or stand alone.
  if (isZeroRun(done)) {
    if (before.has_value()) {
      designs[*before].zeros = std::move(done);
    } else {
      designs.push_back(Design{Run{}, std::move(done)});
    }
    return;
  }
  // 3. Poles: a design that the next run may give zeros to.
  designs.push_back(Design{std::move(done), std::nullopt});
  pairable = designs.size() - 1;
}

}  // namespace

// ---------------------------------------------------------------- designs

bool isZeroRun(const Run& run) {
  if (run.path != Path::Manual || run.prototype.empty()) return false;
  for (const PrototypeCellRead& cell : run.prototype) {
    if (!(cell.q >= zeroCellQ)) return false;
  }
  return true;
}

std::span<const PrototypeCellRead> Design::poleCells() const { return poles.prototype; }

std::span<const PrototypeCellRead> Design::zeroCells() const {
  if (!zeros.has_value()) return {};
  return zeros->prototype;
}

bool Design::isBandpass() const {
  const Run& run = poles.prototype.empty() && zeros.has_value() ? *zeros : poles;
  return run.qbp.has_value() && *run.qbp > 0;
}

TranscriptRead readTranscript(std::string_view utf8) {
  TranscriptReader reader;
  for (const Line& line : splitLines(utf8)) {
    if (auto error = reader.read(line)) return std::move(*error);
  }
  reader.finish();
  return std::move(reader.designs);
}

}  // namespace manualetto
