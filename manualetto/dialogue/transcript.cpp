// transcript.cpp -- the designs of a passabanda transcript, read line by
// line (the rules are in transcript.h).
#include "manualetto/dialogue/transcript.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "manualetto/dialogue/typed_number.h"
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

// The credit line that passabanda prints before and after a Chebyshev
// listing (and before the manual path's questions).
constexpr std::string_view creditLine = "Celle del 2° ordine in cascata per filtri a capacità commutate";

// An error message fits a screen line of 80 columns after the program's
// name ("manualetto: ").
constexpr std::size_t messageColumns = 66;
// The fewest characters a quoted line keeps, however long the message.
constexpr std::size_t leastQuoteColumns = 16;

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

// The lines of the text one at a time, split at LF, each without the CR of
// a CR LF end: only the line being read is held.
class LineSource {
 public:
  explicit LineSource(std::string_view text) : rest_(text) {}

  bool next(Line& line) {
    if (rest_.empty()) return false;
    const auto end = rest_.find('\n');
    std::string_view raw = rest_.substr(0, end);
    const bool terminated = end != std::string_view::npos;
    rest_.remove_prefix(terminated ? end + 1 : rest_.size());
    if (terminated && raw.ends_with('\r')) raw.remove_suffix(1);
    line = Line{cleanText(raw), ++number_, terminated};
    return true;
  }

 private:
  std::string_view rest_;
  int number_ = 0;
};

std::size_t columnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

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
  const std::string head = "riga " + std::to_string(line.number) + ": " + std::string(what) + " ";
  const std::size_t used = columnsOf(head);
  const std::size_t room = used + leastQuoteColumns < messageColumns ? messageColumns - used : leastQuoteColumns;
  return TranscriptError{head + quotedLine(line.text, room), line.number};
}

// ---------------------------------------------------------------- runs

// The band-pass lines that passabanda prints after a prototype cell: none
// for a low-pass Chebyshev listing, one for a real pole, two for a pair.
std::size_t bandpassLinesOf(const Run& run, const PrototypeCellRead& cell) {
  if (run.path == Path::Chebyshev && run.qbp.has_value() && *run.qbp <= 0) return 0;
  return std::fabs(cell.q) == 0.5 || cell.omega == 0 ? 1 : 2;
}

// passabanda's rounding of a count to a 32-bit integer, ties to even, or
// nothing beyond that range (where it stops with "Overflow").
std::optional<double> roundedCount(double value) {
  const double rounded = std::nearbyint(value);
  if (!(std::fabs(rounded) < 2147483648.0)) return std::nullopt;
  return rounded;
}

// The prototype cells that passabanda lists for the run's n (Chebyshev) or
// poli (manual), when that answer is known.
std::optional<double> expectedCells(const Run& run) {
  if (!run.poles.has_value()) return std::nullopt;
  const float n = static_cast<float>(*run.poles);
  const auto rounded = roundedCount(n);
  if (!rounded) return std::nullopt;
  const bool odd = std::fmod(*rounded, 2.0) != 0.0;
  float limit = 0;
  if (run.path == Path::Chebyshev) {
    limit = static_cast<float>((odd ? 1.0 : 0.0) + std::floor(n / 2.0f));
  } else {
    limit = (odd ? static_cast<float>(n + 1.0f) : n) / 2.0f;
  }
  return limit >= 1.0f ? std::floor(static_cast<double>(limit)) : 0.0;
}

std::string countText(double count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", count);
  return text;
}

std::string answerName(const Run& run) {
  return (run.path == Path::Chebyshev ? "n=" : "poli=") + typedNumber(static_cast<long double>(*run.poles));
}

// What a run that reached its end lacks of what its answers ask for, or
// an empty text.
std::string missingOf(const Run& run) {
  const auto expected = expectedCells(run);
  const double cells = static_cast<double>(run.prototype.size());
  if (expected && cells < *expected) {
    return "ha " + countText(cells) + " delle " + countText(*expected) + " celle del prototipo di " + answerName(run);
  }
  if (expected && cells > *expected) {
    return "ha " + countText(cells) + " celle del prototipo, più delle " + countText(*expected) + " di " +
           answerName(run);
  }
  for (std::size_t i = 0; i < run.prototype.size(); ++i) {
    const std::size_t wanted = bandpassLinesOf(run, run.prototype[i]);
    if (run.bandpass[i].size() != wanted) {
      return "la cella della riga " + std::to_string(run.prototype[i].line) + " ha " +
             std::to_string(run.bandpass[i].size()) + " righe del passabanda invece di " + std::to_string(wanted);
    }
  }
  return {};
}

