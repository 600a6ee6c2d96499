// tolerance_test.cpp -- a circuit against its mask: the fast levels of its
// sections against its response, the Monte Carlo of its yield, the
// resistors chosen for the mask, the search for a design that meets it
// built, and their pages.
#include "manualetto/circuit/tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/section_shape.h"
#include "manualetto/circuit/yield_design.h"
#include "manualetto/dialogue/script_design.h"
#include "manualetto/pages/yield_page.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/requirements.h"

namespace manualetto {
namespace {

// Job a: 900 to 1100 Hz within .5 dB, 40 dB at 700 and 1400 Hz.
Mask jobMaskHz() {
  // Edges are in Hz here and the lower stop edge comes first; the mask grid test relies on that
  // order when it takes the last edge as the upper one.
  Mask mask;
  mask.band = std::pair{900.0, 1100.0};
  mask.rippleDb = .5;
  mask.stopEdges = {700.0, 1400.0};
  mask.attenuationDb = 40.0;
  return mask;
}

// The geometric mean of the band edges, sqrt(990000) = 994.987 Hz, so that 900 and 1100 Hz lie at
// equal ratios below and above it.
double jobCentre() { return std::sqrt(900.0 * 1100.0); }

// The same mask relative to the centre, for responses whose centre is at 1. The band edges become
// about .9045 and 1.1055.
Mask jobMask() { return normalisedMask(jobMaskHz(), jobCentre()); }

// Centre over bandwidth: 994.987 / (1100 - 900) = 4.975.
double jobQbp() { return jobCentre() / 200.0; }

// Both the ripple and the attenuation are set whatever the response; the Butterworth case passes 0
// for the attenuation. The design is dereferenced unchecked, so callers must pass values for which
// one exists.
DesignResponse manualDesign(Response response, int n, double ripple, double attenuation, double qbp) {
  PrototypeSetup setup;
  setup.response = response;
  setup.poles = n;
  setup.rippleDb = ripple;
  setup.attenuationDb = attenuation;
  return designResponse(*manualPathDesign(prototypeTable(setup), n, qbp));
}

DesignResponse chebyshevDesign(int n, double ripple, double qbp) {
  return designResponse(*chebyshevPathDesign(n, ripple, qbp));
}

// The clock is left unset, which lets searchForMask try several; KeepsAGivenClock shows the other
// case.
CircuitSetup jobSetup() {
  CircuitSetup setup;
  setup.centreHz = jobCentre();
  return setup;
}

// ---------------------------------------------------------------- the fast levels

// The levels of the sections' shapes differ from those of the circuit's
// response by one constant (the gains) at every point of the grid, notches
// and more sections than one product holds included.
TEST(CascadeLevels, FollowTheCircuitsResponseUpToItsGain) {
  // Stop bands out to 10^4: factors up to 10^16, sixteen sections a product.
  Mask wide = jobMask();
  wide.stopEdges = {.2, 10};
  const struct {
    const char* name;
    DesignResponse design;
    Mask mask;
  } cases[] = {
      {"ellittico 4", manualDesign(Response::Elliptic, 4, .25, 45, jobQbp()), jobMask()},
      {"butterworth 20", manualDesign(Response::Butterworth, 20, 1, 0, 3), wide},
  };
  // The twentieth-order design has twenty band-pass sections, more than the sixteen one product
  // holds, so it exercises the split into several products.
  for (const auto& c : cases) {
    const Circuit circuit = buildCircuit(c.design, jobSetup());
    const MaskGrid grid = maskGrid(c.mask, circuit.total);
    CascadeLevels cascade(grid.omega);
    const std::vector<SectionShape> shapes = circuitShapes(circuit);
    const std::vector<double>& levels = cascade.levelsDb(shapes);
    double lowest = INFINITY, highest = -INFINITY;
    for (std::size_t k = 0; k < grid.omega.size(); ++k) {
      const double exact = magnitudeDb(circuit.total, grid.omega[k]);
      // At an exact zero the level is minus infinity, and subtracting it would give infinity or
      // NaN. Points below -250 dB are left out too; the rest of a notch is still compared.
      if (!std::isfinite(exact) || exact < -250.0) continue;
      lowest = std::min(lowest, levels[k] - exact);
      highest = std::max(highest, levels[k] - exact);
    }
    // The spread of the differences is tested, not their size: if every point were off by the same
    // 6.02 dB the spread would be 0, while an error at a single frequency would widen it.
    EXPECT_LT(highest - lowest, 1e-7) << c.name;
  }
}

// A mask of stop edges alone is judged against the response's own peak, as
// it is with a band: the grid holds the region between the edges.
TEST(MaskGrid, AStopBandAloneIsNormalisedToTheResponsesPeak) {
  // The order matters below: the band is removed first, then the lower stop edge, and each verdict
  // is compared with that of the whole mask.
  const DesignResponse design = chebyshevDesign(4, .5, jobQbp());
  const MaskVerdict whole = checkMask(design.cascade.total, jobMask());
  Mask stops = jobMask();
  stops.band.reset();
  const MaskVerdict alone = checkMask(design.cascade.total, stops);
  EXPECT_FALSE(alone.passMarginDb);
  EXPECT_NEAR(*alone.stopMarginDb, *whole.stopMarginDb, .01);
  // The upper edge is the harder one: 1400 / 994.99 = 1.407 while 994.99 / 700 = 1.421, so 1400 Hz
  // is nearer the centre in ratio and is attenuated less. Keeping it alone must not lower the
  // margin, though the peak now lies outside the one edge given.
  stops.stopEdges = {stops.stopEdges.back()};
  EXPECT_GT(*checkMask(design.cascade.total, stops).stopMarginDb, *whole.stopMarginDb - .01);
}

// ---------------------------------------------------------------- the Monte Carlo

Circuit jobCircuit() { return searchForMask(manualDesign(Response::Elliptic, 3, .25, 40, jobQbp()), jobSetup(), jobMask()).circuit; }

// A default ToleranceSetup has no spread, so all 50 trials repeat the nominal circuit: either all
// meet the mask or none does, and every percentile equals the nominal margin. No part varies,
// hence no shares.
TEST(MonteCarlo, WithoutSpreadEveryCircuitIsTheNominalOne) {
  for (double ripple : {.5, .25}) {
    const Circuit circuit = buildCircuit(manualDesign(Response::Elliptic, 3, ripple, 40, jobQbp()), jobSetup());
    const MaskVerdict nominal = checkMask(circuit.total, jobMask());
    ToleranceSetup setup;
    setup.trials = 50;
    const YieldResult result = monteCarlo(circuit, jobMask(), setup);
    EXPECT_EQ(result.met, nominal.met ? 50 : 0) << ripple;
    EXPECT_NEAR(result.medianMarginDb, *worstMarginDb(nominal), 1e-6) << ripple;
    EXPECT_NEAR(result.fifthPercentileMarginDb, *worstMarginDb(nominal), 1e-6) << ripple;
    EXPECT_TRUE(result.parts.empty());
  }
}

// Equality is exact for one seed, since the draws are then the same. With fixed seeds the
// statistical comparisons below also give the same outcome at each run.
TEST(MonteCarlo, RepeatsForItsSeedAndFallsWithTheTolerance) {
  const Circuit circuit = jobCircuit();
  ToleranceSetup setup;
  setup.resistorPercent = .25;
  setup.trials = 2000;
  const YieldResult first = monteCarlo(circuit, jobMask(), setup);
  const YieldResult again = monteCarlo(circuit, jobMask(), setup);
  EXPECT_EQ(first.met, again.met);
  EXPECT_EQ(first.medianMarginDb, again.medianMarginDb);
  // The yield must lie between 5 and 95 % of the 2000 trials. Near 0 or 100 % the seed could
  // hardly change the count, and the standard error would shrink towards 0.
  ASSERT_GT(first.met, 100);
  ASSERT_LT(first.met, 1900);
  setup.seed = 2;
  const YieldResult other = monteCarlo(circuit, jobMask(), setup);
  EXPECT_NE(first.met, other.met);
  // The difference of two independent estimates has sqrt(2) times the standard error of one, and
  // five of those are allowed. At a yield of 50 % the error is 1.118 points and the bound about
  // 7.9.
  EXPECT_NEAR(first.percent, other.percent, 5 * std::sqrt(2.0) * first.standardErrorPercent);
  // The binomial standard error in percentage points, with the yield turned back into a fraction.
  EXPECT_NEAR(first.standardErrorPercent, 100 * std::sqrt(first.percent / 100 * (1 - first.percent / 100) / 2000), 1e-12);
  EXPECT_LE(first.fifthPercentileMarginDb, first.medianMarginDb);
  // The same draws at each tolerance: the yield falls from the tightest to
  // the loosest, and the asked tolerance takes its place among them.
  setup.seed = defaultSeed;
  // .3 is not a standard tolerance, so it adds a row to the seven standard ones. After .05, .1 and
  // .25 it stands at index 3.
  setup.resistorPercent = .3;
  const std::vector<YieldRow> rows = yieldTable(circuit, jobMask(), setup);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3].tolerancePercent, .3);
  // One point of slack, 20 circuits of 2000: even with the same draws, a wider spread can bring a
  // single circuit back inside the mask.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i].percent, rows[i - 1].percent + 1.0) << i;
  EXPECT_GT(rows.front().percent, 95.0);
  EXPECT_LT(rows.back().percent, 5.0);
  // The loosest standard tolerance that reaches 95 %, the asked one aside.
  const auto loosest = loosestTolerance(rows, 95.0);
  ASSERT_TRUE(loosest);
  // Every standard tolerance up to the one returned must reach the target, not just that one. The
  // row at .3 is skipped because the choice is made among standard values.
  for (const YieldRow& row : rows) {
    if (row.tolerancePercent <= *loosest && row.tolerancePercent != .3) {
      EXPECT_GE(row.percent, 95.0);
    }
  }
  // No yield can exceed 100 %, so this target exercises the empty result.
  EXPECT_FALSE(loosestTolerance(rows, 100.1));
}

