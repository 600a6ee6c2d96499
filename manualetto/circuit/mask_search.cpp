// mask_search.cpp -- the resistors chosen for a mask.
#include "manualetto/circuit/mask_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "manualetto/circuit/section_shape.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/numerics/refusal.h"

namespace manualetto {

namespace {

// These limits bound the work of one descent round: a notch section costs at most 8 + 4 judgements
// of the whole grid, a section without zeros at most 8.
constexpr std::size_t poleCandidates = 8;
constexpr std::size_t notchCandidates = 4;
constexpr std::size_t clocksSearched = 12;
// Five steps of the 1e-4 grid in clocksToSearch, so that the twelve clocks are not spent on near
// neighbours of the best one.
constexpr double clockSpacing = 5e-4;  // relative
constexpr int descentRounds = 4;
// The floor of a candidate's level: a notch right on a grid point stays
// finite, so that levels can be taken out of a sum and put back.
constexpr double levelFloorDb = -1000.0;
// This is 10/ln 10: multiplied by the natural logarithm of a squared magnitude, it gives 20·log10
// of the magnitude without a square root.
constexpr double decibelsPerNeper = 4.342944819032518;

// The value must be above zero, for its logarithm sets the unit. Example: 100013.7 to five figures
// has floor(log10) = 5, a unit of 10, and gives 100010.
double roundedToFigures(double value, int figures) {
  const double unit = std::pow(10.0, std::floor(std::log10(value)) - (figures - 1));
  return std::round(value / unit) * unit;
}

// ---------------------------------------------------------------- the clocks

struct RankedClock {
  double clock;
  FitScore score;
  double distance;
};

// The clocks of buildCircuit's window, best first by its ranking, each
// at least clockSpacing from those before it.
std::vector<double> clocksToSearch(const PairTable& table, const FitBounds& bounds,
                                   const std::vector<SectionPlan>& plans, const CircuitSetup& setup) {
  // A given clock is the only one searched, with no ranking; searchForMask has already built a
  // circuit at it by then.
  if (setup.clockHz) return {*setup.clockHz};
  const double nominal = setup.ratio * setup.centreHz;
  const ClockSpan span = chipFrequencySpan(table, plans);
  // The window of .03 gives 300 steps each way, 601 clocks in all. Rounding, not truncating, keeps
  // a quotient just under 300 from becoming 299.
  const int steps = static_cast<int>(std::lround(clockWindow / 1e-4));
  std::vector<RankedClock> ranked;
  for (int k = -steps; k <= steps; ++k) {
    const double clock = roundedToFigures(nominal * (1.0 + k * 1e-4), 5);
    const double fi = clock / setup.ratio;
    // An empty span (from > to) turns away every clock here, so the result is then an empty list.
    if (fi < span.from || fi > span.to) continue;
    if (const auto score = fitScore(table, bounds, plans, fi)) ranked.push_back({clock, *score, std::fabs(clock - nominal)});
  }
  // The comparison is lexicographic: a clock with no section outside and a worst deviation of .02
  // comes before one with a section outside and .01.
  std::stable_sort(ranked.begin(), ranked.end(), [](const RankedClock& a, const RankedClock& b) {
    return std::tie(a.score.outside, a.score.worst, a.distance) < std::tie(b.score.outside, b.score.worst, b.distance);
  });
  std::vector<double> chosen;
  // Going from the best down, a clock too near one already taken is passed over. Example: after
  // 100000 Hz, 100040 (4e-4 away) is skipped and 100060 (6e-4) is taken.
  for (const RankedClock& r : ranked) {
    if (chosen.size() == clocksSearched) break;
    const bool apart = std::all_of(chosen.begin(), chosen.end(),
                                   [&](double c) { return std::fabs(r.clock / c - 1.0) >= clockSpacing; });
    if (apart) chosen.push_back(r.clock);
  }
  return chosen;
}

// ---------------------------------------------------------------- the candidates

// The table of the pairs of a series, made once: a search for yield builds
// many circuits of one series.
const PairTable& pairTableOf(Series series) {
  // Inserting into a std::map does not move its other elements, so a reference returned earlier
  // stays valid when another series is added.
  static std::map<Series, PairTable> tables;
  auto found = tables.find(series);
  if (found == tables.end()) {
    found = tables.emplace(series, PairTable(ValueRange(series, lowestResistance, highestResistance))).first;
  }
  return found->second;
}

// Works out what three resistors give: f0 = f_i·√(R2/R4) and Q = R3/√(R2·R4). Example: 10k, 100k,
// 10k at f_i = 1000 Hz give 1000 Hz and Q 10; against a plan of Q 10.2 the Q error is −.0196.
SectionFit fitOf(double r2, double r3, double r4, const SectionPlan& plan, double fiHz, const FitBounds& bounds) {
  SectionFit fit;
  fit.r2 = r2;
  fit.r3 = r3;
  fit.r4 = r4;
  const double root = std::sqrt(r2 / r4);
  fit.f0Hz = fiHz * root;
  fit.q = root * r3 / r2;
  fit.f0Error = fit.f0Hz / plan.fcHz - 1.0;
  fit.qError = fit.q / plan.q - 1.0;
  fit.deviation = f0Weight(plan.q) * std::fabs(fit.f0Error) + std::fabs(fit.qError);
  // Only Q is tested, because the pairs come from pairsNear, which has already kept f0 within its
  // bound.
  fit.withinBounds = std::fabs(fit.qError) <= bounds.q;
  return fit;
}

using PairIterator = std::vector<PairTable::Pair>::const_iterator;

// The pairs whose f0 lies within the bound of `target` = (f/f_i)².
std::pair<PairIterator, PairIterator> pairsNear(const PairTable& table, double target, double f0Bound) {
  // The binary searches need the pairs in ascending order of ratio. Since the frequency goes as
  // the square root of the ratio, the bound is squared: .005 on f0 lets the ratio vary by a factor
  // of 1.010025 either way.
  const std::vector<PairTable::Pair>& pairs = table.pairs();
  const double spread = (1.0 + f0Bound) * (1.0 + f0Bound);
  const auto below = [](const PairTable::Pair& p, double r) { return p.ratio < r; };
  return {std::lower_bound(pairs.begin(), pairs.end(), target / spread, below),
          std::lower_bound(pairs.begin(), pairs.end(), target * spread, below)};
}

// The R3 nearest to its target, and the series value next to it on the
// other side of the target.
std::vector<double> r3Choices(const ValueRange& range, double target, double step) {
  std::vector<double> choices;
  const double nearest = range.nearest(target);
  // A 0 from nearest is taken as no value; the caller then gets no R3 for this pair and the pair
  // gives no fit.
  if (nearest == 0.0) return choices;
  choices.push_back(nearest);
  // One step past the nearest value, on the far side of the target, is rounded to the series
  // again. Example with E96: for a target of 10050 the nearest is 10000, and 10000·1.0243 = 10243
  // rounds to 10200. At an end of the range there may be one choice only.
  const double other = nearest >= target ? range.nearest(nearest / (1.0 + step)) : range.nearest(nearest * (1.0 + step));
  if (other != 0.0 && other != nearest) choices.push_back(other);
  return choices;
}

// The mean relative step between neighbours: 24 values a decade give about .101, 96 give about
// .0243.
double seriesStep(Series series) {
  return std::pow(10.0, 1.0 / static_cast<double>(seriesDecade(series).size())) - 1.0;
}

// Takes each pair whose f0 is close enough, gives it up to two values of R3, and keeps the fits of
// least deviation, best first. The result is empty when no pair or no R3 serves, and searchClock
// then drops the clock.
std::vector<SectionFit> poleFits(const PairTable& table, const FitBounds& bounds, Series series,
                                 const SectionPlan& plan, double fiHz) {
  const double target = (plan.fcHz / fiHz) * (plan.fcHz / fiHz);
  const auto [from, to] = pairsNear(table, target, bounds.f0);
  std::vector<SectionFit> fits;
  const double step = seriesStep(series);
  for (auto p = from; p != to; ++p) {
    // Q = R3/√(R2·R4) solved for R3: Q 10 with a pair of 10k and 10k asks for 100k.
    for (double r3 : r3Choices(table.range(), plan.q * std::sqrt(p->upper * p->lower), step)) {
      fits.push_back(fitOf(p->upper, r3, p->lower, plan, fiHz, bounds));
    }
  }
  const std::size_t kept = std::min(poleCandidates, fits.size());
  // Only the kept part is put in order. Its first fit is where the descent starts, so the order
  // matters as well as the selection.
  std::partial_sort(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(kept), fits.end(),
                    [](const SectionFit& a, const SectionFit& b) { return a.deviation < b.deviation; });
  fits.resize(kept);
  return fits;
}

// Works like poleFits, but the notch frequency f_i·√(Rh/Rl) depends on the pair alone, so there is
// no third resistor to choose.
std::vector<NotchFit> notchFits(const PairTable& table, const FitBounds& bounds, double fzHz, double fiHz) {
  const double target = (fzHz / fiHz) * (fzHz / fiHz);
  const auto [from, to] = pairsNear(table, target, bounds.f0);
  std::vector<NotchFit> fits;
  for (auto p = from; p != to; ++p) {
    NotchFit fit;
    fit.rh = p->upper;
    fit.rl = p->lower;
    fit.fnHz = fiHz * std::sqrt(p->ratio);
    fit.fnError = fit.fnHz / fzHz - 1.0;
    // The window of pairsNear has already held the notch frequency to the bound.
    fit.withinBounds = true;
    fits.push_back(fit);
  }
  const std::size_t kept = std::min(notchCandidates, fits.size());
  std::partial_sort(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(kept), fits.end(),
                    [](const NotchFit& a, const NotchFit& b) { return std::fabs(a.fnError) < std::fabs(b.fnError); });
  fits.resize(kept);
  return fits;
}

// ---------------------------------------------------------------- the levels

double floored(double db) { return std::max(db, levelFloorDb); }

// −10·log10((a − x)² + b·x): the poles of a candidate.
std::vector<double> poleLevels(const SectionFit& fit, double fi, const std::vector<double>& x) {
  // Here x is the squared normalised frequency. R1 is not chosen yet, so its gain is not in these
  // levels.
  const SectionShape shape = poleShape(fit.r2, fit.r3, fit.r4, fi);
  std::vector<double> levels(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double t = shape.a - x[k];
    levels[k] = floored(-decibelsPerNeper * std::log(t * t + shape.b * x[k]));
  }
  return levels;
}

// 20·log10|c − x|: the zeros of a notch candidate.
std::vector<double> notchLevels(const NotchFit& fit, double fi, const std::vector<double>& x) {
  // The zero's position on the x axis. Example: fi = 1 and Rh/Rl = 1.44 give c = 1.44, a notch at
  // 1.2 times the centre; at x = 1 the level is 20·log10(.44), about −7.1 dB.
  const double c = fi * fi * fit.rh / fit.rl;
  std::vector<double> levels(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) levels[k] = floored(decibelsPerNeper * std::log((c - x[k]) * (c - x[k])));
  return levels;
}

// ---------------------------------------------------------------- the descent

struct Score {
  double worst = -std::numeric_limits<double>::infinity();
  double sum = -std::numeric_limits<double>::infinity();
};

bool better(const Score& a, const Score& b) {
  // Differences below the tie count as equal, so rounding noise in the summed levels does not pass
  // for an improvement. The sum decides only between equal worst margins.
  constexpr double tie = 1e-9;
  if (a.worst > b.worst + tie) return true;
  if (a.worst < b.worst - tie) return false;
  return a.sum > b.sum + tie;
}

Score scoreOf(const MaskVerdict& verdict) {
  Score score;
  score.worst = worstMarginDb(verdict).value_or(0.0);
  // Of two combinations with the same worst margin, this favours the one with more room in the
  // other band. A margin the verdict does not have counts as 0.
  score.sum = verdict.passMarginDb.value_or(0.0) + verdict.stopMarginDb.value_or(0.0);
  return score;
}

// A coordinate of the descent: one section's poles, or its zeros, each
// candidate with its levels on the grid.
struct Coordinate {
  // Indexed by candidate, then by grid point; each row must be as long as the grid.
  std::vector<std::vector<double>> levels;
  std::size_t chosen = 0;
};

struct ClockResult {
  double clock = 0;
  Score score;
  std::vector<SectionChoice> choices;
  // Kept after the descent because roundGains tries them again in the finished circuit.
  std::vector<std::vector<SectionFit>> poles;  // each section's candidates
  int combinations = 0;
};

class Descent {
 public:
  Descent(const Mask& judged, const MaskGrid& points, std::vector<Coordinate> candidates, std::vector<double> fixed)
      : mask(judged), grid(points), coordinates(std::move(candidates)), total(std::move(fixed)), trial(total.size()) {
    // Sets up the invariant of the class: total is the fixed levels plus those of the chosen
    // candidate of every coordinate. Each coordinate therefore needs at least one candidate.
    for (const Coordinate& c : coordinates) add(total, c.levels[c.chosen]);
  }

