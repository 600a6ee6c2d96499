// circuit.h -- a band-pass design built as a cascade of switched-capacitor
// sections (switched_capacitor.h): which zero pair goes with which pole
// pair, the order of the sections, the clock common to them all, the
// resistors of each, and the gains that spread the signal evenly.
//
// The rules:
//   - each zero pair on the jω axis goes with a pole pair near it in
//     frequency and makes a notch section (pairZeros);
//   - the sections run in increasing Q (cascadeOrder): the sharpest ones
//     come last, where the earlier sections have already taken away what
//     lies outside the band, so that a strong signal out of band does not
//     overload them at their input;
//   - the clock is the one given, or chosen among those within ±3 % of
//     ratio·f0 (on a grid of 0.01 %, each rounded to five figures) as the
//     one at which the fewest sections miss the bounds of the series and
//     the worst section deviates least (chooseClock). A clock near
//     ratio·f0 also keeps the three outputs of a section at about one
//     level around its centre, |HP| = |BP|·f/f_i and |LP| = |BP|·f_i/f;
//   - every section's output, and in a notch section also the chip's BP
//     output, peaks over frequency at the same gain G from the filter's
//     input, the peak gain of the whole filter: no section overloads
//     before the output does. R1 (and Rg) are chosen in cascade order,
//     each from the values the sections before it actually have, so that
//     the rounding of one is not carried into the next; the section is
//     fitted again with its R1 in view (FitBounds::gainPerOhm), so that the
//     level of R2 it takes gives an R1 that rounds well, and then placed
//     at the decade that keeps its resistors nearest the middle of the
//     range.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manualetto/response/design_response.h"
#include "manualetto/response/response.h"
#include "manualetto/circuit/switched_capacitor.h"

