// switched_capacitor.h -- the resistors of one section of a universal
// switched-capacitor state-variable chip, in the mode where four external
// resistors set its centre and Q against the clock. With f_i = fCLK/ratio:
//
//   f0 = f_i·√(R2/R4)      Q = √(R2/R4)·R3/R2
//   H0BP = −R3/R1 (at f0)  H0LP = −R4/R1 (DC)  H0HP = −R2/R1
//
// and a pair of zeros on the jω axis, the notch variant, takes an external
// op-amp that sums HP through Rh and LP through Rl into Rg:
//
//   fn = f_i·√(Rh/Rl)      notch = −(Rg/Rh)·HP − (Rg/Rl)·LP
//
// The searches look at every pair of the series in range, not at each value
// rounded on its own: the ratio of two rounded values can miss its target
// by a whole step, and the pairs whose rounding errors cancel do much
// better.
#pragma once
#include <optional>
#include <vector>

#include "manualetto/circuit/preferred_values.h"

namespace manualetto {

// Every ordered pair of a range's values, sorted by their ratio, for the
// searches of one series.
class PairTable {
 public:
  struct Pair {
    double ratio;  // upper / lower
    double upper;  // R2 (or Rh)
    double lower;  // R4 (or Rl)
  };

  // The pairs of the values of `range`, both from it.
  // Example: PairTable(ValueRange(Series::E12, 5e3, 1e6)) holds 28² pairs.
  explicit PairTable(ValueRange range);

  // range: the values the pairs are made of.
  // Example: PairTable(ValueRange(Series::E12, 5e3, 1e6)).range().values().size() == 28.
  const ValueRange& range() const { return values; }

  // pairs: every pair, by increasing ratio, and by R2 where two are equal.
  // Example: for E12 from 5k to 1M, pairs().front() is 5.6k over 1M.
  const std::vector<Pair>& pairs() const { return sorted; }

  // ratioLimit: the largest ratio of two values of the range (the smallest
  // is its inverse).
  // Example: for E24 from 5k to 1M, ratioLimit() == 1e6 / 5100.
  double ratioLimit() const;

 private:
  ValueRange values;
  std::vector<Pair> sorted;
};

// f0Weight: how much an f0 error weighs against a Q error of the same
// size in a section's deviation: 2·Q, the sensitivity of the response at
// the centre to its f0 (that to its Q is at most 1), but never less than
// 4, so that f0, which places the section among the others, is not given
// away for Q where Q is low.
// Example: f0Weight(.7) == 4; f0Weight(30) == 60.
double f0Weight(double q);

// What a fit must, or should, stay within, from the step s = 10^(1/N) − 1
// of an evenly spaced series: what rounding each value on its own would
// give. A pair whose f0 error exceeds s/4 (half a step of the ratio under
// the root) is no fit at all: its ratio belongs to another step of the
// series. A fit whose Q, or whose gain resistor, misses by more than s/2
// is taken only when no fit does better.
struct FitBounds {
  double f0 = 0, q = 0, gain = 0;  // relative
  // R1 (or Rg) is the series value nearest gainPerOhm times R2 (or Rh),
  // and must lie in the range; 0 while the gain is not being set.
  double gainPerOhm = 0;
};

// seriesBounds: the bounds of a series, gainPerOhm 0.
// Example: seriesBounds(Series::E96) has f0 ≈ .0061, q and gain ≈ .0121.
FitBounds seriesBounds(Series series);

// The resistors of one pole section and what they give.
struct SectionFit {
  double r2 = 0, r3 = 0, r4 = 0;
  double f0Hz = 0, q = 0;          // obtained, from the equations above
  double f0Error = 0, qError = 0;  // relative: obtained / asked − 1
  // f0Weight(Q)·|f0Error| + |qError|: to first order, a bound of the
  // relative error of the section's response over its band.
  double deviation = 0;
  // With FitBounds::gainPerOhm, R1 and its rounding: R1 / (gainPerOhm·R2) − 1.
  double r1 = 0, r1Error = 0;
  bool withinBounds = false;       // Q (and the gain) within the bounds
};

// fitSection: the (R2, R4, R3) of a pole section of centre f0Hz and quality
// q at the chip frequency fiHz. The steps:
//   1. R2/R4 must be (f0/f_i)²: the pairs are walked outwards from that
//      ratio, on both sides, as far as the f0 bound, for as long as their
//      f0 error alone, weighed, could still beat the best deviation found,
//      or no fit within the bounds has been found;
//   2. for each pair, R3 is the series value nearest to Q·√(R2·R4), which
//      makes Q best for that pair (Q = R3/√(R2·R4)); it must lie in the
//      range, and so must R1 when the gain is being set;
//   3. of the fits within the bounds the one of least deviation wins, or
//      if there is none the one of least deviation (the first found of
//      equal ones).
// nullopt when no pair within the f0 bound has its R3 (and R1) in range (a
// Q the range cannot build at this f_i), or the ratio lies beyond the
// range's.
// Example: with E96, fitSection(table, 1e4, 10, 1e4, seriesBounds(E96))
// has R2/R4 within .1 % of 1 and R3/√(R2·R4) within 1.2 % of 10.
std::optional<SectionFit> fitSection(const PairTable& table, double f0Hz, double q, double fiHz,
                                     const FitBounds& bounds);

// The two resistors of a notch's frequency and what they give.
struct NotchFit {
  double rh = 0, rl = 0;
  double fnHz = 0;      // obtained
  double fnError = 0;   // relative
  double rg = 0, rgError = 0;  // with FitBounds::gainPerOhm, as R1 in SectionFit
  bool withinBounds = false;  // Rg within its bound
};

// fitNotch: the pair (Rh, Rl) whose ratio comes nearest (in its
// logarithm) to (fn/f_i)², among those that keep Rg (when the gain is being
// set) in range: the pairs walked outwards from that ratio, nearest first,
// as far as the f0 bound (for fn); the first one whose Rg is within the
// gain bound, or else the nearest. nullopt when the ratio lies beyond the
// range's or no pair within the f0 bound keeps Rg in range.
// Example: with E96, fitNotch(table, 2e4, 1e4, seriesBounds(E96)) gives
// Rh/Rl within 0.2 % of 4.
std::optional<NotchFit> fitNotch(const PairTable& table, double fnHz, double fiHz, const FitBounds& bounds);

// clockReach: how far from a section's own centre f_i may lie, as the
// largest m with f_i in [f0/m, f0·m], for the resistors to stay in range:
// R2/R4 = (f0/f_i)² within the range's ratio limit L, and R3 = Q·√(R2·R4),
// whose least value is Q·Rmin·max(x, 1/x), x = f0/f_i (and whose largest
// is Q·Rmax/max(x, 1/x)). So m = min(√L, L/Q, L·Q). Below 1 no clock
// builds the section. The figure ignores the gaps of the series, so a
// clock at the very edge of the reach may still fail the search.
// Example: with L = 200, clockReach(table, 100) == 2 and
// clockReach(table, 1) == √200.
double clockReach(const PairTable& table, double q);

}  // namespace manualetto
