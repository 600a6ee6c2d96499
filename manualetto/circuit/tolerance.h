// tolerance.h -- the yield of a circuit under the tolerance of its parts:
// a Monte Carlo of circuits drawn around the nominal one, each judged
// against the mask (mask.h, judgeLevels) on the grid of the nominal
// circuit's response, maskGrid(mask, circuit.total).
//
// Each circuit of the analysis:
//   - every resistor is its nominal value times 1 + t·u, t = T/100, with u
//     uniform in [−1, 1), each drawn on its own;
//   - every section's f0 and Q are then scaled by 1 + p·u, each with an
//     own u, for the chip's own spread (p = P/100 of --dispersione-f0 and
//     --dispersione-q); the zeros of a notch follow their resistors only;
//   - the clock is exact.
// The draws come from a xoshiro256** generator seeded from the seed, in a
// fixed order (circuit by circuit, section by section: R2, R3, R4, Rh, Rl,
// f0, Q), so that a run repeats exactly, and the same seed at another
// tolerance draws the same u (which makes the yields of a table of
// tolerances comparable). R1 and Rg set a section's gain only: they do
// not move the normalised response, and so not its margins.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "manualetto/circuit/circuit.h"
#include "manualetto/response/mask.h"

namespace manualetto {

inline constexpr int defaultTrials = 10000;
inline constexpr std::uint64_t defaultSeed = 1;

struct ToleranceSetup {
  double resistorPercent = 0;          // ±T %
  double f0Percent = 0, qPercent = 0;  // ±P % of the chip's spread
  int trials = defaultTrials;
  std::uint64_t seed = defaultSeed;
};

// hasSpread: whether anything is drawn at all.
// Example: hasSpread(ToleranceSetup{}) == false.
bool hasSpread(const ToleranceSetup& setup);

// worstMarginDb: the smaller of the verdict's margins (the one it has), or
// nullopt without either.
// Example: a verdict of .3 dB in the pass band and -1 dB in the stop band
// has a worst margin of -1 dB.
std::optional<double> worstMarginDb(const MaskVerdict& verdict);

// A part whose tolerance moves the worst margin, and how much of it.
struct PartShare {
  int section = 0;   // from 1, in cascade order
  std::string part;  // "R2", "R3", "R4", "Rh", "Rl", or the chip's "f0" and "Q"
  double sharePercent = 0;
};

struct YieldResult {
  int trials = 0, met = 0;
  double percent = 0;               // 100·met/trials
  double standardErrorPercent = 0;  // √(p·(1 − p)/N), in percentage points
  double medianMarginDb = 0;        // of the worst margins
  double fifthPercentileMarginDb = 0;  // 95 % of the circuits have at least this
  // Every part that is drawn, by decreasing share: the part's share of
  // the variance of the worst margin that a straight line in its own
  // relative error explains, cov(u, m)²/var(u), normalised to 100 %. The
  // errors are independent, so each is estimated on its own.
  std::vector<PartShare> parts;
};

// monteCarlo: the yield of `circuit` against `mask` (normalised to the
// circuit's centre) under `setup`; the worst margins of the circuits judged,
// their median and 5th percentile (nearest rank), and the parts that move
// them. A setup without spread judges the nominal circuit `trials` times.
// Example: a circuit whose every margin is above 1 dB has a yield of 100 %
// at ±0.01 %.
YieldResult monteCarlo(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup);

// The spread of the circuits of the analysis at some frequencies: at each,
// the 5th and the 95th percentile (nearest rank) of their levels in dB,
// each circuit normalised as judgeLevels normalises it, to its maximum on
// the mask's grid.
struct LevelSpread {
  std::vector<double> omega, low, high;
};

// levelSpread: the spread of the first `trials` circuits of monteCarlo
// (the same seed draws the same circuits) at the frequencies `omega`.
// Example: without spread, low and high are the nominal circuit's levels.
LevelSpread levelSpread(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup,
                        const std::vector<double>& omega, int trials);

// The tolerances of the table of yields, in %.
inline constexpr double standardTolerances[] = {0.05, 0.1, 0.25, 0.5, 1, 2, 5};

struct YieldRow {
  double tolerancePercent = 0;
  int trials = 0;
  double percent = 0;
};

// yieldTable: the yield at each standard tolerance and at the setup's own
// when it is not one of them (when it is above 0), ascending, each with
// the setup's chip spread, trials and seed.
// Example: for setup.resistorPercent .3 the table has 8 rows, the fourth
// at .3 %.
std::vector<YieldRow> yieldTable(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup);

// loosestTolerance: the largest standard tolerance of the rows whose yield
// reaches `targetPercent`, or nullopt when none does.
// Example: rows at .05, .1 and .25 % of 99, 96 and 80 % give .1 for 95.
std::optional<double> loosestTolerance(const std::vector<YieldRow>& rows, double targetPercent);

}  // namespace manualetto