namespace manualetto {

// The half-width of the window the clock is chosen in, relative.
inline constexpr double clockWindow = .03;

// One section of the cascade.
struct CircuitSection {
  double fcHz = 0, q = 0;          // the pole cell it builds, fc in Hz
  std::optional<double> fzHz;      // its zero pair, for a notch section
  SectionFit fit;                  // R2, R3, R4 and what they give
  double r1 = 0;
  std::optional<NotchFit> notch;   // Rh, Rl
  double rg = 0;                   // with a notch
  double h0bp = 0;                 // −R3/R1, the chip's BP gain at its f0
  // From the section's input to its output (BP, or the notch op-amp), at
  // frequencies normalised to the design's centre.
  Roots output;
  double peakDb = 0;               // of the gain from the filter's input to this output
};

struct Circuit {
  std::string title;
  double centreHz = 0;
  double clockHz = 0;
  int ratio = 100;
  bool clockChosen = false;        // chosen here, not given with --clock
  bool chosenForMask = false;      // resistors (and clock) chosen for a mask (mask_search.h)
  Series series = Series::E96;
  double gain = 1;                 // G
  Range passEdges{0.0, 1.0};  // normalised
  std::vector<CircuitSection> sections;   // in cascade order
  Roots total;                     // the whole filter, normalised
};

// pairZeros: for each pole cell (by its frequency), the index of the zero
// cell it goes with, or -1: the one-to-one pairing that keeps the order of
// the frequencies and makes the sum of |ln(fz/fc)| least (which, with as
// many zeros as poles, pairs them in the order of their frequencies). Needs
// zeros.size() <= poles.size().
// Example: pairZeros({.95, 1.05, 1.0}, {1.2}) == {-1, 0, -1}.
std::vector<int> pairZeros(const std::vector<double>& poles, const std::vector<double>& zeros);

// A section to build: a pole cell and its zero pair, in Hz.
struct SectionPlan {
  double fcHz = 0, q = 0;
  std::optional<double> fzHz;
};

// cascadeOrder: the sections of a band-pass design at the centre
// `centreHz`, paired (pairZeros) and sorted by increasing Q, and by fc
// where two Q are equal.
// Example: for the cells (1.05, 71.8), (1.02, 29.7) at 1000 Hz the order
// is (1020 Hz, 29.7), (1050 Hz, 71.8).
std::vector<SectionPlan> cascadeOrder(const DesignResponse& design, double centreHz);

// The chip frequencies f_i that every section allows (clockReach, and
// the ratio limit for its zeros), or `from > to` when there is none;
// `lowest` and `highest` are the sections that bound it, from 0, and
// whether their zeros do.
struct ClockSpan {
  double from = 0, to = 0;
  int lowest = 0, highest = 0;
  bool lowestByZeros = false, highestByZeros = false;
};

// chipFrequencySpan: the span of f_i for the sections.
// Example: for one section (1000 Hz, Q 100) with E96 from 5k to 1M
// (ratio limit 1M/5.11k = 195.7, reach 1.957), the span is 511 Hz to
// 1957 Hz.
ClockSpan chipFrequencySpan(const PairTable& table, const std::vector<SectionPlan>& sections);

// How well the sections fit at one f_i: how many of them miss the bounds
// of the series (FitBounds), and the largest deviation.
struct FitScore {
  int outside = 0;
  double worst = 0;
};

// fitScore: the score of the sections fitted at f_i, or nullopt when one
// of them, or its notch, cannot be built there.
// Example: fitScore(table, seriesBounds(Series::E96), {{1000, 10, {}}},
// 1000) has outside == 0 and worst below .03.
std::optional<FitScore> fitScore(const PairTable& table, const FitBounds& bounds,
                                 const std::vector<SectionPlan>& sections, double fiHz);

// chooseClock: the clock, among those within ±clockWindow of `nominal`
// (steps of 0.01 % of it, each rounded to five figures), at which the
// fewest sections miss their bounds and, of those, the worst deviation is
// least; of equal ones the nearest to nominal. nullopt when none builds
// every section.
// Example: for one section at 1000 Hz with ratio 100, the clock chosen
// lies between 97000 and 103000 Hz.
std::optional<double> chooseClock(const PairTable& table, const FitBounds& bounds,
                                  const std::vector<SectionPlan>& sections, double nominal, int ratio);

// What a circuit is built with: the design's centre in Hz, the clock (or
// none, to choose it near ratio·f0), the chip's ratio, the series and the
// peak gain G of the whole filter.
struct CircuitSetup {
  double centreHz = 0;
  std::optional<double> clockHz;
  int ratio = 100;
  Series series = Series::E96;
  double gain = 1;
};

// buildCircuit: the circuit of a band-pass design for `setup`. A Refusal (Italian)
// for a low-pass design (QBP <= 0), a section whose Q no clock can build
// with the range, a clock (given or near ratio·f0) at which some section
// needs a ratio or an R3 out of range (naming the section and the clocks
// that would do), and an R1 or Rg the range cannot give.
// Example: the design "s 4 1 10" at --f0 10000 gives four sections on two
// chips, every f0 within .5 % and every Q within 1.5 % with E96.
Circuit buildCircuit(const DesignResponse& design, const CircuitSetup& setup);

// The resistors that set a section's shape, chosen elsewhere: R2, R3, R4
// (at any decade) and, for a notch section, Rh and Rl.
struct SectionChoice {
  SectionFit fit;
  std::optional<NotchFit> notch;
};

// buildCircuitOf: the circuit of the design at the clock `clockHz` with
// the shapes of `choices` (one per section, in cascadeOrder's order): each
// section's resistors placed at the decade nearest the middle of the
// range with its R1 (and Rg) nearest the target that makes its output
// peak at G after the sections before it, as buildCircuit places them,
// without fitting the section again. A Refusal when an R1 or an Rg falls
// out of range.
// Example: buildCircuitOf(design, setup, c.clockHz, the fits of c) for a
// circuit c = buildCircuit(design, setup) has the f0 and Q of c.
Circuit buildCircuitOf(const DesignResponse& design, const CircuitSetup& setup, double clockHz,
                       const std::vector<SectionChoice>& choices);

}  // namespace manualetto