  // run: the descent from the first candidate of every coordinate.
  Score run() {
    Score best = judge(total);
    for (int round = 0; round < descentRounds; ++round) {
      bool changed = false;
      for (Coordinate& c : coordinates) {
        for (std::size_t candidate = 0; candidate < c.levels.size(); ++candidate) {
          if (candidate == c.chosen) continue;
          // Taking one row out and putting another in costs one pass over the grid, however many
          // sections there are. Example: a total of −3 dB with −1 replaced by −1.5 becomes −3.5.
          for (std::size_t k = 0; k < total.size(); ++k) trial[k] = total[k] - c.levels[c.chosen][k] + c.levels[candidate][k];
          const Score score = judge(trial);
          if (better(score, best)) {
            best = score;
            // The swap leaves the old total in trial, which is overwritten in full before its next
            // use. The chosen index must change along with it, or the next trial would take out
            // the wrong levels.
            total.swap(trial);
            c.chosen = candidate;
            changed = true;
          }
        }
      }
      // A round without a change has found no single replacement that improves the score, and
      // another would only repeat it.
      if (!changed) break;
    }
    return best;
  }

  std::size_t chosen(std::size_t coordinate) const { return coordinates[coordinate].chosen; }
  int judged() const { return combinations; }

 private:
  static void add(std::vector<double>& sum, const std::vector<double>& levels) {
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += levels[k];
  }