// The shares of the parts: of every part drawn, and only those; a section's
// f0 is felt in proportion to its Q, so the chip's spread of f0 weighs most
// in a section of the highest Q.
TEST(MonteCarlo, SharesGoToThePartsThatMoveTheMargin) {
  const DesignResponse design = chebyshevDesign(4, .125, jobQbp());
  const Circuit circuit = searchForMask(design, jobSetup(), jobMask()).circuit;
  ToleranceSetup setup;
  // Only f0 varies, so each section contributes exactly one part.
  setup.f0Percent = .2;
  setup.trials = 3000;
  const YieldResult chip = monteCarlo(circuit, jobMask(), setup);
  ASSERT_EQ(chip.parts.size(), circuit.sections.size());
  double total = 0;
  for (const PartShare& part : chip.parts) {
    EXPECT_EQ(part.part, "f0");
    total += part.sharePercent;
  }
  EXPECT_NEAR(total, 100.0, 1e-9);
  double highest = 0;
  for (const CircuitSection& s : circuit.sections) highest = std::max(highest, s.q);
  // Parts are sorted by falling share and their section numbers start at 1. Comparing Q instead of
  // section numbers accepts any section that ties for the highest.
  EXPECT_EQ(circuit.sections[static_cast<std::size_t>(chip.parts.front().section - 1)].q, highest);
  // Starting afresh clears the spread of f0, which would otherwise add its own parts to the
  // resistors.
  setup = ToleranceSetup{};
  setup.resistorPercent = .1;
  setup.trials = 1000;
  const YieldResult resistors = monteCarlo(circuit, jobMask(), setup);
  // Three resistors for each section: R2, R3 and R4 set f0 and Q. R1 sets the gain, which a margin
  // taken from the response's own peak does not feel, and a Chebyshev design has no notch
  // resistors.
  EXPECT_EQ(resistors.parts.size(), 3 * circuit.sections.size());
  for (const PartShare& part : resistors.parts) EXPECT_TRUE(part.part == "R2" || part.part == "R3" || part.part == "R4");
}

