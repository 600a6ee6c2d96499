// transcript.h -- the designs of a passabanda transcript: what passabanda
// wrote to a redirected standard output, or its printer copy, read back
// into the cells it listed.
//
// The text is UTF-8 with CR LF or LF line ends; a malformed byte reads as
// the replacement character. A run of the design loop begins at a path
// answer ("Se volete il Chebisheff premete s altrimenti altro? s" takes the
// Chebyshev path, any other accepted answer the manual one) and is read
// line by line:
//
//   questions   "...: n=? 4", "...r=? 1", "...=? 10" (Chebyshev),
//               "...: poli=? 4", "Qual'è il QBP totale del passabanda =? 10"
//               (manual): the entry after "? " read as passabanda reads it;
//               a refused entry (then "Redo from start") leaves the answer
//               as it was, so the last accepted entry is the answer
//   cell        "Ωn= .9932296  Qn= 3.559044 ", a prototype cell
//   band-pass   "I corrispondenti del passa banda sono:fcn= 1.050378     Qn=
//               71.75206 ", one of the cells that the prototype cell before
//               it gives; after an fc of 14 characters the "Qn=" item begins
//               the next line
//   end         the end of the design: on the Chebyshev path the credit
//               line "Celle del 2° ordine in cascata per filtri a capacità
//               commutate" that closes the listing (the same line opens
//               it), on either path the continue question "Se vuoi
//               continuare premi s, se no altro? " that follows the last
//               cell
//   cut         an error report ("Overflow in line 16 of module PASSABND at
//               address 1748:0041") or a line holding "*Break*" (what
//               follows it on that line says nothing more)
//
// Every other line (the introduction, the instructions, headers, credit
// lines, "Premi un tasto per continuare? " waits, the manual path's
// questions for Ωn and Qn, whose values the cell line repeats) is ignored,
// and so is every line outside a run. These are the rules:
//
//   1. A run cut by an error report or "*Break*" is no design: its listing
//      stops short of what was asked for.
//   2. A run that reaches its end is a complete design, unless it lacks
//      what its own answers ask for: as many prototype cells as passabanda
//      lists for its n (or poli), each with all of its band-pass lines
//      (none when a Chebyshev QBP is <= 0, one for a real pole, |Qn| = .5
//      or Ωn = 0, two otherwise).
//   3. A run that does not reach its end (the text ends, the report "Input
//      past end of file" of an input that ran out, or a path question that
//      begins another run) is a design cut short: Design::cutShort says
//      what it lacks, and no command uses it. It keeps the prototype cells
//      it completed. A last line without its line end may be cut anywhere:
//      it is read for the continue question, an error report and "*Break*"
//      only.
//   4. A complete run with no prototype cell is no design.
//   5. A printer copy may begin anywhere. With no run open, a question of a
//      path opens a run of that path, whose earlier answers stay unknown
//      (std::nullopt). A copy that begins inside a listing has lost cells
//      that nothing counts, so that run is skipped; the reader starts
//      with the next one. A copy switched off and on again reads as one
//      text: the seam between the pieces cannot be seen.
//   6. A manual run whose prototype cells all have Qn >= zeroCellQ is a run
//      of zeros; any other run (every Chebyshev one, a manual one with a
//      single pole cell among them) is a run of poles, all of its cells
//      poles. A zero run holds the zeros of the design just before it when
//      that design has pole cells and no zeros yet and its continue
//      question was answered "s" (the same session of passabanda).
//      Otherwise it is a design of zeros alone (no pole cells), for the
//      caller to refuse.
//   7. A design that may still get zeros (answered "s", or its continue
//      question unanswered) when the text ends, or whose zero run is cut
//      short, is cut short too: what follows may be its zeros.
//   8. A cell line inside a run that cannot be read is an error that names
//      its line: a number that is not in the printed form or that
//      parseNumber refuses ("1.#INF", "1.#NAN", "-1.#IND"), a missing
//      "Qn=", a band-pass "fcn=" line whose "Qn=" is on neither line, a
//      third band-pass line for one prototype cell. The line is quoted,
//      cut to what fits one screen line.
//   9. Limits: a text of more than maxTranscriptBytes, and a run of more
//      than maxRunCells prototype cells, are errors (the first without a
//      line, the second naming the cell line beyond the limit).
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manualetto {

// The smallest Qn of a pair of zeros on the jΩ axis: passabanda's
// instructions ask for Qn = 10^6 there, and no pole pair of a usable
// prototype comes near it.
inline constexpr double zeroCellQ = 100000.0;

// The largest transcript read, 16 MiB: hundreds of designs of fifty cells,
// the most that passabanda's Chebyshev path lists.
inline constexpr std::size_t maxTranscriptBytes = std::size_t{16} << 20;
// The most prototype cells of one run (each with up to two band-pass
// cells): twenty times passabanda's own Chebyshev listing of 50.
inline constexpr std::size_t maxRunCells = 1000;

struct PrototypeCellRead {
  double omega;    // Ωn as printed
  double q;        // Qn as printed
  int line = 0;    // the cell line, 1-based
};

struct BandpassCellRead {
  double fc;       // fcn as printed
  double q;        // Qn as printed
  int line = 0;    // the "fcn=" line, 1-based
};

enum class Path { Chebyshev, Manual };

struct Run {
  Path path = Path::Manual;
  std::optional<double> poles;     // n (Chebyshev) or poli (manual), as accepted
  std::optional<double> rippleDb;  // r, Chebyshev only
  std::optional<double> qbp;
  std::vector<PrototypeCellRead> prototype;
  // The band-pass cells printed after each prototype cell (0, 1 or 2), one
  // entry for each entry of `prototype`.
  std::vector<std::vector<BandpassCellRead>> bandpass;
  bool complete = false;  // reached its end (rule 2)
};

// isZeroRun: a manual run with prototype cells, every one of them with
// Qn >= zeroCellQ.
// Example: a manual run of the cells (1.60955, 1000000) and (3.525287,
// 1000000) is a zero run; a run with a cell (1, .7071068) is not.
bool isZeroRun(const Run& run);

struct Design {
  Run poles;                 // no prototype cell in a design of zeros alone
  std::optional<Run> zeros;  // the zero run that followed the run of the poles
  // Empty for a complete design; for one cut short (rules 3 and 7), what
  // it lacks, in Italian: "ha 3 delle 4 celle del prototipo ...".
  std::string cutShort;

  // isComplete: the design is all there (cutShort is empty).
  // Example: the design of "s 4 1 10 n" is complete; the same output
  // cut after its first cell is not.
  bool isComplete() const { return cutShort.empty(); }

  // poleCells: the prototype cells of the poles; empty for a design of
  // zeros alone, which cannot be drawn.
  // Example: for the design of "s 4 1 10" poleCells() holds (.9932296,
  // 3.559044) and (.5285812, .7845484).
  std::span<const PrototypeCellRead> poleCells() const;

  // zeroCells: the prototype cells of the zeros; empty when there are none.
  // Example: for a manual elliptic design of 4 poles followed by its zero
  // run, zeroCells() holds (1.60955, 1000000) and (3.525287, 1000000).
  std::span<const PrototypeCellRead> zeroCells() const;

  // isBandpass: the QBP of the design (that of its poles, or of its zeros
  // when it has no poles) is known and > 0; otherwise only the low-pass
  // prototype is meant.
  // Example: the design of "s 4 1 10" is a band-pass one, that of
  // "s 4 1 0" low-pass only.
  bool isBandpass() const;
};

struct TranscriptError {
  std::string message;  // Italian, "riga 12: cella illeggibile «...»"
  int lineNumber;       // 1-based; 0 for a text beyond the size limit
};

using TranscriptRead = std::variant<std::vector<Design>, TranscriptError>;

// The limits of one reading (rule 9); smaller ones serve the tests.
struct TranscriptLimits {
  std::size_t bytes = maxTranscriptBytes;
  std::size_t runCells = maxRunCells;
};

// readTranscript: every design of the transcript, complete or cut short,
// in the order of the text, or the error of the first cell line that
// cannot be read or of a limit passed (see the rules above).
// Example: readTranscript(the output of "s 4 1 10 n") gives one complete
// Chebyshev design with n = 4, r = 1, QBP = 10, the prototype cells
// (.9932296, 3.559044) and (.5285812, .7845484), and two band-pass cells
// after each.
TranscriptRead readTranscript(std::string_view utf8, const TranscriptLimits& limits = {});

// quotedLine: a line as an error message quotes it, «...», cut with "…"
// to at most `columns` characters in all; control characters read as the
// replacement character.
// Example: quotedLine("Ωn= 1", 40) == "«Ωn= 1»"; a line of a million
// characters gives 40 characters ending in "…»".
std::string quotedLine(std::string_view utf8, std::size_t columns);

}  // namespace manualetto