// The cells of a run that stopped before its end: "ha 3 delle 4 celle del
// prototipo".
std::string reachedText(const Run& run) {
  const auto expected = expectedCells(run);
  const double cells = static_cast<double>(run.prototype.size());
  if (cells == 0) return "non ha celle del prototipo";
  if (expected && cells < *expected) {
    return "ha " + countText(cells) + " delle " + countText(*expected) + " celle del prototipo";
  }
  return "ha " + countText(cells) + (cells == 1 ? " cella" : " celle") + " del prototipo";
}

// A manual run with no cell yet, or with zero cells only: what follows may
// make it a zero run.
bool mayBeZeros(const Run& run) {
  if (run.path != Path::Manual) return false;
  for (const PrototypeCellRead& cell : run.prototype) {
    if (!(cell.q >= zeroCellQ)) return false;
  }
  return true;
}

// An fc read on a band-pass line whose "Qn=" item went to the next line.
struct WrappedCell {
  double fc;
  Line line;
};

using Outcome = std::optional<TranscriptError>;

// Whether the session of passabanda goes on after the end of a design.
enum class Session {
  Ended,       // the continue question was answered, not "s"; or no design yet
  Continues,   // answered "s"
  Unanswered,  // not (yet) answered
};

class TranscriptReader {
 public:
  explicit TranscriptReader(const TranscriptLimits& limits) : limits_(limits) {}
  Outcome read(const Line& line);
  void finish();
  std::vector<Design> designs;

 private:
  Outcome readListing(const Line& line);
  Outcome readCell(const Line& line);
  Outcome readBandpass(const Line& line);
  Outcome readWrappedQ(const Line& line);
  Outcome addBandpass(BandpassCellRead cell, const Line& line);
  void readPathAnswer(const Line& line);
  void readAnswer(const Question& question, const Line& line);
  void readContinueAnswer(const Line& line);
  void readCreditLine();
  void readReport(bool inputRanOut);
  void openRun(Path path, const Line& line);
  void endRun();
  void stopRun(const std::string& cause);
  void placeRun(Run done, std::string cutShort);

  TranscriptLimits limits_;
  std::optional<Run> run;
  int credits = 0;  // credit lines of the open run
  std::optional<WrappedCell> wrapped;
  std::optional<std::size_t> pairable;  // the design that a zero run may join
  Session session = Session::Ended;
};

Outcome TranscriptReader::read(const Line& line) {
  const std::string_view text = line.text;
  // 1. The continue question: the listing before it is over even when a
  // break stops its answer.
  if (text.starts_with(continueQuestion) && !wrapped.has_value()) {
    readContinueAnswer(line);
    if (text.find(breakMark) != std::string_view::npos) readReport(false);
    return std::nullopt;
  }
  // 2. The endings that cut a run short.
  if (const auto message = reportMessage(text)) {
    readReport(*message == endOfInput);
    return std::nullopt;
  }
  if (text.find(breakMark) != std::string_view::npos) {
    readReport(false);
    return std::nullopt;
  }
  // 3. The "Qn=" item of a band-pass line, alone on the next line.
  if (wrapped.has_value()) {
    if (!line.terminated) return std::nullopt;
    if (text.starts_with(qLabel)) return readWrappedQ(line);
    return errorAt(wrapped->line, "cella passabanda senza Qn=");
  }
  // 4. The question that begins a run, then those inside it.
  if (text.starts_with(pathQuestion)) {
    readPathAnswer(line);
    return std::nullopt;
  }
  for (const Question& question : questions) {
    if (text.starts_with(question.prompt)) {
      readAnswer(question, line);
      return std::nullopt;
    }
  }
  // 5. The listing of the open run, and its end.
  if (!run.has_value() || !line.terminated) return std::nullopt;
  if (text == creditLine) {
    readCreditLine();
    return std::nullopt;
  }
  return readListing(line);
}

Outcome TranscriptReader::readListing(const Line& line) {
  if (line.text.starts_with(cellStart)) return readCell(line);
  if (line.text.starts_with(bandpassStart)) return readBandpass(line);
  return std::nullopt;
}