// ---------------------------------------------------------------- the resistors chosen for the mask

TEST(MaskSearch, DoesNoWorseThanTheNearestValuesAndSaysWhatItBuilt) {
  const struct {
    const char* name;
    DesignResponse design;
  } cases[] = {
      {"chebisheff 4", chebyshevDesign(4, .5, jobQbp())},
      {"ellittico 3", manualDesign(Response::Elliptic, 3, .25, 40, jobQbp())},
  };
  for (const auto& c : cases) {
    const MaskSearch search = searchForMask(c.design, jobSetup(), jobMask());
    const MaskVerdict nearest = checkMask(buildCircuit(c.design, jobSetup()).total, jobMask());
    // Exact equality holds because both margins come from the same nearest-value circuit; the next
    // checks tie the margin reported afterwards to the circuit actually returned.
    EXPECT_EQ(*worstMarginDb(search.before), *worstMarginDb(nearest)) << c.name;
    EXPECT_GE(*worstMarginDb(search.after), *worstMarginDb(search.before)) << c.name;
    EXPECT_EQ(*worstMarginDb(search.after), *worstMarginDb(checkMask(search.circuit.total, jobMask()))) << c.name;
    EXPECT_GT(search.clocks, 1) << c.name;
    // What the page says each section gives comes from its resistors.
    const double fi = search.circuit.clockHz / search.circuit.ratio;
    // fi is the clock divided by the ratio. With 99000 Hz and a ratio of 100, fi is 990 Hz, and
    // R2/R4 = 1.0203 gives f0 = 1000 Hz. The tolerances are relative, so they hold at any
    // frequency.
    for (const CircuitSection& s : search.circuit.sections) {
      EXPECT_NEAR(s.fit.f0Hz, fi * std::sqrt(s.fit.r2 / s.fit.r4), 1e-9 * s.fit.f0Hz) << c.name;
      EXPECT_NEAR(s.fit.q, std::sqrt(s.fit.r2 / s.fit.r4) * s.fit.r3 / s.fit.r2, 1e-9 * s.fit.q) << c.name;
      // Errors are signed fractions of the designed value: 1010 Hz built for 1000 Hz gives .01.
      EXPECT_NEAR(s.fit.f0Error, s.fit.f0Hz / s.fcHz - 1.0, 1e-12) << c.name;
      EXPECT_NEAR(s.fit.qError, s.fit.q / s.q - 1.0, 1e-12) << c.name;
      EXPECT_NEAR(s.peakDb, 0.0, .15) << c.name;  // G = 1, within the rounding of R1 in E96
      // Only sections with a finite zero carry a notch; the Chebyshev case skips this check.
      if (s.notch) {
        EXPECT_NEAR(s.notch->fnHz, fi * std::sqrt(s.notch->rh / s.notch->rl), 1e-9 * s.notch->fnHz);
      }
    }
  }
  // Job a's Chebyshev: the nearest values miss its ripple, the search does better.
  const MaskSearch chebyshev = searchForMask(chebyshevDesign(4, .5, jobQbp()), jobSetup(), jobMask());
  // A negative margin means that the mask is missed, here by more than .03 dB. The search has to
  // gain at least .01 dB, without necessarily meeting the mask.
  EXPECT_LT(*worstMarginDb(chebyshev.before), -.03);
  EXPECT_TRUE(chebyshev.circuit.chosenForMask);
  EXPECT_GT(*worstMarginDb(chebyshev.after), *worstMarginDb(chebyshev.before) + .01);
}