  Score judge(const std::vector<double>& levels) {
    ++combinations;
    return scoreOf(judgeLevels(mask, grid, levels));
  }

  const Mask& mask;
  const MaskGrid& grid;
  std::vector<Coordinate> coordinates;
  // The order matters: members are initialised as declared, and trial takes its size from total.
  std::vector<double> total, trial;
  int combinations = 0;
};

// The best combination of the candidates at one clock, or nullopt when a
// section has none.
std::optional<ClockResult> searchClock(const PairTable& table, const FitBounds& bounds, const CircuitSetup& setup,
                                       const std::vector<SectionPlan>& plans, const Mask& mask, const MaskGrid& grid,
                                       const std::vector<double>& x, double clock) {
  const double fiHz = clock / setup.ratio;
  // The resistor fits work in Hz, the levels in units of the centre. Example: a clock of 101000
  // Hz, ratio 100 and centre 1000 Hz give fiHz = 1010 and fi = 1.01.
  const double fi = fiHz / setup.centreHz;
  std::vector<std::vector<SectionFit>> poles;
  std::vector<std::vector<NotchFit>> notches;
  std::vector<Coordinate> coordinates;
  std::vector<double> fixed(x.size(), 0.0);
  for (const SectionPlan& plan : plans) {
    poles.push_back(poleFits(table, bounds, setup.series, plan, fiHz));
    if (poles.back().empty()) return std::nullopt;
    Coordinate c;
    for (const SectionFit& fit : poles.back()) c.levels.push_back(poleLevels(fit, fi, x));
    coordinates.push_back(std::move(c));
    if (plan.fzHz) {
      notches.push_back(notchFits(table, bounds, *plan.fzHz, fiHz));
      if (notches.back().empty()) return std::nullopt;
      Coordinate z;
      for (const NotchFit& fit : notches.back()) z.levels.push_back(notchLevels(fit, fi, x));
      coordinates.push_back(std::move(z));
    } else {
      // An empty entry keeps notches indexed by section.
      notches.emplace_back();
      // Without a zero pair the section's output is BP, whose numerator grows with frequency:
      // 20·log10(f) is 10·log10(x). It is the same for every candidate, so it stays outside the
      // descent.
      for (std::size_t k = 0; k < x.size(); ++k) fixed[k] += decibelsPerNeper * std::log(x[k]);
    }
  }
  Descent descent(mask, grid, std::move(coordinates), std::move(fixed));
  ClockResult result;
  result.clock = clock;
  result.score = descent.run();
  result.combinations = descent.judged();
  // Coordinates are read back in the order they were pushed, poles and then zeros if any: a notch,
  // a plain and a notch section use 0 and 1, 2, 3 and 4.
  std::size_t coordinate = 0;
  for (std::size_t s = 0; s < plans.size(); ++s) {
    SectionChoice choice{poles[s][descent.chosen(coordinate++)], std::nullopt};
    if (plans[s].fzHz) choice.notch = notches[s][descent.chosen(coordinate++)];
    result.choices.push_back(choice);
  }
  result.poles = std::move(poles);
  return result;
}

// ---------------------------------------------------------------- the gains

// How much of the worst margin a section may give up for a gain that
// rounds better.
constexpr double gainTradeDb = 0.005;

double peakErrorDb(const Circuit& circuit, std::size_t section) {
  return std::fabs(circuit.sections[section].peakDb - 20.0 * std::log10(circuit.gain));
}

// A section whose peak misses G by more than the series' gain bound (an R1
// target in one of the wide gaps of E24, say) takes the candidate of its
// poles whose R1 rounds best, of those that cost the circuit's worst margin
// no more than gainTradeDb; section by section, each R1 from the sections
// before it as they are.
void roundGains(const DesignResponse& design, const CircuitSetup& setup, const Mask& mask, const ClockResult& result,
                Circuit& circuit, MaskVerdict& verdict) {
  // The relative gain bound in decibels; a bound of .01 would be .086 dB.
  const double bound = 20.0 * std::log10(1.0 + seriesBounds(setup.series).gain);
  // Set once from the starting verdict, so the losses of several sections cannot add up beyond
  // gainTradeDb.
  const double floor = worstMarginDb(verdict).value_or(0.0) - gainTradeDb;
  std::vector<SectionChoice> choices = result.choices;
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    if (peakErrorDb(circuit, k) <= bound) continue;
    for (const SectionFit& fit : result.poles[k]) {
      std::vector<SectionChoice> trial = choices;
      trial[k].fit = fit;
      try {
        // The whole circuit is rebuilt, since a new R1 in this section changes the targets of
        // those after it.
        Circuit other = buildCircuitOf(design, setup, result.clock, trial);
        const MaskVerdict otherVerdict = checkMask(other.total, mask);
        if (worstMarginDb(otherVerdict).value_or(0.0) < floor || peakErrorDb(other, k) >= peakErrorDb(circuit, k)) continue;
        // Choices, circuit and verdict change together, after both tests, so a Refusal or a
        // rejected trial leaves them matching each other.
        choices = std::move(trial);
        circuit = std::move(other);
        verdict = otherVerdict;
      } catch (const Refusal&) {
        continue;
      }
    }
  }
}

}  // namespace

