// tolerance.cpp -- the Monte Carlo of a circuit's yield.
#include "manualetto/circuit/tolerance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "manualetto/circuit/section_shape.h"

namespace manualetto {

namespace {

// xoshiro256**, seeded through splitmix64.
class Generator {
 public:
  // Each splitmix call advances the local seed through its reference, so the four state words
  // differ, and the same seed repeats the whole sequence of draws.
  explicit Generator(std::uint64_t seed) {
    for (std::uint64_t& word : state) word = splitmix(seed);
  }

  // uniform: a value uniform in [−1, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0; }

 private:
  static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // k must lie in 1 to 63: with 0 the right shift would be by 64, which is undefined. The calls
  // here use 7 and 45.
  static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t next() {
    const std::uint64_t result = rotate(state[1] * 5, 7) * 9;
    // Both result and t must come from state[1] before the exclusive-ors below change it.
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotate(state[3], 45);
    return result;
  }

  std::uint64_t state[4];
};

// The margins of the statistics stay finite: a notch right on a grid
// point gives an infinite stop margin.
constexpr double marginLimitDb = 1000.0;

// The sums from which each part's share of the worst margin's variance
// comes: Σu, Σu², Σu·m.
struct PartSums {
  int section;
  const char* part;
  // False for a part that does not vary. Its row still stands in the list, because the row's index
  // is also the index of its draw, but sharesOf leaves it out.
  bool drawn;
  double u = 0, uu = 0, um = 0;
};

// One section's nominal values and where its draws go.
struct SectionParts {
  double r2, r3, r4, rh = 0, rl = 0;
  bool notch = false;
};

std::vector<SectionParts> partsOf(const Circuit& circuit) {
  std::vector<SectionParts> parts;
  for (const CircuitSection& s : circuit.sections) {
    SectionParts p{s.fit.r2, s.fit.r3, s.fit.r4};
    if (s.notch) {
      p.notch = true;
      p.rh = s.notch->rh;
      p.rl = s.notch->rl;
    }
    parts.push_back(p);
  }
  return parts;
}

// The parts of the sums, in the order of the draws: R2, R3, R4, Rh, Rl,
// f0, Q of each section.
std::vector<PartSums> sumsOf(const std::vector<SectionParts>& sections, const ToleranceSetup& setup) {
  std::vector<PartSums> sums;
  const bool resistors = setup.resistorPercent > 0.0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const int section = static_cast<int>(k) + 1;
    for (const char* name : {"R2", "R3", "R4"}) sums.push_back({section, name, resistors});
    // Rh and Rl get rows even without a notch, so that every section fills seven slots and row i
    // goes with u[i].
    sums.push_back({section, "Rh", resistors && sections[k].notch});
    sums.push_back({section, "Rl", resistors && sections[k].notch});
    sums.push_back({section, "f0", setup.f0Percent > 0.0});
    sums.push_back({section, "Q", setup.qPercent > 0.0});
  }
  return sums;
}

// Must equal the number of rows sumsOf pushes per section, and the indices d[0] to d[6] in
// shapesOf follow the same order.
constexpr std::size_t drawsPerSection = 7;

// shapesOf: the shapes of one circuit of the analysis from its draws.
void shapesOf(const std::vector<SectionParts>& sections, const std::vector<double>& u, const ToleranceSetup& setup,
              double fi, std::vector<SectionShape>& shapes) {
  const double t = setup.resistorPercent / 100.0, pf = setup.f0Percent / 100.0, pq = setup.qPercent / 100.0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionParts& p = sections[k];
    // The second section (k = 1) reads u[7] to u[13].
    const double* d = &u[k * drawsPerSection];
    SectionShape shape = poleShape(p.r2 * (1.0 + t * d[0]), p.r3 * (1.0 + t * d[1]), p.r4 * (1.0 + t * d[2]), fi);
    const double f0 = 1.0 + pf * d[5], q = 1.0 + pq * d[6];
    // The chip's own errors come on top of those of the resistors. Since a is ω0² and b is
    // (ω0/Q)², an f0 1 % high multiplies both by 1.0201, while a Q 1 % high divides b alone by
    // 1.0201.
    shape.a *= f0 * f0;
    shape.b *= (f0 / q) * (f0 / q);
    if (p.notch) {
      shape.notch = true;
      // The zeros move with the draws of Rh and Rl only; the f0 and Q draws act on the poles.
      shape.c = fi * fi * (p.rh * (1.0 + t * d[3])) / (p.rl * (1.0 + t * d[4]));
    }
    shapes[k] = shape;
  }
}