// A new run: the one still open never reached its end (the seam of a
// printer copy). Whether the design before may take its zeros depends on
// the session the run belongs to.
void TranscriptReader::openRun(Path path, const Line& line) {
  if (run.has_value()) stopRun("alla riga " + std::to_string(line.number) + " comincia un altro percorso");
  if (session == Session::Ended) pairable.reset();
  session = Session::Ended;
  run = Run{};
  run->path = path;
  credits = 0;
}

void TranscriptReader::readPathAnswer(const Line& line) {
  if (!line.terminated) return;
  const std::string entry = text::cp437FromUtf8(std::string_view(line.text).substr(pathQuestion.size()));
  const text::TextAnswer answer = text::scanTextItem(entry);
  const std::string* accepted = std::get_if<std::string>(&answer);
  if (accepted == nullptr) return;  // refused: asked again
  openRun(*accepted == "s" ? Path::Chebyshev : Path::Manual, line);
}

void TranscriptReader::readAnswer(const Question& question, const Line& line) {
  if (!run.has_value()) openRun(question.path, line);
  if (run->path != question.path || !line.terminated) return;
  const auto value = readEntry(std::string_view(line.text).substr(question.prompt.size()));
  if (!value.has_value()) return;  // refused: asked again
  switch (question.answer) {
    case Answer::Poles: run->poles = value; return;
    case Answer::Ripple: run->rippleDb = value; return;
    case Answer::Qbp: run->qbp = value; return;
  }
}

// The Chebyshev listing begins and ends with the credit line.
void TranscriptReader::readCreditLine() {
  if (run->path != Path::Chebyshev || ++credits < 2) return;
  endRun();
}

// The continue question ends a manual run (a Chebyshev one has ended at
// its credit line); its answer tells whether the session goes on.
void TranscriptReader::readContinueAnswer(const Line& line) {
  if (run.has_value()) {
    if (run->path == Path::Manual) {
      endRun();
    } else {
      stopRun("«Se vuoi continuare…» senza la riga che chiude l'elenco");
    }
  }
  if (!line.terminated) return;
  const std::string entry = text::cp437FromUtf8(std::string_view(line.text).substr(continueQuestion.size()));
  const text::TextAnswer answer = text::scanTextItem(entry);
  const std::string* accepted = std::get_if<std::string>(&answer);
  if (accepted == nullptr) return;  // refused: asked again
  session = *accepted == "s" ? Session::Continues : Session::Ended;
  // The end of the session makes the design before final: nothing later
  // gives it zeros.
  if (session == Session::Ended) pairable.reset();
}

// An error report or "*Break*" ends the program: the open run is no design
// (rule 1), or one cut short when the input ran out (rule 3).
void TranscriptReader::readReport(bool inputRanOut) {
  if (run.has_value() && inputRanOut) stopRun("l'ingresso di passabanda finisce");
  run.reset();
  wrapped.reset();
  pairable.reset();
  session = Session::Ended;
}

// "Ωn= .9932296  Qn= 3.559044 "
Outcome TranscriptReader::readCell(const Line& line) {
  const std::string_view items = std::string_view(line.text).substr(cellStart.size());
  const auto at = items.find(qLabel);
  if (at == std::string_view::npos) return errorAt(line, "cella illeggibile");
  const auto omega = readPrinted(items.substr(0, at));
  const auto q = readPrinted(items.substr(at + qLabel.size()));
  if (!omega.has_value() || !q.has_value()) return errorAt(line, "cella illeggibile");
  if (run->prototype.size() >= limits_.runCells) {
    return errorAt(line, "oltre " + std::to_string(limits_.runCells) + " celle in un progetto");
  }
  run->prototype.push_back(PrototypeCellRead{*omega, *q, line.number});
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
  return addBandpass(BandpassCellRead{*fc, *q, line.number}, line);
}

// "Qn= 71.75206 " after a band-pass line that ended at its fc.
Outcome TranscriptReader::readWrappedQ(const Line& line) {
  const auto q = readPrinted(std::string_view(line.text).substr(qLabel.size()));
  if (!q.has_value()) return errorAt(line, "cella illeggibile");
  const WrappedCell cell = std::move(*wrapped);
  wrapped.reset();
  return addBandpass(BandpassCellRead{cell.fc, *q, cell.line.number}, cell.line);
}

