// circuit_page_test.cpp -- the texts of `circuito`: the table of
// --tabella, the page, the ngspice deck and what circuitOutput gives.
#include "manualetto/pages/circuit_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "manualetto/cli/circuit_command.h"
#include "manualetto/cli/command_line.h"
#include "manualetto/circuit/netlist.h"

namespace manualetto {
namespace {

// Turns stored transcripts and command-line options into circuits, then splits or searches the
// text made from them and compares its numbers with the fields of the same Circuit. The usual path
// is last design of a transcript, setup from the options, buildCircuit, text, and back to numbers
// through the line, field and number helpers. Expected values therefore follow the circuit, except
// for fixed wording and the verdicts and errors that two tests set by hand. The helpers keep no
// state, so the tests can run in any order.
DesignResponse designOf(const std::string& name) {
  std::ifstream in(std::string(TRANSCRIPTS_DIR) + "/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The transcript must read without an error, or std::get throws, and must hold at least one
  // design. The last one is taken.
  return designResponse(std::get<std::vector<Design>>(readTranscript(text)).back());
}

Request requestOf(std::vector<std::string_view> options) {
  // The command name goes in front because parseCommandLine expects it as the first word; the
  // callers give only the options.
  options.insert(options.begin(), "circuito");
  return parseCommandLine(options);
}

CircuitSetup specOf(std::vector<std::string_view> options) { return circuitSetupOf(requestOf(std::move(options))); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line feed adds no empty line: "a\nb\n" gives two lines, so a table has exactly one
  // line more than it has sections.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fieldsOf(const std::string& row) {
  std::vector<std::string> fields;
  std::istringstream in(row);
  // An empty field between two tabs is kept, but one after the last tab is lost: "a\t" gives one
  // field. A row with an empty last column thus fails the field count.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

double number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "12k" stops at the k and "-" at once, and either is reported.
  // The failure is not fatal, so the caller goes on with what strtod returned.
  EXPECT_EQ(*end, '\0') << text;
  return value;
}

TEST(CircuitTable, OneRowPerSectionWithDashesWhereAColumnDoesNotApply) {
  // The first design has no notch sections and the second has them, so both the dashes and the
  // notch columns are exercised.
  for (const char* file : {"chebyshev_n4_bandpass.txt", "elliptic_poles_then_zeros.txt"}) {
    SCOPED_TRACE(file);
    const Circuit circuit = buildCircuit(designOf(file), specOf({"--f0", "10000"}));
    const std::vector<std::string> lines = linesOf(circuitTable(circuit));
    // Fatal on a mismatch, because the loop below indexes lines[k + 1] for every section.
    ASSERT_EQ(lines.size(), circuit.sections.size() + 1);
    EXPECT_EQ(lines[0], "sezione\tfc\tQ\tR1\tR2\tR3\tR4\tRh\tRl\tRg\tf0\tQ_ottenuto\tfn\tH0BP\tpicco_dB");
    const std::vector<std::string> header = fieldsOf(lines[0]);
    for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
      const CircuitSection& s = circuit.sections[k];
      const std::vector<std::string> fields = fieldsOf(lines[k + 1]);
      ASSERT_EQ(fields.size(), header.size());
      std::map<std::string, std::string> row;
      for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = fields[i];
      EXPECT_EQ(row["sezione"], std::to_string(k + 1));
      // Computed values are written rounded, hence the relative tolerance of 1e-8; the resistors
      // R1 and R3 must read back exactly.
      EXPECT_NEAR(number(row["fc"]), s.fcHz, 1e-8 * s.fcHz);
      EXPECT_EQ(number(row["R1"]), s.r1);
      EXPECT_EQ(number(row["R3"]), s.fit.r3);
      // The gain at the band-pass output is inverting: R3 = 20000 and R1 = 10000 would give -2.
      // The tolerance uses the positive ratio, since a negative one could never be met.
      EXPECT_NEAR(number(row["H0BP"]), -s.fit.r3 / s.r1, 1e-8 * s.fit.r3 / s.r1);
      EXPECT_NEAR(number(row["f0"]), s.fit.f0Hz, 1e-8 * s.fit.f0Hz);
      EXPECT_NEAR(number(row["picco_dB"]), s.peakDb, 1e-8);
      for (const char* column : {"Rh", "Rl", "Rg", "fn"}) {
        if (s.notch) {
          EXPECT_GT(number(row[column]), 0) << column;
        } else {
          EXPECT_EQ(row[column], "-") << column;
        }
      }
    }
  }
}

// The columns of a line of UTF-8 text: its code points.
std::size_t columnsOf(const std::string& line) {
  std::size_t columns = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted: "±3" is three bytes but two
  // columns. A byte count would reject lines that fit on the screen.
  for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

TEST(CircuitPage, TheResistorsAsAPartsListWritesThemAndTheClockAndTheChips) {
  const Circuit chosen = buildCircuit(designOf("elliptic_poles_then_zeros.txt"), specOf({"--f0", "10000"}));
  // Without --clock the program picks the clock; here it is given, 4 % above 100·f0 and so outside
  // the ±3 % that bounds a chosen one.
  const Circuit given = buildCircuit(designOf("chebyshev_n4_bandpass.txt"), specOf({"--f0", "10000", "--clock", "1.04e6"}));
  for (const Circuit* circuit : {&chosen, &given}) {
    const std::string page = circuitPage(*circuit);
    for (const std::string& line : linesOf(page)) EXPECT_LE(columnsOf(line), 80u) << line;
    for (const CircuitSection& s : circuit->sections) {
      for (double r : {s.r1, s.fit.r2, s.fit.r3, s.fit.r4}) {
        // The space in front keeps a resistance from being found as the tail of a longer number.
        EXPECT_NE(page.find(std::string(" ").append(resistanceText(r))), std::string::npos) << r;
      }
    }
    EXPECT_NE(page.find("Chip: 2 (due sezioni per chip)"), std::string::npos);
    EXPECT_NE(page.find("Errori peggiori: f0 "), std::string::npos);
  }
  const std::string chosenPage = circuitPage(chosen);
  // For f0 = 10000 Hz the chosen clock may lie between 970000 and 1030000 Hz.
  EXPECT_NE(chosenPage.find("Scelto entro ±3 % di 100·f0 = 1000000 Hz"), std::string::npos);
  EXPECT_NE(chosenPage.find("amplificatori esterni per gli zeri: 4"), std::string::npos);
  EXPECT_NE(chosenPage.find("  fn "), std::string::npos);
  const std::string givenPage = circuitPage(given);
  EXPECT_NE(givenPage.find("Clock: 1040000 Hz, rapporto 100: fi = fCLK/100 = 10400 Hz."), std::string::npos);
  EXPECT_NE(givenPage.find("Dato con --clock."), std::string::npos);
  EXPECT_NE(givenPage.find("      -      -      -"), std::string::npos);  // no Rh, Rl, Rg
}

TEST(CircuitPage, JudgesTheDesignAndTheCircuitAgainstTheMask) {
  const Circuit circuit = buildCircuit(designOf("chebyshev_n4_bandpass.txt"), specOf({"--f0", "10000"}));
  // The verdicts are filled in by hand, so this checks only how they are worded and rounded,
  // whatever the circuit itself would score.
  CircuitJudgement judgement;
  judgement.design = MaskVerdict{0.0, 8.857, true};
  judgement.circuit = MaskVerdict{-0.0612, -12.345, false};
  judgement.designAtCentreDb = -1.0;
  judgement.circuitAtCentreDb = -1.1;
  judgement.centreFromBand = true;
  const std::string page = circuitPage(circuit, judgement);
  for (const std::string& line : linesOf(page)) EXPECT_LE(columnsOf(line), 80u) << line;
  EXPECT_NE(page.find("\nf0 = √(F1·F2) = 10000 Hz, dalla banda.\n"), std::string::npos) << page;
  // A margin of exactly 0 goes with a mask that is met, and 8.857 is rounded to 8.86.
  EXPECT_NE(page.find("\nIl progetto ideale rispetta la maschera:\n"
                      "  margine minimo 0.00 dB in banda passante, 8.86 dB in banda attenuata.\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\nIl circuito NON rispetta la maschera:\n"
                      "  margine minimo -0.06 dB in banda passante, -12.35 dB in banda attenuata.\n"),
            std::string::npos)
      << page;
  // The error is circuit minus design, -1.1 - (-1.0) = -0.1 dB; as an amplitude ratio that is
  // 10^(-0.1/20) = 0.98855, or -1.145 %.
  EXPECT_NE(page.find("errore -0.100 dB (-1.145 %)."), std::string::npos) << page;
  // Without a mask, only the gain at f0.
  const std::string plain = circuitPage(circuit);
  EXPECT_EQ(plain.find("maschera"), std::string::npos);
  EXPECT_NE(plain.find("Guadagno a f0: "), std::string::npos);
}

TEST(WorstErrors, TheLargestOfEachAndItsSection) {
  Circuit circuit;
  circuit.gain = 2;
  // The gain is a plain factor but the peaks are in decibels, so the peak error is measured from
  // 20·log10(2), about 6.02 dB.
  const double g = 20 * std::log10(2.0);
  const struct {
    // The largest f0 and peak errors are in section 2 and the largest Q error is in section 1, all
    // three negative. A comparison that kept the sign would pick other sections.
    double f0Error, qError, peakDb;
  } sections[] = {{.001, -.004, g + .01}, {-.002, .003, g - .05}, {.0005, .001, g}};
  for (const auto& s : sections) {
    CircuitSection section;
    section.fit.f0Error = s.f0Error;
    section.fit.qError = s.qError;
    section.peakDb = s.peakDb;
    circuit.sections.push_back(section);
  }
  const CircuitErrors worst = worstErrors(circuit);
  EXPECT_DOUBLE_EQ(worst.f0, .002);
  EXPECT_EQ(worst.f0Section, 2);
  EXPECT_DOUBLE_EQ(worst.q, .004);
  EXPECT_EQ(worst.qSection, 1);
  EXPECT_NEAR(worst.peakDb, .05, 1e-12);
  EXPECT_EQ(worst.peakSection, 2);
  // Sections count from 1, so 0 means that none has a notch frequency to judge.
  EXPECT_EQ(worst.fnSection, 0);
}

// The value of the element `name` inside the subcircuit `subcircuit`.
double elementOf(const std::string& deck, const std::string& subcircuit, const std::string& name) {
  // Every subcircuit uses the same element names, so a match counts only between the right .subckt
  // line and its .ends.
  bool inside = false;
  for (const std::string& line : linesOf(deck)) {
    // rfind with position 0 can match only at the start of the line. The space after the name
    // keeps "sezione1" from matching "sezione10".
    if (line.rfind(".subckt " + subcircuit + " ", 0) == 0) inside = true;
    if (line.rfind(".ends", 0) == 0) inside = false;
    if (inside && line.rfind(name + " ", 0) == 0) return number(line.substr(line.rfind(' ') + 1));
  }
  ADD_FAILURE() << name << " is not in " << subcircuit;
  return 0;
}

TEST(Netlist, EachSectionASubcircuitOfItsResistorsAndTheCascadeBetweenInAndOut) {
  const Circuit circuit = buildCircuit(designOf("elliptic_poles_then_zeros.txt"), specOf({"--f0", "2000"}));
  const std::string deck = netlistText(circuit);
  // The deck must be plain ASCII, unlike the page with its √ and ±. The unsigned type matters: as
  // a signed char, a byte from 0x80 up would be negative and pass.
  for (unsigned char c : deck) EXPECT_LT(c, 0x80);
  // With an AC amplitude of 1 at the input, vdb(out) is the gain of the cascade in decibels.
  EXPECT_NE(deck.find("\nVin in 0 AC 1\n"), std::string::npos);
  EXPECT_NE(deck.find("\nEout out 0 bp4 0 1\n"), std::string::npos);
  EXPECT_TRUE(deck.ends_with("\n.print ac vdb(out)\n.end\n"));
  for (const char* words : {"fCLK/2", "aliasing", "dati campionati"}) EXPECT_NE(deck.find(words), std::string::npos) << words;
  // Each integrator has unit gain at fi (gm/C = 2π·fi) and a DC gain
  // gm·R of 1e9, whatever fi.
  const double wi = 2 * std::numbers::pi * circuit.clockHz / circuit.ratio;
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    const CircuitSection& s = circuit.sections[k];
    const std::string name = "sezione" + std::to_string(k + 1);
    // Each section takes the band-pass node of the one before it: the second line reads "X2 bp1
    // bp2 sezione2", and only the first starts from "in".
    const std::string from = k == 0 ? "in" : "bp" + std::to_string(k);
    EXPECT_NE(deck.find("\nX" + std::to_string(k + 1) + " " + from + " bp" + std::to_string(k + 1) + " " + name + "\n"),
              std::string::npos);
    EXPECT_EQ(elementOf(deck, name, "R1"), s.r1);
    EXPECT_EQ(elementOf(deck, name, "R2"), s.fit.r2);
    EXPECT_EQ(elementOf(deck, name, "R3"), s.fit.r3);
    EXPECT_EQ(elementOf(deck, name, "R4"), s.fit.r4);
    // The notch is read without a test, so this design must have one in every section.
    EXPECT_EQ(elementOf(deck, name, "Rh"), s.notch->rh);
    EXPECT_EQ(elementOf(deck, name, "Rl"), s.notch->rl);
    EXPECT_EQ(elementOf(deck, name, "Rg"), s.rg);
    for (const char* integrator : {"bp", "lp"}) {
      const double gm = elementOf(deck, name, std::string("G") + integrator);
      EXPECT_NEAR(gm / elementOf(deck, name, std::string("C") + integrator), wi, 1e-8 * wi) << integrator;
      EXPECT_NEAR(gm * elementOf(deck, name, std::string("R") + integrator), 1e9, 1e9 * 1e-8) << integrator;
    }
  }
}

TEST(AcSweep, DownToSixtyDecibelsOrADecade) {
  const struct {
    const char* file;
    bool decade;  // an elliptic stop band of 40 dB never gets 60 dB down
  } cases[] = {{"chebyshev_n4_bandpass.txt", false},
               {"butterworth_n4_qbp2.txt", false},  // at 1.5·f0 not yet 60 dB down
               {"elliptic_poles_then_zeros.txt", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Circuit circuit = buildCircuit(designOf(c.file), specOf({"--f0", "1000"}));
    const AcSweep sweep = acSweep(circuit);
    // The sweep is symmetric about f0 on a logarithmic scale: from·to = f0² = 1e6, so a top of
    // 10000 Hz goes with a bottom of 100 Hz.
    EXPECT_NEAR(sweep.fromHz * sweep.toHz, 1e6, 1e-6);
    if (c.decade) {
      EXPECT_NEAR(sweep.toHz, 10000, 1e-9);
    } else {
      // The circuit's response takes frequencies relative to f0, so the sweep ends are divided by
      // 1000 Hz before use.
      const double top = peakOf(circuit.total, 1e-3, 1e3).db;
      EXPECT_LE(magnitudeDb(circuit.total, sweep.toHz / 1000), top - 60);
      EXPECT_LE(magnitudeDb(circuit.total, sweep.fromHz / 1000), top - 60);
      // The width before it, if any, is not.
      const double narrower = sweep.toHz / 1000 / std::pow(10, .05);
      // Undoes one widening step, a factor of 10^0.05 or about 1.122. When the result is below 1.5
      // the sweep already stands at its first width and there is no narrower one to check.
      if (narrower >= 1.5) {
        // One side still above the limit is enough to require the wider sweep, hence the larger of
        // the two.
        EXPECT_GT(std::max(magnitudeDb(circuit.total, narrower), magnitudeDb(circuit.total, 1 / narrower)), top - 60);
      }
    }
    // 300 points in the pass band.
    const double band = std::log10(circuit.passEdges.to / circuit.passEdges.from);
    // The density must grow as the band narrows: edges at 0.95 and 1.05 span 0.0435 decade, which
    // needs about 6900 points per decade.
    EXPECT_GE(sweep.pointsPerDecade * band, 300);
  }
}

TEST(CircuitOutput, TheTableOrThePageAndTheDeckOnlyWhenAskedFor) {
  const DesignResponse design = designOf("chebyshev_n4_bandpass.txt");
  const CircuitOutput page = circuitOutput(design, requestOf({"--f0", "10000"}));
  EXPECT_EQ(page.text.rfind("Circuito a capacità commutate del progetto\n  Chebisheff n=4", 0), 0u);
  EXPECT_TRUE(page.netlist.empty());
  // --tabella replaces the page but does not suppress the deck, which comes back in its own field.
  const CircuitOutput table = circuitOutput(design, requestOf({"--f0", "10000", "--tabella", "--netlist", "f.cir"}));
  EXPECT_EQ(table.text.rfind("sezione\tfc\tQ\tR1", 0), 0u);
  EXPECT_EQ(table.netlist.rfind("passabanda circuito: ", 0), 0u);
}

}  // namespace
}  // namespace manualetto
