// circuit_test.cpp -- a band-pass design as a cascade of switched-capacitor
// sections: the pairing of zeros with poles, the order, the resistors
// against the mode's equations worked out here, the equal peaks of every
// output, the clock, and the designs and clocks that cannot be built.
#include "manualetto/circuit/circuit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "manualetto/cli/circuit_command.h"
#include "manualetto/cli/command_line.h"
#include "manualetto/numerics/refusal.h"

namespace manualetto {
namespace {

// Reads the named transcript and returns its last design. A file that does not open gives an empty
// text rather than an error here, so the failure shows up only in what readTranscript makes of
// that text.
DesignResponse designOf(const std::string& name) {
  std::ifstream in(std::string(TRANSCRIPTS_DIR) + "/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const TranscriptRead read = readTranscript(text);
  // This check does not stop the helper, since a fatal assertion needs a function that returns
  // void. It records the file name, and then std::get throws std::bad_variant_access if the
  // transcript gave an error.
  EXPECT_TRUE(std::holds_alternative<std::vector<Design>>(read)) << name;
  return designResponse(std::get<std::vector<Design>>(read).back());
}

// A band-pass design of the given cells, normalised, as designResponse
// would give it (the cascade itself is not needed here).
DesignResponse cellsOf(std::vector<std::pair<double, double>> poles, std::vector<double> zeros = {}) {
  // Each pole cell is a frequency relative to the centre and a Q, so {1.05, 71.8} at a 1000 Hz
  // centre means 1050 Hz. The qbp field and the pass edges are both set for 10 and must change
  // together.
  DesignResponse design;
  design.bandpass = true;
  design.title = "prova";
  design.passEdges = bandpassEdges(10);
  design.qbp = 10;
  design.cascadePoleCells = std::move(poles);
  design.cascadeZeroCells = std::move(zeros);
  return design;
}

// The command name goes in front because the parser expects it first; the tests then list options
// only.
Request requestOf(std::vector<std::string_view> options) {
  options.insert(options.begin(), "circuito");
  return parseCommandLine(options);
}

// Going through the parser gives the tests the command's own defaults, such as E96 and a ratio of
// 100.
CircuitSetup specOf(std::vector<std::string_view> options) { return circuitSetupOf(requestOf(std::move(options))); }

TEST(PairZeros, OneToOneInTheOrderOfFrequency) {
  // An entry of paired is the index of the zero given to the pole in the same position, or -1 for
  // none. Both lists keep the caller's order. In the second case the sorted poles .95, .98, 1.02,
  // 1.05 take the sorted zeros .84, .92, 1.08, 1.19, so pole 0 (1.05) gets zero 0 (1.19).
  const struct {
    std::vector<double> poles, zeros;
    std::vector<int> paired;
  } cases[] = {
      {{.95, 1.05, 1.0}, {1.2}, {-1, 0, -1}},
      // As many zeros as poles: in frequency order, whatever the listing.
      {{1.05, .95, 1.02, .98}, {1.19, .84, 1.08, .92}, {0, 1, 2, 3}},
      // Two zeros nearest the same pole go to two poles.
      {{1.0, 1.1, 2.0}, {1.0, 1.01}, {0, 1, -1}},
      {{1.0, 2.0}, {}, {-1, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(pairZeros(c.poles, c.zeros), c.paired);
}

TEST(CascadeOrder, IncreasingQThenFrequencyWithTheZerosCarried) {
  // The two cells with Q = 29.7 come first, .98 before 1.02, then those with Q = 71.8, .95 before
  // 1.05. The zero at .83 stays with the pole at .95 and the one at 1.2 with the pole at 1.05, so
  // the last two plans have zeros although the poles were listed in another order.
  const DesignResponse design = cellsOf({{1.05, 71.8}, {1.02, 29.7}, {.98, 29.7}, {.95, 71.8}}, {1.2, .83});
  const std::vector<SectionPlan> plans = cascadeOrder(design, 1000);
  ASSERT_EQ(plans.size(), 4u);
  const double fc[] = {980, 1020, 950, 1050};
  for (std::size_t k = 0; k < plans.size(); ++k) EXPECT_NEAR(plans[k].fcHz, fc[k], 1e-9) << k;
  EXPECT_FALSE(plans[0].fzHz || plans[1].fzHz);
  // This one is fatal because the next lines dereference both optionals.
  ASSERT_TRUE(plans[2].fzHz && plans[3].fzHz);
  EXPECT_NEAR(*plans[2].fzHz, 830, 1e-9);
  EXPECT_NEAR(*plans[3].fzHz, 1200, 1e-9);
}

// ---------------------------------------------------------------- the mode

using C = std::complex<double>;

// The outputs of the chip section by the mode's equations:
// HP·(s² + (R2/R3)·wi·s + (R2/R4)·wi²) = −(R2/R1)·s²·Vin, BP = (wi/s)·HP,
// LP = (wi/s)·BP, notch = −(Rg/Rh)·HP − (Rg/Rl)·LP.
struct Outputs {
  C bp, out;
};

// Takes fi, the clock divided by the ratio, not the clock itself. The frequency f must not be
// zero, because BP and LP are obtained by dividing by jw.
Outputs outputsOf(const CircuitSection& s, double fiHz, double f) {
  const C jw(0, 2 * std::numbers::pi * f);
  const double wi = 2 * std::numbers::pi * fiHz;
  const C d = jw * jw + (s.fit.r2 / s.fit.r3) * wi * jw + (s.fit.r2 / s.fit.r4) * wi * wi;
  const C hp = -(s.fit.r2 / s.r1) * jw * jw / d, bp = wi / jw * hp, lp = wi / jw * bp;
  // On the imaginary axis LP = −(wi/w)²·HP, so the two terms cancel where w = wi·sqrt(Rh/Rl), and
  // that is the notch. Without a notch the section's output is simply BP.
  return {bp, s.notch ? -(s.rg / s.notch->rh) * hp - (s.rg / s.notch->rl) * lp : bp};
}

std::vector<double> allValues(Series series) { return seriesValues(series, lowestResistance, highestResistance); }

// The comparison is exact on purpose: a resistor must be the very number seriesValues lists, not
// one close to it.
bool isValue(const std::vector<double>& values, double ohms) {
  return std::find(values.begin(), values.end(), ohms) != values.end();
}

// The last three fields repeat by hand what the options ask for or leave to the defaults, so a
// changed option needs its field changed too. The gain is a plain factor, not decibels.
struct BuildCase {
  const char* file;
  std::vector<std::string_view> options;
  Series series;
  double gain;
  int ratio;
};

// No row gives --clock, because the first test below expects the clock to have been chosen by the
// code.
const BuildCase builds[] = {
    {"chebyshev_n4_bandpass.txt", {"--f0", "10000"}, Series::E96, 1, 100},
    {"chebyshev_n4_bandpass.txt", {"--f0", "1000", "--serie", "E24", "--guadagno", "4"}, Series::E24, 4, 100},
    {"elliptic_poles_then_zeros.txt", {"--f0", "2000"}, Series::E96, 1, 100},
    {"elliptic_poles_then_zeros.txt", {"--f0", "3300", "--serie", "E192", "--rapporto", "50"}, Series::E192, 1, 50},
};

TEST(BuildCircuit, TheResistorsAreSeriesValuesThatMeetTheModeEquations) {
  for (const BuildCase& b : builds) {
    SCOPED_TRACE(testing::Message() << b.file << " " << seriesName(b.series));
    const Circuit circuit = buildCircuit(designOf(b.file), specOf(b.options));
    const std::vector<double> values = allValues(b.series);
    // The real clock is used, not the nominal one: at 10000 Hz and ratio 100, fi may be anywhere
    // from 9700 to 10300 Hz.
    const double fi = circuit.clockHz / b.ratio;
    EXPECT_EQ(circuit.ratio, b.ratio);
    // The clock chosen lies within ±3 % of ratio·f0, to five figures.
    const double nominal = b.ratio * circuit.centreHz;
    EXPECT_TRUE(circuit.clockChosen);
    EXPECT_LE(std::fabs(circuit.clockHz / nominal - 1), clockWindow + 1e-12);
    // The unit is the place of the fifth figure: for a clock of 1023400 Hz it is 100, and the
    // quotient 10234 is whole.
    const double unit = std::pow(10.0, std::floor(std::log10(circuit.clockHz)) - 4);
    EXPECT_NEAR(circuit.clockHz / unit, std::round(circuit.clockHz / unit), 1e-6);
    for (const CircuitSection& s : circuit.sections) {
      SCOPED_TRACE(s.fcHz);
      for (double r : {s.r1, s.fit.r2, s.fit.r3, s.fit.r4}) EXPECT_TRUE(isValue(values, r)) << r;
      // Both follow from the denominator in outputsOf: w0² = (R2/R4)·wi² and w0/Q = (R2/R3)·wi.
      // With R2 = R4 = 10k and R3 = 100k, f0 is fi and Q is 10.
      const double f0 = fi * std::sqrt(s.fit.r2 / s.fit.r4), q = std::sqrt(s.fit.r2 / s.fit.r4) * s.fit.r3 / s.fit.r2;
      EXPECT_NEAR(s.fit.f0Hz, f0, 1e-9 * f0);
      EXPECT_NEAR(s.fit.q, q, 1e-9 * q);
      EXPECT_NEAR(s.h0bp, -s.fit.r3 / s.r1, 1e-12);
      // The goals: f0 within .5 % and Q within 1.5 % (E96, E192), 2.5 % and 6 % (E24).
      const bool e24 = b.series == Series::E24;
      // The checks above compare the reported fit with the resistors; these compare the resistors
      // with the frequency and Q the design asked for.
      EXPECT_LE(std::fabs(f0 / s.fcHz - 1), e24 ? .025 : .005);
      EXPECT_LE(std::fabs(q / s.q - 1), e24 ? .06 : .015);
      // H0BP is the BP output at f0.
      EXPECT_NEAR(std::abs(outputsOf(s, fi, f0).bp), s.fit.r3 / s.r1, 1e-9 * s.fit.r3 / s.r1);
      // Only a notch section has Rh, Rl and a planned zero, so everything after this line depends
      // on the skip.
      if (!s.notch) continue;
      for (double r : {s.notch->rh, s.notch->rl, s.rg}) EXPECT_TRUE(isValue(values, r)) << r;
      const double fn = fi * std::sqrt(s.notch->rh / s.notch->rl);
      EXPECT_NEAR(s.notch->fnHz, fn, 1e-9 * fn);
      EXPECT_LE(std::fabs(fn / *s.fzHz - 1), .005);
      EXPECT_LT(std::abs(outputsOf(s, fi, fn).out), 1e-9);
    }
  }
}

TEST(BuildCircuit, EveryOutputPeaksAtTheGainOfTheWholeFilter) {
  for (const BuildCase& b : builds) {
    SCOPED_TRACE(testing::Message() << b.file << " " << seriesName(b.series));
    const Circuit circuit = buildCircuit(designOf(b.file), specOf(b.options));
    const double fi = circuit.clockHz / b.ratio;
    // A gain of 4 becomes about 12.04 dB.
    const double target = 20 * std::log10(b.gain);
    const double tolerance = b.series == Series::E24 ? .5 : .15;
    // The peaks over a fine grid from f0/2 to 2·f0, in cascade order, of
    // each section's output and, in a notch section, of its BP output.
    const int points = 40000;
    // Holds, for each frequency, the product of the outputs of the sections already passed. It
    // starts at 1, the input itself, and carries over from one section to the next.
    std::vector<C> before(points + 1, C(1));
    for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
      const CircuitSection& s = circuit.sections[k];
      double peakOut = -1e300, peakBp = -1e300;
      for (int i = 0; i <= points; ++i) {
        // The grid is logarithmic: i = 0 gives half the centre, i = 20000 the centre and i = 40000
        // twice the centre.
        const double f = circuit.centreHz * std::pow(4.0, double(i) / points - .5);
        const Outputs o = outputsOf(s, fi, f);
        // This must come before the update of before[i], because BP is driven by the previous
        // section's output and not by its own section's.
        peakBp = std::max(peakBp, 20 * std::log10(std::abs(before[i] * o.bp)));
        before[i] *= o.out;
        peakOut = std::max(peakOut, 20 * std::log10(std::abs(before[i])));
      }
      EXPECT_NEAR(peakOut, target, tolerance) << "section " << k + 1;
      // The peakDb field is therefore the peak from the filter's input up to this section, not
      // that of the section alone.
      EXPECT_NEAR(peakOut, s.peakDb, 2e-3) << "section " << k + 1;
      // In a notch section BP is not what goes on to the next section, yet its level is held to
      // the same peak. Elsewhere it is the output already checked.
      if (s.notch) {
        EXPECT_NEAR(peakBp, target, tolerance) << "BP of section " << k + 1;
      }
    }
  }
}

TEST(BuildCircuit, AClockGivenIsKept) {
  // This clock is 4 % above 100·f0, outside the ±3 % window of a chosen clock, so it shows that
  // the window does not bind a given one. It makes fi 10400 Hz, the figure used below.
  const Circuit circuit = buildCircuit(designOf("chebyshev_n4_bandpass.txt"), specOf({"--f0", "10000", "--clock", "1.04e6"}));
  EXPECT_FALSE(circuit.clockChosen);
  EXPECT_EQ(circuit.clockHz, 1.04e6);
  for (const CircuitSection& s : circuit.sections) {
    EXPECT_NEAR(s.fit.f0Hz, 10400 * std::sqrt(s.fit.r2 / s.fit.r4), 1e-6);
    EXPECT_LE(std::fabs(s.fit.f0Error), seriesBounds(Series::E96).f0);
  }
}

TEST(BuildCircuit, RefusesWhatCannotBeBuilt) {
  // The helper marks every design as band-pass, so the flag has to be cleared by hand.
  DesignResponse lowPass = cellsOf({{1, .7071068}});
  lowPass.bandpass = false;
  // All the words of a case must appear in its message. In "ratio beyond the range" the clock
  // gives fi = 1000 Hz and the cell at 20 gives 20000 Hz, hence (20000/1000)² = 400. In "no clock
  // near ratio·f0" the single cell at 1050 Hz wants a clock near 105000 Hz, 5 % above the nominal
  // 100000.
  const struct {
    const char* label;
    DesignResponse design;
    std::vector<std::string_view> options;
    std::vector<std::string> words;
  } cases[] = {
      {"low-pass only", lowPass, {"--f0", "1000"}, {"solo passabasso", "QBP <= 0"}},
      {"Q out of reach", cellsOf({{1, 10}, {1.01, 300}}), {"--f0", "1000"},
       {"la sezione 2 (fc = 1010 Hz, Q = 300)", "fuori portata", "da 5k a 1M", "Q = 196"}},
      {"clock too low", designOf("chebyshev_n4_bandpass.txt"), {"--f0", "10000", "--clock", "1e5"},
       {"con il clock di 100000 Hz", "la sezione 1", "R3", "vanno bene i clock da circa"}},
      {"ratio beyond the range", cellsOf({{1, 2}, {20, 2}}), {"--f0", "1000", "--clock", "100000"},
       {"la sezione 2 (fc = 20000 Hz", "R2/R4 = (f0/fi)² = 400", "vanno bene i clock da circa"}},
      {"no clock for both", cellsOf({{.5, 150}, {2, 150}}), {"--f0", "1000"},
       {"nessun clock va bene per tutte le sezioni", "sezione 1", "sezione 2"}},
      {"zeros too far from their poles", cellsOf({{.77, 2.9}, {1.29, 2.9}}, {.05, 19}), {"--f0", "1000"},
       {"nessun clock va bene", "per i suoi zeri a"}},
      {"no clock near ratio·f0", cellsOf({{1.05, 195}}), {"--f0", "1000"},
       {"nessun clock entro ±3 % di 100·f0 = 100000 Hz", "con i clock da circa 104600 a 105400 Hz", "--clock"}},
      {"a gain the range cannot set", designOf("chebyshev_n4_bandpass.txt"), {"--f0", "10000", "--guadagno", "1000"},
       {"per il guadagno di picco 1000", "R1 =", "fuori dal campo", "--guadagno"}},
      {"more zeros than poles", cellsOf({{1, 10}}, {1.1, .9}), {"--f0", "1000"}, {"più coppie di zeri che di poli"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      buildCircuit(c.design, specOf(c.options));
      // Reached only if nothing was thrown. It does not end the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const Refusal& error) {
      for (const std::string& word : c.words) EXPECT_NE(std::string(error.what()).find(word), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace manualetto