TEST(MaskSearch, KeepsAGivenClock) {
  CircuitSetup setup = jobSetup();
  setup.clockHz = 99000.0;
  const MaskSearch search = searchForMask(chebyshevDesign(4, .5, jobQbp()), setup, jobMask());
  EXPECT_EQ(search.clocks, 1);
  EXPECT_EQ(search.circuit.clockHz, 99000.0);
  EXPECT_FALSE(search.circuit.clockChosen);
}

TEST(BuildCircuitOf, TheNearestFitsGiveTheNearestValuesCircuit) {
  const DesignResponse design = manualDesign(Response::Elliptic, 4, .5, 40, 10);
  CircuitSetup setup;
  setup.centreHz = 10000;
  const Circuit nearest = buildCircuit(design, setup);
  std::vector<SectionChoice> choices;
  // Choices are matched to sections by position, so they are collected in the circuit's order. The
  // clock is passed on as well, since the same resistors give another f0 at another clock.
  for (const CircuitSection& s : nearest.sections) choices.push_back({s.fit, s.notch});
  const Circuit again = buildCircuitOf(design, setup, nearest.clockHz, choices);
  ASSERT_EQ(again.sections.size(), nearest.sections.size());
  for (std::size_t k = 0; k < again.sections.size(); ++k) {
    const CircuitSection& a = again.sections[k];
    const CircuitSection& b = nearest.sections[k];
    EXPECT_DOUBLE_EQ(a.fit.f0Hz, b.fit.f0Hz);
    EXPECT_DOUBLE_EQ(a.fit.q, b.fit.q);
    EXPECT_EQ(a.notch.has_value(), b.notch.has_value());
    EXPECT_NEAR(a.peakDb, b.peakDb, .15);
  }
}

