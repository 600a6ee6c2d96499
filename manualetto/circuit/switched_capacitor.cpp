// switched_capacitor.cpp -- the searches for the resistors of a section.
#include "manualetto/circuit/switched_capacitor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace manualetto {

PairTable::PairTable(ValueRange range) : values(std::move(range)) {
  const std::vector<double>& v = values.values();
  sorted.reserve(v.size() * v.size());
  for (double upper : v) {
    for (double lower : v) sorted.push_back({upper / lower, upper, lower});
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Pair& a, const Pair& b) { return a.ratio != b.ratio ? a.ratio < b.ratio : a.upper < b.upper; });
}

double PairTable::ratioLimit() const { return values.values().back() / values.values().front(); }

double f0Weight(double q) { return std::max(2.0 * q, 4.0); }

FitBounds seriesBounds(Series series) {
  const double steps = static_cast<double>(seriesDecade(series).size());
  const double step = std::pow(10.0, 1.0 / steps) - 1.0;
  return {step / 4.0, step / 2.0, step / 2.0, 0.0};
}

namespace {

// The gain resistor for a level `ohms` (R2 or Rh), and its rounding; true
// when there is none to set or it lies in range.
bool setGain(const ValueRange& range, const FitBounds& bounds, double ohms, double& setter, double& error) {
  if (bounds.gainPerOhm <= 0.0) return true;
  const double target = bounds.gainPerOhm * ohms;
  setter = range.nearest(target);
  error = setter / target - 1.0;
  return setter != 0.0;
}

// The section that a pair and its best R3 make, or nullopt without an R3
// (or an R1) in range.
std::optional<SectionFit> sectionOf(const ValueRange& range, const PairTable::Pair& pair, double f0Hz, double q,
                                    double fiHz, const FitBounds& bounds) {
  SectionFit fit;
  fit.r3 = range.nearest(q * std::sqrt(pair.upper * pair.lower));
  if (fit.r3 == 0.0 || !setGain(range, bounds, pair.upper, fit.r1, fit.r1Error)) return std::nullopt;
  fit.r2 = pair.upper;
  fit.r4 = pair.lower;
  const double root = std::sqrt(pair.ratio);
  fit.f0Hz = fiHz * root;
  fit.q = root * fit.r3 / pair.upper;
  fit.f0Error = fit.f0Hz / f0Hz - 1.0;
  fit.qError = fit.q / q - 1.0;
  fit.deviation = f0Weight(q) * std::fabs(fit.f0Error) + std::fabs(fit.qError);
  fit.withinBounds = std::fabs(fit.qError) <= bounds.q && std::fabs(fit.r1Error) <= bounds.gain;
  return fit;
}

bool ratioInRange(const PairTable& table, double ratio) {
  const double limit = table.ratioLimit() * (1.0 + 1e-12);
  return ratio <= limit && ratio * limit >= 1.0;
}

// better: a within the bounds and b not, or both alike and a of less deviation.
bool better(const SectionFit& a, const std::optional<SectionFit>& b) {
  if (!b) return true;
  if (a.withinBounds != b->withinBounds) return a.withinBounds;
  return a.deviation < b->deviation;
}

using PairIterator = std::vector<PairTable::Pair>::const_iterator;

PairIterator firstAtOrAbove(const std::vector<PairTable::Pair>& pairs, double ratio) {
  return std::lower_bound(pairs.begin(), pairs.end(), ratio,
                          [](const PairTable::Pair& p, double r) { return p.ratio < r; });
}

}  // namespace

std::optional<SectionFit> fitSection(const PairTable& table, double f0Hz, double q, double fiHz,
                                     const FitBounds& bounds) {
  const double target = (f0Hz / fiHz) * (f0Hz / fiHz);
  if (!ratioInRange(table, target)) return std::nullopt;
  const std::vector<PairTable::Pair>& pairs = table.pairs();
  const PairIterator start = firstAtOrAbove(pairs, target);
  std::optional<SectionFit> best;
  const double weight = f0Weight(q);
  // 1. A pair within the f0 bound is worth a look while nothing within the
  // bounds has been found, or while its f0 error alone, weighed (a floor of
  // its deviation), is below the best deviation.
  const auto worthLooking = [&](const PairTable::Pair& p) {
    const double f0Error = std::fabs(std::sqrt(p.ratio / target) - 1.0);
    if (f0Error > bounds.f0) return false;
    return !best || !best->withinBounds || weight * f0Error < best->deviation;
  };
  const auto consider = [&](const PairTable::Pair& p) {
    if (const auto fit = sectionOf(table.range(), p, f0Hz, q, fiHz, bounds); fit && better(*fit, best)) best = fit;
  };
  // 2. Upwards from the target ratio, then downwards.
  for (auto up = start; up != pairs.end() && worthLooking(*up); ++up) consider(*up);
  for (auto down = start; down != pairs.begin() && worthLooking(*(down - 1)); --down) consider(*(down - 1));
  return best;
}

std::optional<NotchFit> fitNotch(const PairTable& table, double fnHz, double fiHz, const FitBounds& bounds) {
  const double target = (fnHz / fiHz) * (fnHz / fiHz);
  if (!ratioInRange(table, target)) return std::nullopt;
  const std::vector<PairTable::Pair>& pairs = table.pairs();
  const ValueRange& range = table.range();
  PairIterator above = firstAtOrAbove(pairs, target), below = above;
  std::optional<NotchFit> nearest;
  // 1. The pairs nearest first: the nearer of the next above and the next
  // below, in the logarithm of the ratio.
  while (above != pairs.end() || below != pairs.begin()) {
    const bool up = below == pairs.begin() || (above != pairs.end() && target * target >= (below - 1)->ratio * above->ratio);
    const PairTable::Pair& p = up ? *above++ : *--below;
    if (std::fabs(std::sqrt(p.ratio / target) - 1.0) > bounds.f0) break;
    NotchFit fit;
    if (!setGain(range, bounds, p.upper, fit.rg, fit.rgError)) continue;
    fit.rh = p.upper;
    fit.rl = p.lower;
    fit.fnHz = fiHz * std::sqrt(p.ratio);
    fit.fnError = fit.fnHz / fnHz - 1.0;
    fit.withinBounds = std::fabs(fit.rgError) <= bounds.gain;
    // 2. The first within the bounds, or the nearest.
    if (fit.withinBounds) return fit;
    if (!nearest) nearest = fit;
  }
  return nearest;
}

double clockReach(const PairTable& table, double q) {
  const double limit = table.ratioLimit();
  return std::min({std::sqrt(limit), limit / q, limit * q});
}

}  // namespace manualetto