// A single infinite margin would otherwise turn the mean and the covariances in sharesOf into
// infinities or NaN.
double clamped(double margin) { return std::clamp(margin, -marginLimitDb, marginLimitDb); }

// nearestRank: the value below which a fraction `p` of the sorted values lie.
double nearestRank(std::vector<double>& values, double p) {
  // The rank counts from 1: for 50 values and p = .05, ceil(2.5) = 3, hence index 2 of the sorted
  // order. There must be at least one value, or the clamp below has its limits reversed.
  const std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  const std::size_t index = std::clamp<std::size_t>(rank, 1, values.size()) - 1;
  // Only the wanted element is put in its sorted place, which is cheaper than a full sort. The
  // caller's vector is rearranged, so afterwards its order no longer follows the trials.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

// A part's share rests on cov(u, m)² / var(u), the variance of the margin that a straight line in
// that part's draw accounts for. The shares are scaled to their own total, so they add up to 100
// even where the margin also varies in ways no such line explains.
std::vector<PartShare> sharesOf(const std::vector<PartSums>& sums, const std::vector<double>& margins) {
  const double n = static_cast<double>(margins.size());
  const double meanMargin = std::accumulate(margins.begin(), margins.end(), 0.0) / n;
  std::vector<PartShare> shares;
  double total = 0.0;
  for (const PartSums& s : sums) {
    if (!s.drawn) continue;
    const double meanU = s.u / n;
    const double variance = s.uu / n - meanU * meanU;
    const double covariance = s.um / n - meanU * meanMargin;
    // With a single trial a draw has no variance, and the part counts as explaining nothing.
    const double explained = variance > 0.0 ? covariance * covariance / variance : 0.0;
    // sharePercent holds the unscaled variance until the loop below: 3 and 1 become 75 and 25.
    shares.push_back({s.section, s.part, explained});
    total += explained;
  }
  for (PartShare& share : shares) share.sharePercent = total > 0.0 ? 100.0 * share.sharePercent / total : 0.0;
  // Stable, so that parts of equal share stay in the order of the draws.
  std::stable_sort(shares.begin(), shares.end(),
                   [](const PartShare& a, const PartShare& b) { return a.sharePercent > b.sharePercent; });
  return shares;
}

}  // namespace

bool hasSpread(const ToleranceSetup& setup) {
  return setup.resistorPercent > 0.0 || setup.f0Percent > 0.0 || setup.qPercent > 0.0;
}

// The smaller margin where the verdict has both, the only one where it has one, and nullopt where
// it has neither, which monteCarlo counts as 0 dB.
std::optional<double> worstMarginDb(const MaskVerdict& verdict) {
  if (verdict.passMarginDb && verdict.stopMarginDb) return std::min(*verdict.passMarginDb, *verdict.stopMarginDb);
  if (verdict.passMarginDb) return verdict.passMarginDb;
  return verdict.stopMarginDb;
}

YieldResult monteCarlo(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup) {
  const MaskGrid grid = maskGrid(mask, circuit.total);
  CascadeLevels cascade(grid.omega);
  const std::vector<SectionParts> sections = partsOf(circuit);
  std::vector<PartSums> sums = sumsOf(sections, setup);
  const double fi = circuit.clockHz / circuit.ratio / circuit.centreHz;
  Generator generator(setup.seed);
  std::vector<double> u(sections.size() * drawsPerSection);
  std::vector<SectionShape> shapes(sections.size());
  std::vector<double> margins;
  margins.reserve(static_cast<std::size_t>(setup.trials));
  YieldResult result;
  result.trials = setup.trials;
  for (int trial = 0; trial < setup.trials; ++trial) {
    // All seven values are drawn per section, used or not, so the sequence depends only on the
    // seed and the number of sections, not on the tolerances or the notches.
    for (double& draw : u) draw = generator.uniform();
    shapesOf(sections, u, setup, fi, shapes);
    const MaskVerdict verdict = judgeLevels(mask, grid, cascade.levelsDb(shapes));
    result.met += verdict.met ? 1 : 0;
    const double margin = clamped(worstMarginDb(verdict).value_or(0.0));
    margins.push_back(margin);
    for (std::size_t i = 0; i < sums.size(); ++i) {
      sums[i].u += u[i];
      sums[i].uu += u[i] * u[i];
      sums[i].um += u[i] * margin;
    }
  }
  // With zero trials the quotients below would divide by zero and nearestRank would have no
  // values.
  if (setup.trials <= 0) return result;
  const double p = static_cast<double>(result.met) / setup.trials;
  result.percent = 100.0 * p;
  // The binomial standard error: 810 met of 900 gives p = .9 and √(.09 / 900) = .01, so 1 %. It
  // comes out as 0 when all trials or none meet the mask.
  result.standardErrorPercent = 100.0 * std::sqrt(p * (1.0 - p) / setup.trials);
  result.parts = sharesOf(sums, margins);
  result.fifthPercentileMarginDb = nearestRank(margins, .05);
  result.medianMarginDb = nearestRank(margins, .5);
  return result;
}