Outcome TranscriptReader::addBandpass(BandpassCellRead cell, const Line& line) {
  auto& cells = run->bandpass.back();
  if (cells.size() == 2) return errorAt(line, "terza riga passabanda di una cella");
  cells.push_back(cell);
  return std::nullopt;
}

// The run reached its end: a design, complete unless it lacks cells its
// answers ask for.
void TranscriptReader::endRun() {
  Run done = std::move(*run);
  run.reset();
  wrapped.reset();
  done.complete = true;
  std::string missing = missingOf(done);
  placeRun(std::move(done), std::move(missing));
  session = Session::Unanswered;
}

// The run stopped before its end (rule 3): it keeps the prototype cells
// with all of their band-pass lines.
void TranscriptReader::stopRun(const std::string& cause) {
  Run done = std::move(*run);
  run.reset();
  wrapped.reset();
  if (!done.prototype.empty() && done.bandpass.back().size() < bandpassLinesOf(done, done.prototype.back())) {
    done.prototype.pop_back();
    done.bandpass.pop_back();
  }
  const std::string reached = reachedText(done);
  placeRun(std::move(done), reached + ", poi " + cause);
}

// The run as a design, as the zeros of the design before it, or as nothing
// (rules 4, 6 and 7).
void TranscriptReader::placeRun(Run done, std::string cutShort) {
  const std::optional<std::size_t> before = pairable;
  pairable.reset();
  const bool cut = !cutShort.empty();
  // 1. A complete run with no cell: no design.
  if (!cut && done.prototype.empty()) return;
  // 2. A cut run that may have been the zeros of the design before: that
  // design is cut short too.
  if (cut && before && mayBeZeros(done)) {
    Design& design = designs[*before];
    if (done.prototype.empty()) {
      design.cutShort = "il percorso che segue, forse dei suoi zeri, si ferma: " + cutShort;
      return;
    }
    design.cutShort = "i suoi zeri si fermano: " + cutShort;
    design.zeros = std::move(done);
    return;
  }
  // 3. Zeros join the design of the run just before, or stand alone.
  if (isZeroRun(done)) {
    if (before) {
      designs[*before].zeros = std::move(done);
      if (cut) designs[*before].cutShort = "i suoi zeri: " + cutShort;
    } else {
      designs.push_back(Design{Run{}, std::move(done), std::move(cutShort)});
    }
    return;
  }
  // 4. Poles: a design that the next run may give zeros to.
  designs.push_back(Design{std::move(done), std::nullopt, std::move(cutShort)});
  if (!cut) pairable = designs.size() - 1;
}

// The end of the text: a run still open stopped there, and a design that
// the session may still have given zeros is cut short (rule 7).
void TranscriptReader::finish() {
  if (run.has_value()) {
    stopRun("il trascritto finisce");
    return;
  }
  if (!pairable || session == Session::Ended) return;
  designs[*pairable].cutShort = session == Session::Continues
                                    ? "il trascritto finisce dopo la risposta s a «Se vuoi continuare…»: il percorso "
                                      "che segue, forse dei suoi zeri, manca"
                                    : "il trascritto finisce prima della risposta a «Se vuoi continuare…»: possono "
                                      "seguire i suoi zeri";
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

std::string quotedLine(std::string_view utf8, std::size_t columns) {
  const std::size_t room = columns > 3 ? columns - 2 : 1;
  const bool whole = columnsOf(utf8) <= room;
  std::string quoted = "«";
  std::size_t kept = 0;
  for (std::size_t at = 0; at < utf8.size() && (whole || kept + 1 < room); ++kept) {
    const char32_t c = text::decodeUtf8(utf8, at);
    text::appendCodePoint(quoted, isControl(c) ? char32_t{0xFFFD} : c);
  }
  if (!whole) quoted += "…";
  return quoted + "»";
}

TranscriptRead readTranscript(std::string_view utf8, const TranscriptLimits& limits) {
  if (utf8.size() > limits.bytes) {
    return TranscriptError{"il trascritto supera " + std::to_string(limits.bytes) + " byte, il limite di manualetto", 0};
  }
  TranscriptReader reader(limits);
  LineSource lines(utf8);
  Line line;
  while (lines.next(line)) {
    if (auto error = reader.read(line)) return std::move(*error);
  }
  reader.finish();
  return std::move(reader.designs);
}

}  // namespace manualetto
