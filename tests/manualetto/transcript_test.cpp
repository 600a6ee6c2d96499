// transcript_test.cpp -- the designs read out of passabanda's transcripts:
// real ones (transcripts/ holds outputs of passabanda run on scripts and
// printer copies taken at a terminal; the end-to-end cases add the edge
// cases of the dialogue), every prefix and suffix of some of them, and
// texts broken on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "manualetto/dialogue/transcript.h"

namespace manualetto {
namespace {

// ---------------------------------------------------------------- helpers

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of transcripts/, or the expected output of an end-to-end case
// when the name has no extension.
std::string transcript(const std::string& name) {
  if (name.find('.') != std::string::npos) return fileText(std::string(TRANSCRIPTS_DIR) + "/" + name);
  return fileText(std::string(E2E_CASES_DIR) + "/" + name + ".out");
}

std::string withLfEnds(std::string_view text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
  }
  return lf;
}

std::vector<Design> designsOf(std::string_view text) {
  const TranscriptRead read = readTranscript(text);
  if (const auto* error = std::get_if<TranscriptError>(&read)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<Design>>(read);
}

std::string answerText(std::optional<double> answer) {
  if (!answer.has_value()) return "?";
  char text[32];
  std::snprintf(text, sizeof text, "%g", *answer);
  return text;
}

// "C n=4 r=1 qbp=10 [2 2] complete": the path, the answers, the band-pass
// cells of each prototype cell, and whether the run reached its end.
std::string summaryOf(const Run& run) {
  std::string text = run.path == Path::Chebyshev ? "C" : "M";
  text += " n=" + answerText(run.poles);
  if (run.path == Path::Chebyshev) text += " r=" + answerText(run.rippleDb);
  text += " qbp=" + answerText(run.qbp) + " [";
  for (std::size_t i = 0; i < run.bandpass.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(run.bandpass[i].size());
  }
  text += run.complete ? "] complete" : "] incomplete";
  return text;
}

// The run of the poles ("-" for zeros alone) and that of the zeros, and
// "cut" for a design cut short.
std::string summaryOf(const Design& design) {
  std::string text = design.poleCells().empty() && design.zeros.has_value() ? "-" : summaryOf(design.poles);
  if (design.zeros.has_value()) text += " | " + summaryOf(*design.zeros);
  if (!design.isComplete()) text += " cut";
  return text;
}

std::vector<std::string> summariesOf(const std::vector<Design>& designs) {
  std::vector<std::string> summaries;
  for (const Design& design : designs) summaries.push_back(summaryOf(design));
  return summaries;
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

// The first cells of `whole`, each with all of its band-pass cells.
bool isWholeCellsOf(const Run& kept, const Run& whole) {
  if (kept.prototype.size() > whole.prototype.size()) return false;
  Run first = whole;
  first.prototype.resize(kept.prototype.size());
  first.bandpass.resize(kept.prototype.size());
  return sameCells(kept, first);
}

// The runs of the designs that have cells.
std::vector<Run> runsOf(const std::vector<Design>& designs) {
  std::vector<Run> runs;
  for (const Design& design : designs) {
    if (!design.poleCells().empty()) runs.push_back(design.poles);
    if (design.zeros.has_value()) runs.push_back(*design.zeros);
  }
  return runs;
}

// ---------------------------------------------------------------- designs

struct TranscriptCase {
  std::vector<std::string> sources;  // read one after the other
  std::vector<std::string> designs;  // summaryOf each
  std::string upTo = {};             // the last line read, when not the whole text
  int occurrence = 1;                // of that line
};

// Every case is read with its CR LF ends and again with LF ends.
TEST(Transcript, DesignsOfRealTranscripts) {
  const std::vector<TranscriptCase> cases = {
      // band-pass and low-pass listings, a first-order cell, waits
      {{"chebyshev_n4_bandpass.txt"}, {"C n=4 r=1 qbp=10 [2 2] complete"}},
      {{"cheb_n3_r05_bandpass"}, {"C n=3 r=0.5 qbp=10 [2 1] complete"}},
      {{"cheb_n4_r1_lowpass"}, {"C n=4 r=1 qbp=0 [0 0] complete"}},
      {{"cheb_n16_two_waits"}, {"C n=16 r=1 qbp=-1 [0 0 0 0 0 0 0 0] complete"}},
      {{"second_design_after_s"}, {"C n=2 r=1 qbp=0 [0] complete", "C n=3 r=0.5 qbp=0 [0 0] complete"}},
      {{"manual_poles_1_real_pole"}, {"M n=1 qbp=1 [1] complete"}},
      {{"manual_negative_qbp"}, {"M n=2 qbp=-5 [2] complete"}},
      {{"wrapped_qn.txt"}, {"M n=2 qbp=1 [2] complete"}},
      // path answers and refused entries: the last accepted answer counts
      {{"path_answers_spaces_take_chebyshev"}, {"C n=2 r=1 qbp=0 [0] complete"}},
      {{"refused_text_answers"}, {"C n=4 r=1 qbp=0 [0 0] complete"}},
      {{"refused_number_answers"}, {"C n=4 r=1 qbp=0 [0 0] complete"}},
      {{"refused_manual_answers"}, {"M n=2 qbp=10 [2] complete"}},
      {{"refused_wait_answer"}, {"C n=8 r=1 qbp=0 [0 0 0 0] complete"}},
      // runs with no cell, and runs cut by an error or a break
      {{"path_si_and_empty_take_manual"}, {}},
      {{"cheb_negative_n_empty_listing"}, {}},
      {{"cheb_n0_division_by_zero"}, {}},
      {{"manual_qbp0_division_by_zero"}, {}},
      {{"cheb_n101_subscript_out_of_range"}, {}},
      {{"break_after_a_cell.txt"}, {}},
      // the end of the input or of the text cuts a design short; it keeps
      // the cells listed before, counting the band-pass lines of the last
      // one: one for a real pole (Qn .5 or Ωn 0), two for a pair
      {{"eof_at_wait"}, {"C n=8 r=1 qbp=0 [0 0 0] incomplete cut"}},
      {{"eof_inside_manual"}, {"M n=2 qbp=10 [] incomplete cut"}},
      {{"eof_last_entry_without_cr"}, {"C n=4 r=1 qbp=0 [0 0] complete"}},
      {{"chebyshev_n4_bandpass.txt"}, {"C n=4 r=1 qbp=10 [2] incomplete cut"},
       "I corrispondenti del passa banda sono:fcn= 1.020577     Qn= 29.6912 "},
      {{"zeros_pairing.txt"}, {"C n=3 r=0.5 qbp=10 [2 1] incomplete cut"},
       "I corrispondenti del passa banda sono:fcn= 1            Qn= 15.96278 "},
      {{"manual_omega_zero.txt"}, {"M n=2 qbp=10 [1] complete"}},
      {{"manual_omega_zero.txt"}, {"M n=2 qbp=10 [1] incomplete cut"},
       "I corrispondenti del passa banda sono:fcn= 1            Qn= 1.143867E+07 "},
      {{"wrapped_qn.txt"}, {"M n=2 qbp=1 [] incomplete cut"}, "I corrispondenti del passa banda sono:fcn= 6.987713E-02 "},
      // the end of a Chebyshev design is its closing credit line, of a
      // manual one its continue question; a design that may still get
      // zeros when the text ends is cut short too
      {{"chebyshev_n4_bandpass.txt"}, {"C n=4 r=1 qbp=10 [2 2] complete cut"},
       "Celle del 2° ordine in cascata per filtri a capacità commutate", 2},
      {{"zeros_pairing.txt"}, {"C n=3 r=0.5 qbp=10 [2 1] complete cut"},
       "Se vuoi continuare premi s, se no altro? s"},
      {{"elliptic_poles_then_zeros.txt"}, {"M n=4 qbp=10 [2 2] complete | M n=4 qbp=10 [2] incomplete cut"},
       "I corrispondenti del passa banda sono:fcn= .9227556     Qn= 5486619 "},
      {{"chebyshev_n4_bandpass.txt"}, {"C n=4 r=1 qbp=10 [2 2] complete"},
       "Se vuoi continuare premi s, se no altro? n"},
      // zeros join the design of the run just before them, in the same
      // session of passabanda
      {{"elliptic_poles_then_zeros.txt"}, {"M n=4 qbp=10 [2 2] complete | M n=4 qbp=10 [2 2] complete"}},
      {{"zeros_twice.txt"},
       {"M n=2 qbp=10 [2] complete | M n=2 qbp=10 [2] complete", "- | M n=2 qbp=10 [2] complete"}},
      {{"zeros_pairing.txt"},
       {"C n=3 r=0.5 qbp=10 [2 1] complete | M n=2 qbp=10 [2] complete", "- | M n=2 qbp=10 [2] complete"}},
      {{"manual_imaginary_zero"}, {"- | M n=2 qbp=10 [2] complete"}},
      {{"chebyshev_n4_bandpass.txt", "manual_imaginary_zero"},
       {"C n=4 r=1 qbp=10 [2 2] complete", "- | M n=2 qbp=10 [2] complete"}},
      {{"chebyshev_n4_bandpass.txt", "manual_qbp0_division_by_zero", "manual_imaginary_zero"},
       {"C n=4 r=1 qbp=10 [2 2] complete", "- | M n=2 qbp=10 [2] complete"}},
      // a run is one of zeros only when all of its cells are: a single pole
      // cell makes it a run of poles, and every Chebyshev run is one
      {{"mixed_run_after_poles.txt"}, {"M n=2 qbp=10 [2] complete", "M n=4 qbp=10 [2 2] complete"}},
      {{"chebyshev_r90_high_q.txt"}, {"C n=4 r=90 qbp=10 [2 2] complete"}},
      // (poli=2.5 and poli=3.5 each ask for one cell)
      {{"manual_poles_2_5_and_3_5_one_cell"}, {"M n=2.5 qbp=10 [2] complete | M n=3.5 qbp=10 [2] complete"}},
      // printer copies: on at a wait (the first listing is lost), on at the
      // question of r (n and r unknown), off at a wait
      {{"printer_on_at_wait.txt"}, {"C n=4 r=1 qbp=10 [2 2] complete"}},
      {{"printer_on_at_ripple.txt"}, {"C n=? r=? qbp=10 [2 2] complete"}},
      {{"printer_off_at_wait.txt"}, {"C n=9 r=1 qbp=10 [2 2 2] incomplete cut"}},
  };
  for (const TranscriptCase& c : cases) {
    std::string text;
    for (const std::string& source : c.sources) text += transcript(source);
    if (!c.upTo.empty()) {
      std::size_t at = 0;
      for (int k = 0; k < c.occurrence; ++k) at = text.find(c.upTo + "\r\n", k == 0 ? 0 : at + 1);
      text.resize(at + c.upTo.size() + 2);
    }
    EXPECT_EQ(summariesOf(designsOf(text)), c.designs) << c.sources.front();
    EXPECT_EQ(summariesOf(designsOf(withLfEnds(text))), c.designs) << c.sources.front() << " with LF ends";
  }
}

TEST(Transcript, ValuesAsPrinted) {
  const std::vector<Design> chebyshev = designsOf(transcript("chebyshev_n4_bandpass.txt"));
  ASSERT_EQ(chebyshev.size(), 1u);
  const manualetto::Run& poles = chebyshev[0].poles;
  EXPECT_EQ(poles.path, Path::Chebyshev);
  EXPECT_EQ(poles.poles, 4.0);
  EXPECT_EQ(poles.rippleDb, 1.0);
  EXPECT_EQ(poles.qbp, 10.0);
  ASSERT_EQ(chebyshev[0].poleCells().size(), 2u);
  EXPECT_EQ(chebyshev[0].poleCells()[0].omega, double{.9932296f});
  EXPECT_EQ(chebyshev[0].poleCells()[1].q, double{.7845484f});
  EXPECT_EQ(poles.bandpass[0][0].fc, double{1.050378f});
  EXPECT_EQ(poles.bandpass[1][1].q, double{29.69109f});
  EXPECT_TRUE(chebyshev[0].zeroCells().empty());

  // "fcn= 6.987713E-02 " fills its zone and "Qn= 1.118034 " begins the next line
  const std::vector<Design> wrapped = designsOf(transcript("wrapped_qn.txt"));
  ASSERT_EQ(wrapped.size(), 1u);
  ASSERT_EQ(wrapped[0].poles.bandpass[0].size(), 2u);
  EXPECT_EQ(wrapped[0].poles.bandpass[0][0].fc, 2000000.0);
  EXPECT_EQ(wrapped[0].poles.bandpass[0][1].fc, double{6.987713E-02f});
  EXPECT_EQ(wrapped[0].poles.bandpass[0][1].q, double{1.118034f});

  const std::vector<Design> elliptic = designsOf(transcript("elliptic_poles_then_zeros.txt"));
  ASSERT_EQ(elliptic.size(), 1u);
  ASSERT_EQ(elliptic[0].zeroCells().size(), 2u);
  EXPECT_EQ(elliptic[0].zeroCells()[1].omega, double{3.525287f});
  EXPECT_EQ(elliptic[0].zeroCells()[1].q, 1000000.0);
  EXPECT_EQ(elliptic[0].zeros->bandpass[0][0].q, 6443642.0);

  // "Qn=-7.088822 ": no blank before a minus sign
  const std::vector<Design> negative = designsOf(transcript("manual_negative_qbp"));
  ASSERT_EQ(negative.size(), 1u);
  EXPECT_EQ(negative[0].poles.bandpass[0][0].q, double{-7.088822f});
}

TEST(Transcript, BandpassOrLowpassOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"chebyshev_n4_bandpass.txt", true},
      {"cheb_n4_r1_lowpass", false},
      {"manual_negative_qbp", false},
      {"manual_imaginary_zero", true},  // zeros alone: their own QBP
  };
  for (const auto& [name, bandpass] : cases) {
    const std::vector<Design> designs = designsOf(transcript(name));
    ASSERT_EQ(designs.size(), 1u) << name;
    EXPECT_EQ(designs[0].isBandpass(), bandpass) << name;
  }
}

// ---------------------------------------------------------------- cut texts

const std::vector<std::string> cutSources = {"elliptic_poles_then_zeros.txt", "wrapped_qn.txt", "zeros_pairing.txt",
                                             "cheb_n16_two_waits", "mixed_run_after_poles.txt"};

std::vector<Design> completeDesigns(const std::vector<Design>& designs) {
  std::vector<Design> complete;
  for (const Design& design : designs) {
    if (design.isComplete()) complete.push_back(design);
  }
  return complete;
}

// A text cut anywhere (a copy switched off, a file cut short): no error;
// its complete designs are the first complete designs of the whole text,
// cell for cell, and only its last one or two designs (a design and the
// zero run after it) are cut short; each of their runs keeps whole cells
// of a run of the whole text.
TEST(Transcript, EveryPrefixKeepsTheCompleteDesignsBeforeTheCut) {
  for (const std::string& source : cutSources) {
    const std::string text = transcript(source);
    const std::vector<Design> whole = designsOf(text);
    const std::vector<Design> wholeComplete = completeDesigns(whole);
    for (std::size_t end = 0; end <= text.size(); ++end) {
      const TranscriptRead read = readTranscript(std::string_view(text).substr(0, end));
      ASSERT_TRUE(std::holds_alternative<std::vector<Design>>(read)) << source << " up to " << end;
      const auto& designs = std::get<std::vector<Design>>(read);
      ASSERT_LE(designs.size(), whole.size()) << source << " up to " << end;
      const std::vector<Design> complete = completeDesigns(designs);
      ASSERT_LE(complete.size(), wholeComplete.size()) << source << " up to " << end;
      for (std::size_t i = 0; i < complete.size(); ++i) {
        ASSERT_TRUE(sameCells(complete[i].poles, wholeComplete[i].poles)) << source << " up to " << end;
        ASSERT_EQ(complete[i].zeros.has_value(), wholeComplete[i].zeros.has_value()) << source << " up to " << end;
        if (complete[i].zeros) {
          ASSERT_TRUE(sameCells(*complete[i].zeros, *wholeComplete[i].zeros)) << source << " up to " << end;
        }
      }
      ASSERT_GE(complete.size() + 2, designs.size()) << source << " up to " << end;
      for (const manualetto::Run& run : runsOf(designs)) {
        bool found = false;
        for (const manualetto::Run& original : runsOf(whole)) found = found || isWholeCellsOf(run, original);
        ASSERT_TRUE(found) << source << " up to " << end;
      }
    }
  }
}

// A copy switched on anywhere: no error, never a run with cells lost, and
// the last run is found from any start up to its path question.
TEST(Transcript, EverySuffixFindsOnlyWholeRuns) {
  for (const std::string& source : cutSources) {
    const std::string text = transcript(source);
    const std::vector<manualetto::Run> whole = runsOf(designsOf(text));
    const std::size_t lastRun = text.rfind("Se volete il Chebisheff");
    for (std::size_t start = 0; start < text.size(); ++start) {
      const TranscriptRead read = readTranscript(std::string_view(text).substr(start));
      ASSERT_TRUE(std::holds_alternative<std::vector<Design>>(read)) << source << " from " << start;
      const std::vector<manualetto::Run> runs = runsOf(std::get<std::vector<Design>>(read));
      for (const manualetto::Run& run : runs) {
        bool found = false;
        for (const manualetto::Run& original : whole) found = found || sameCells(run, original);
        ASSERT_TRUE(found) << source << " from " << start;
      }
      if (start <= lastRun) {
        ASSERT_FALSE(runs.empty()) << source << " from " << start;
        ASSERT_TRUE(sameCells(runs.back(), whole.back())) << source << " from " << start;
      }
    }
  }
}

// ---------------------------------------------------------------- errors

struct BrokenLine {
  std::string printed;      // a line of chebyshev_n4_bandpass.txt
  std::string replacement;  // what it becomes (CR LF between added lines)
  int offset;               // of the line named, from the line replaced
  std::string fault;        // the message after "riga N: "
};

// The line number of the first line that is `line`, 1-based.
int lineNumberOf(std::string_view text, std::string_view line) {
  const auto at = text.find(std::string(line) + "\r\n");
  EXPECT_NE(at, std::string_view::npos) << line;
  int number = 1;
  for (std::size_t i = 0; i < at; ++i) number += text[i] == '\n' ? 1 : 0;
  return number;
}

TEST(Transcript, UnreadableCellsNameTheirLine) {
  const std::string cell = "Ωn= .5285812  Qn= .7845484 ";
  const std::string bandpass = "I corrispondenti del passa banda sono:fcn= 1.020577     Qn= 29.6912 ";
  const std::string lastBandpass = "I corrispondenti del passa banda sono:fcn= .9798381     Qn= 29.69109 ";
  const std::string unreadable = "cella illeggibile";
  const std::vector<BrokenLine> cases = {
      {cell, "Ωn= 1.#INF  Qn= .7845484 ", 0, unreadable},
      {cell, "Ωn= .5285812  Qn=-1.#IND ", 0, unreadable},
      {cell, "Ωn= .5285812  Qn= 1.#NAN ", 0, unreadable},
      {cell, "Ωn= .5285812  ", 0, unreadable},                   // no Qn=
      {cell, "Ωn=  Qn= .7845484 ", 0, unreadable},               // no digit, which parseNumber reads as 0
      {cell, "Ωn= &H10  Qn= .7845484 ", 0, unreadable},          // not a printed form
      {cell, "Ωn= .52\xFF" "5812  Qn= .7845484 ", 0, unreadable},  // a malformed byte
      {bandpass, "I corrispondenti del passa banda sono:fcn= 1.#NAN     Qn= 29.6912 ", 0, unreadable},
      {bandpass, "I corrispondenti del passa banda sono:fc= 1.020577     Qn= 29.6912 ", 0, unreadable},
      {bandpass, "I corrispondenti del passa banda sono:fcn= 1.020577 ", 0, "cella passabanda senza Qn="},
      {bandpass, "I corrispondenti del passa banda sono:fcn= 1.020577 \r\nQn= 29..6912 ", 1, unreadable},
      {lastBandpass, lastBandpass + "\r\n" + lastBandpass, 1,
       "terza riga passabanda di una cella"},
  };
  const std::string original = transcript("chebyshev_n4_bandpass.txt");
  for (const BrokenLine& c : cases) {
    std::string text = original;
    const int line = lineNumberOf(text, c.printed) + c.offset;
    text.replace(text.find(c.printed), c.printed.size(), c.replacement);
    for (const std::string& form : {text, withLfEnds(text)}) {
      const TranscriptRead read = readTranscript(form);
      ASSERT_TRUE(std::holds_alternative<TranscriptError>(read)) << c.replacement;
      const TranscriptError& error = std::get<TranscriptError>(read);
      EXPECT_EQ(error.lineNumber, line) << c.replacement;
      EXPECT_TRUE(error.message.starts_with("riga " + std::to_string(line) + ": " + c.fault + " «"))
          << error.message;
    }
  }
  // The line is quoted as well-formed UTF-8.
  std::string text = original;
  text.replace(text.find(cell), cell.size(), "Ωn= .52\xFF" "5812  Qn= .7845484 ");
  EXPECT_EQ(std::get<TranscriptError>(readTranscript(text)).message,
            "riga " + std::to_string(lineNumberOf(original, cell)) +
                ": cella illeggibile «Ωn= .52\uFFFD5812  Qn= .7845484 »");
}

// The limits of a reading: the size of the text, the cells of one run.
TEST(Transcript, LimitsOfSizeAndCells) {
  const std::string small = transcript("chebyshev_n4_bandpass.txt");  // two cells
  const std::string secondCell = "Ωn= .5285812  Qn= .7845484 ";
  const int secondLine = lineNumberOf(small, secondCell);
  // A manual run of maxRunCells + 1 cells.
  std::string big = "Se volete il Chebisheff premete s altrimenti altro? n\r\n"
                    "Quanti poli ha il filtro passabasso prototipo: poli=? 2002\r\n"
                    "Qual'è il QBP totale del passabanda =? 10\r\n";
  for (std::size_t i = 0; i <= maxRunCells; ++i) {
    big += "Ωn= 1         Qn= .7071068 \r\n"
           "I corrispondenti del passa banda sono:fcn= 1.036003     Qn= 14.15096 \r\n"
           "I corrispondenti del passa banda sono:fcn= .9652482     Qn= 14.15098 \r\n";
  }
  big += "Se vuoi continuare premi s, se no altro? n\r\n";
  const struct Case {
    const std::string* text;
    TranscriptLimits limits;
    std::string error;  // the beginning of the message; empty: read
  } cases[] = {
      {&small, {small.size(), 2}, ""},
      {&small, {small.size() - 1, 2},
       "il trascritto supera " + std::to_string(small.size() - 1) + " byte, il limite di manualetto"},
      {&small, {small.size(), 1},
       "riga " + std::to_string(secondLine) + ": oltre 1 celle in un progetto «Ωn= .5285812"},
      {&big, {}, "riga " + std::to_string(4 + 3 * maxRunCells) + ": oltre 1000 celle in un progetto «Ωn= 1 "},
  };
  for (const Case& c : cases) {
    const TranscriptRead read = readTranscript(*c.text, c.limits);
    if (c.error.empty()) {
      EXPECT_TRUE(std::holds_alternative<std::vector<Design>>(read));
    } else {
      ASSERT_TRUE(std::holds_alternative<TranscriptError>(read)) << c.error;
      EXPECT_TRUE(std::get<TranscriptError>(read).message.starts_with(c.error)) << std::get<TranscriptError>(read).message;
    }
  }
}

std::size_t columnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// A line quoted by an error fits, with the message and the program's name,
// one screen line of 80 columns, and shows no control character.
TEST(Transcript, QuotedLinesFitOneScreenLine) {
  const std::string cell = "Ωn= .5285812  Qn= .7845484 ";
  const std::string replacement = "\uFFFD";
  const struct Case {
    std::string line;
    std::string quoted;  // how the quote begins
    bool cut;            // ends in "…»"
  } cases[] = {
      {"Ωn= .52x5812  Qn= .7845484 ", "«Ωn= .52x5812  Qn= .7845484 »", false},
      {"Ωn= .52" + std::string(1000000, 'x') + "  Qn= 1 ", "«Ωn= .52xxxxxxxxxx", true},
      {"Ωn= .5\x1B[2J\t  Qn= 1 ", "«Ωn= .5" + replacement + "[2J" + replacement + "  Qn= 1 »", false},
      {"Ωn= " + std::string(1000, '\0') + " Qn= 1", "«Ωn= " + replacement + replacement, true},
  };
  const std::string original = transcript("chebyshev_n4_bandpass.txt");
  for (const Case& c : cases) {
    std::string text = original;
    text.replace(text.find(cell), cell.size(), c.line);
    const TranscriptRead read = readTranscript(text);
    ASSERT_TRUE(std::holds_alternative<TranscriptError>(read));
    const std::string& message = std::get<TranscriptError>(read).message;
    EXPECT_LE(columnsOf("manualetto: " + message), 79u) << message;
    EXPECT_NE(message.find(": cella illeggibile " + c.quoted), std::string::npos) << message;
    EXPECT_EQ(message.ends_with("…»"), c.cut) << message;
    EXPECT_EQ(message.find_first_of(std::string("\0\x1B\t", 3)), std::string::npos) << message;
  }
}

// Noise outside the cell lines of a run changes nothing.
TEST(Transcript, NoiseOutsideTheCellsIsIgnored) {
  const std::string original = transcript("chebyshev_n4_bandpass.txt");
  const std::string path = "Se volete il Chebisheff premete s altrimenti altro? s";
  const std::vector<std::pair<std::string, std::string>> insertions = {
      {path, "Ωn= 1.#INF  Qn= 1 \r\n"},                              // a cell line before any run
      {path, "\xC3\x28 \xFF\xFE\xCE\r\nQn= abc \r\n"},                  // malformed bytes, a stray Qn=
      {"Celle del 2° ordine", "Premi un tasto per continuare? ,\r\n\r\nRedo from start\r\n"},
  };
  const std::vector<std::string> expected = summariesOf(designsOf(original));
  for (const auto& [before, noise] : insertions) {
    std::string text = original;
    text.insert(text.find(before), noise);
    EXPECT_EQ(summariesOf(designsOf(text)), expected) << noise;
  }
}

}  // namespace
}  // namespace manualetto