// Each trial yields one level per frequency asked for, relative to that trial's own peak, and the
// 5 % and 95 % ranks are then taken frequency by frequency. The band is therefore pointwise: no
// single circuit need follow its edge.
LevelSpread levelSpread(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup,
                        const std::vector<double>& omega, int trials) {
  const MaskGrid grid = maskGrid(mask, circuit.total);
  // The mask's grid first, whose maximum normalises, then the points asked for.
  std::vector<double> points = grid.omega;
  points.insert(points.end(), omega.begin(), omega.end());
  CascadeLevels cascade(points);
  const std::vector<SectionParts> sections = partsOf(circuit);
  const double fi = circuit.clockHz / circuit.ratio / circuit.centreHz;
  Generator generator(setup.seed);
  std::vector<double> u(sections.size() * drawsPerSection);
  std::vector<SectionShape> shapes(sections.size());
  // At least one trial, so that nearestRank has a value to return.
  const std::size_t count = static_cast<std::size_t>(std::max(trials, 1));
  std::vector<std::vector<double>> levels(omega.size(), std::vector<double>(count));
  for (std::size_t trial = 0; trial < count; ++trial) {
    for (double& draw : u) draw = generator.uniform();
    shapesOf(sections, u, setup, fi, shapes);
    const std::vector<double>& all = cascade.levelsDb(shapes);
    const std::size_t judged = grid.omega.empty() ? all.size() : grid.omega.size();
    // levelsDb is right only up to a constant, which changes with the drawn values, so every trial
    // needs its own peak. It is sought among the mask's points alone, or among all points when the
    // mask's grid is empty.
    const double peak = *std::max_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(judged));
    for (std::size_t k = 0; k < omega.size(); ++k) levels[k][trial] = all[grid.omega.size() + k] - peak;
  }
  LevelSpread spread{omega, {}, {}};
  for (std::vector<double>& at : levels) {
    spread.low.push_back(nearestRank(at, .05));
    spread.high.push_back(nearestRank(at, .95));
  }
  return spread;
}

// Only the resistor tolerance changes from row to row; the f0 and Q spreads and the seed stay.
// Each row thus scales the very same draws, and rows differ by tolerance rather than by chance.
std::vector<YieldRow> yieldTable(const Circuit& circuit, const Mask& mask, const ToleranceSetup& setup) {
  std::vector<double> tolerances(std::begin(standardTolerances), std::end(standardTolerances));
  if (setup.resistorPercent > 0.0 &&
      std::find(tolerances.begin(), tolerances.end(), setup.resistorPercent) == tolerances.end()) {
    tolerances.push_back(setup.resistorPercent);
    std::sort(tolerances.begin(), tolerances.end());
  }
  std::vector<YieldRow> rows;
  for (double tolerance : tolerances) {
    ToleranceSetup at = setup;
    at.resistorPercent = tolerance;
    rows.push_back({tolerance, setup.trials, monteCarlo(circuit, mask, at).percent});
  }
  return rows;
}

// Rows may come in any order, and a yield equal to the target suffices. A row for a tolerance
// outside the standard ones, such as yieldTable adds from the setup, is passed over; nullopt when
// no standard row reaches the target.
std::optional<double> loosestTolerance(const std::vector<YieldRow>& rows, double targetPercent) {
  std::optional<double> loosest;
  for (const YieldRow& row : rows) {
    const bool standard =
        std::find(std::begin(standardTolerances), std::end(standardTolerances), row.tolerancePercent) !=
        std::end(standardTolerances);
    if (standard && row.percent >= targetPercent && (!loosest || row.tolerancePercent > *loosest)) {
      loosest = row.tolerancePercent;
    }
  }
  return loosest;
}

}  // namespace manualetto