MaskSearch searchForMask(const DesignResponse& design, const CircuitSetup& setup, const Mask& mask) {
  MaskSearch search;
  // This circuit is the result unless the search beats it. A Refusal here is not caught and
  // reaches the caller.
  search.circuit = buildCircuit(design, setup);
  search.before = search.after = checkMask(search.circuit.total, mask);
  // One grid serves every clock, so that their scores can be compared.
  const MaskGrid grid = maskGrid(mask, search.circuit.total);
  std::vector<double> x;
  for (double w : grid.omega) x.push_back(w * w);
  const PairTable& table = pairTableOf(setup.series);
  const FitBounds bounds = seriesBounds(setup.series);
  const std::vector<SectionPlan> plans = cascadeOrder(design, setup.centreHz);
  std::vector<ClockResult> results;
  for (double clock : clocksToSearch(table, bounds, plans, setup)) {
    ++search.clocks;
    if (auto result = searchClock(table, bounds, setup, plans, mask, grid, x, clock)) {
      search.combinations += result->combinations;
      results.push_back(std::move(*result));
    }
  }
  // The sort is stable, so clocks with equal scores keep their ranking from clocksToSearch.
  std::stable_sort(results.begin(), results.end(),
                   [](const ClockResult& a, const ClockResult& b) { return better(a.score, b.score); });
  for (const ClockResult& result : results) {
    try {
      Circuit circuit = buildCircuitOf(design, setup, result.clock, result.choices);
      MaskVerdict verdict = checkMask(circuit.total, mask);
      roundGains(design, setup, mask, result, circuit, verdict);
      // The built circuit, checked in full, decides here, not its score on the grid. On a tie the
      // first circuit stays. Either way the search ends at the first clock whose resistors can be
      // built.
      if (!better(scoreOf(verdict), scoreOf(search.before))) break;
      circuit.chosenForMask = true;
      search.circuit = std::move(circuit);
      search.after = verdict;
      break;
    } catch (const Refusal&) {
      continue;  // an R1 or an Rg out of range: the next clock's
    }
  }
  return search;
}

}  // namespace manualetto