// ---------------------------------------------------------------- the design for yield

YieldDesignSetup jobYieldSetup(double tolerance, int trials) {
  // The mask goes in as Hz, not normalised. The response is left unset, so the search is not
  // confined to one kind.
  YieldDesignSetup setup;
  setup.maskHz = jobMaskHz();
  setup.tolerance.resistorPercent = tolerance;
  setup.tolerance.trials = trials;
  return setup;
}

TEST(DesignForYield, RecommendsTheFewestSectionsThatReachTheYield) {
  const YieldDesign design = designForYield(jobYieldSetup(.1, 2000));
  ASSERT_TRUE(design.recommended);
  const YieldCandidate& best = design.tried[*design.recommended];
  EXPECT_TRUE(best.reached);
  EXPECT_TRUE(best.nominal.met);
  EXPECT_TRUE(best.ideal.met);
  EXPECT_FALSE(best.script.empty());
  // Refused candidates are left out. Among those that reach the yield, fewer sections win first
  // and the higher yield decides between equals.
  for (const YieldCandidate& c : design.tried) {
    if (c.refusal.empty() && c.reached) {
      EXPECT_GE(c.circuit.sections.size(), best.circuit.sections.size());
      if (c.circuit.sections.size() == best.circuit.sections.size()) {
        EXPECT_LE(c.yield.percent, best.yield.percent);
      }
    }
    EXPECT_LE(c.n, best.n);  // nothing is tried beyond the n that reached
    EXPECT_LE(c.designRippleDb, .5);
  }
  // The candidates of one response only.
  YieldDesignSetup chebyshev = jobYieldSetup(.1, 500);
  chebyshev.response = Response::Chebyshev;
  const YieldDesign only = designForYield(chebyshev);
  ASSERT_FALSE(only.tried.empty());
  for (const YieldCandidate& c : only.tried) EXPECT_EQ(c.response, Response::Chebyshev);
  // Four is the lowest Chebyshev order that fits: with .5 dB of ripple, n = 3 gives about 34.7 dB
  // at 1400 Hz, short of 40, and n = 4 about 51.4 dB.
  EXPECT_EQ(only.tried.front().n, 4);
}

TEST(DesignForYield, SaysWhichCameClosestAndWhatTolerance) {
  // Resistors of 5 % are far too loose for this mask, which forces the failing outcome: no
  // recommendation, but a closest candidate and the tolerance it would need.
  const YieldDesign design = designForYield(jobYieldSetup(5, 300));
  EXPECT_FALSE(design.recommended);
  ASSERT_TRUE(design.closest);
  const YieldCandidate& closest = design.tried[*design.closest];
  for (const YieldCandidate& c : design.tried) EXPECT_LE(c.yield.percent, closest.yield.percent);
  // One row for each standard tolerance. The asked 5 % is itself standard, so there is no extra
  // row as there was for .3.
  EXPECT_EQ(design.closestTolerances.size(), std::size(standardTolerances));
  ASSERT_TRUE(design.toleranceNeeded);
  EXPECT_LT(*design.toleranceNeeded, 5.0);
  const std::string text = yieldFailureText(design, jobYieldSetup(5, 300));
  EXPECT_NE(text.find("Nessun candidato raggiunge il 95 % di resa"), std::string::npos) << text;
}

// ---------------------------------------------------------------- the pages

std::size_t widestLine(const std::string& text) {
  // Counts characters, not bytes: UTF-8 continuation bytes, 10xxxxxx, are skipped, so "±" with its
  // two bytes takes one column.
  std::size_t widest = 0, columns = 0;
  for (unsigned char byte : text) {
    if (byte == '\n') {
      widest = std::max(widest, columns);
      columns = 0;
    } else if ((byte & 0xC0) != 0x80) {
      ++columns;
    }
  }
  // The last line may have no newline, so its count is still pending here.
  return std::max(widest, columns);
}

TEST(YieldPage, TheLinesOfTheYield) {
  YieldResult result;
  result.trials = 10000;
  result.met = 9731;
  result.percent = 97.31;
  result.standardErrorPercent = .1618;
  result.medianMarginDb = .081;
  result.fifthPercentileMarginDb = .012;
  // Odd sections get R2 and even ones f0, with shares falling from 19 to 13. The fifth part must
  // therefore appear and the sixth must not.
  for (int k = 1; k <= 7; ++k) result.parts.push_back({k, k % 2 ? "R2" : "f0", 20.0 - k});
  ToleranceSetup setup;
  setup.resistorPercent = .1;
  setup.f0Percent = .2;
  const std::string text = yieldLines(result, setup);
  EXPECT_NE(text.find("Resa: 97.31 % dei 10000 circuiti rispetta la maschera (±0.16 punti, seme 1)."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("mediana 0.08 dB, 5° percentile 0.01 dB"), std::string::npos) << text;
  EXPECT_NE(text.find("  R2 della sezione 5"), std::string::npos) << text;
  EXPECT_NE(text.find("  f0 del chip nella sezione 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("sezione 6"), std::string::npos) << text;  // five parts
  EXPECT_LE(widestLine(text), 80u) << text;

  // Each row is tolerance, trials and yield. At .1 the yield of 96 still reaches 95, at .25 it is
  // 80, so .1 is the answer.
  const std::vector<YieldRow> rows = {{.05, 100, 99}, {.1, 100, 96}, {.25, 100, 80}, {.5, 100, 10}};
  EXPECT_EQ(yieldTableText(rows),
            "tolleranza\tprove\tresa\n0.05\t100\t99\n0.1\t100\t96\n0.25\t100\t80\n0.5\t100\t10\n"
            "# La tolleranza più larga fra 0.05, 0.1, 0.25, 0.5, 1, 2 e 5 % con una resa di almeno il 95 %: 0.1 %.\n");
  EXPECT_NE(loosestLine({{.05, 100, 90}}).find("Nessuna delle tolleranze"), std::string::npos);
}

TEST(YieldPage, TheSearchForYield) {
  const YieldDesignSetup setup = jobYieldSetup(.1, 500);
  const YieldDesign design = designForYield(setup);
  ASSERT_TRUE(design.recommended);
  const YieldCandidate& best = design.tried[*design.recommended];
  const std::string page = yieldDesignPage(design, setup);
  EXPECT_NE(page.find("Raccomandato (*)"), std::string::npos) << page;
  // Seventeen significant digits, enough for a double to be read back unchanged, so the script
  // works with the very centre used by the search.
  EXPECT_NE(page.find("--f0 994.98743710661995"), std::string::npos) << page;
  EXPECT_LE(widestLine(page), 80u) << page;
  const std::string table = yieldDesignTable(design);
  const std::string header = "risposta\tn\tripple_progetto\tattenuazione_progetto\tsezioni\tmargine_bp\tmargine_ba\tresa\n";
  ASSERT_EQ(table.substr(0, header.size()), header);
  // The recommended candidate heads the table, wherever it stands in the list of those tried.
  const std::string first = std::string(responseWord(best.response)) + "\t" + std::to_string(best.n) + "\t";
  EXPECT_EQ(table.substr(header.size(), first.size()), first);
  // One line for each candidate tried, refused ones included, plus the header.
  EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')), design.tried.size() + 1);
  const std::string choices = requirementsText(designChoices(design, setup));
  const std::string lead = "risposta = " + std::string(responseWord(best.response)) + "\nn = " + std::to_string(best.n) + "\n";
  EXPECT_NE(choices.find(lead), std::string::npos) << choices;
  // The design ripple depends on the candidate chosen, so only its key is checked; the other
  // values are fixed by the setup and its defaults.
  for (const char* key : {"ripple_progetto = ", "serie = E96\n", "rapporto = 100\n", "tolleranza = 0.1\n", "seme = 1\n"}) {
    EXPECT_NE(choices.find(key), std::string::npos) << key << choices;
  }
}

}  // namespace
}  // namespace manualetto
