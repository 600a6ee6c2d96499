// circuit.cpp -- a band-pass design as a cascade of switched-capacitor
// sections.
#include "manualetto/circuit/circuit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "manualetto/numerics/refusal.h"

namespace manualetto {

// ---------------------------------------------------------------- pairing

std::vector<int> pairZeros(const std::vector<double>& poles, const std::vector<double>& zeros) {
  const std::size_t p = poles.size(), z = zeros.size();
  std::vector<std::size_t> poleOrder(p), zeroOrder(z);
  std::iota(poleOrder.begin(), poleOrder.end(), 0);
  std::iota(zeroOrder.begin(), zeroOrder.end(), 0);
  std::sort(poleOrder.begin(), poleOrder.end(), [&](std::size_t a, std::size_t b) { return poles[a] < poles[b]; });
  std::sort(zeroOrder.begin(), zeroOrder.end(), [&](std::size_t a, std::size_t b) { return zeros[a] < zeros[b]; });
  // 1. cost[i][j]: the least sum over the first i poles (in frequency
  // order) carrying the first j zeros, each zero on a later pole than the
  // one before.
  const double none = std::numeric_limits<double>::infinity();
  std::vector<std::vector<double>> cost(p + 1, std::vector<double>(z + 1, none));
  for (std::size_t i = 0; i <= p; ++i) cost[i][0] = 0.0;
  for (std::size_t i = 1; i <= p; ++i) {
    for (std::size_t j = 1; j <= std::min(i, z); ++j) {
      const double distance = std::fabs(std::log(zeros[zeroOrder[j - 1]] / poles[poleOrder[i - 1]]));
      cost[i][j] = std::min(cost[i - 1][j], cost[i - 1][j - 1] + distance);
    }
  }
  // 2. Back from the end: a pole carries the zero when skipping it costs more.
  std::vector<int> paired(p, -1);
  for (std::size_t i = p, j = z; i > 0 && j > 0; --i) {
    if (cost[i][j] != cost[i - 1][j]) {
      paired[poleOrder[i - 1]] = static_cast<int>(zeroOrder[j - 1]);
      --j;
    }
  }
  return paired;
}

std::vector<SectionPlan> cascadeOrder(const DesignResponse& design, double centreHz) {
  std::vector<double> poles;
  for (const auto& [fc, q] : design.cascadePoleCells) poles.push_back(fc);
  const std::vector<int> paired = pairZeros(poles, design.cascadeZeroCells);
  std::vector<SectionPlan> plans;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    SectionPlan plan{poles[i] * centreHz, design.cascadePoleCells[i].second, std::nullopt};
    if (paired[i] >= 0) plan.fzHz = design.cascadeZeroCells[static_cast<std::size_t>(paired[i])] * centreHz;
    plans.push_back(plan);
  }
  std::stable_sort(plans.begin(), plans.end(), [](const SectionPlan& a, const SectionPlan& b) {
    return a.q != b.q ? a.q < b.q : a.fcHz < b.fcHz;
  });
  return plans;
}

// ---------------------------------------------------------------- the clock

ClockSpan chipFrequencySpan(const PairTable& table, const std::vector<SectionPlan>& sections) {
  ClockSpan span{0.0, std::numeric_limits<double>::infinity(), 0, 0};
  const double notchReach = std::sqrt(table.ratioLimit());
  const auto narrow = [&](double from, double to, int section, bool zeros) {
    if (from > span.from) {
      span.from = from;
      span.lowest = section;
      span.lowestByZeros = zeros;
    }
    if (to < span.to) {
      span.to = to;
      span.highest = section;
      span.highestByZeros = zeros;
    }
  };
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionPlan& s = sections[k];
    const double reach = clockReach(table, s.q);
    narrow(s.fcHz / reach, s.fcHz * reach, static_cast<int>(k), false);
    if (s.fzHz) narrow(*s.fzHz / notchReach, *s.fzHz * notchReach, static_cast<int>(k), true);
  }
  return span;
}

std::optional<FitScore> fitScore(const PairTable& table, const FitBounds& bounds,
                                 const std::vector<SectionPlan>& sections, double fiHz) {
  FitScore score;
  for (const SectionPlan& s : sections) {
    const auto fit = fitSection(table, s.fcHz, s.q, fiHz, bounds);
    if (!fit) return std::nullopt;
    score.outside += fit->withinBounds ? 0 : 1;
    score.worst = std::max(score.worst, fit->deviation);
    if (!s.fzHz) continue;
    const auto notch = fitNotch(table, *s.fzHz, fiHz, bounds);
    if (!notch) return std::nullopt;
    score.outside += notch->withinBounds ? 0 : 1;
  }
  return score;
}

namespace {

double roundedToFigures(double value, int figures) {
  const double unit = std::pow(10.0, std::floor(std::log10(value)) - (figures - 1));
  return std::round(value / unit) * unit;
}

}  // namespace

std::optional<double> chooseClock(const PairTable& table, const FitBounds& bounds,
                                  const std::vector<SectionPlan>& sections, double nominal, int ratio) {
  const ClockSpan span = chipFrequencySpan(table, sections);
  const int steps = static_cast<int>(std::lround(clockWindow / 1e-4));
  std::optional<double> best;
  FitScore bestScore{std::numeric_limits<int>::max(), 0.0};
  double bestDistance = 0.0;
  for (int k = -steps; k <= steps; ++k) {
    const double clock = roundedToFigures(nominal * (1.0 + k * 1e-4), 5);
    const double fi = clock / ratio;
    if (fi < span.from || fi > span.to) continue;
    const auto score = fitScore(table, bounds, sections, fi);
    if (!score) continue;
    const double distance = std::fabs(clock - nominal);
    const bool fewer = score->outside < bestScore.outside;
    const bool same = score->outside == bestScore.outside;
    if (!best || fewer || (same && score->worst < bestScore.worst) ||
        (same && score->worst == bestScore.worst && distance < bestDistance)) {
      best = clock;
      bestScore = *score;
      bestDistance = distance;
    }
  }
  return best;
}

// ---------------------------------------------------------------- messages

namespace {

std::string figure(double value, const char* format = "%.7g") {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string sectionName(int index, const SectionPlan& s) {
  return "la sezione " + std::to_string(index + 1) + " (fc = " + figure(s.fcHz) + " Hz, Q = " + figure(s.q) + ")";
}

std::string rangeText() {
  return "da " + resistanceText(lowestResistance) + " a " + resistanceText(highestResistance);
}

// A clock in Hz to four figures, without an exponent.
std::string clockText(double hz) {
  const double unit = std::pow(10.0, std::floor(std::log10(hz)) - 3);
  return unit >= 1.0 ? figure(std::round(hz / unit) * unit, "%.0f") : figure(hz, "%.4g");
}

std::string clockSpanText(const ClockSpan& span, int ratio) {
  return "da circa " + clockText(span.from * ratio) + " a " + clockText(span.to * ratio) + " Hz";
}

std::string bySection(int index, const std::vector<SectionPlan>& sections, bool zeros) {
  const SectionPlan& s = sections[static_cast<std::size_t>(index)];
  return sectionName(index, s) + (zeros ? ", per i suoi zeri a " + figure(*s.fzHz) + " Hz," : std::string());
}

// The Q that no clock builds: R3 = Q·√(R2·R4) would have to exceed the range.
void checkReach(const PairTable& table, const std::vector<SectionPlan>& sections) {
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionPlan& s = sections[k];
    if (clockReach(table, s.q) >= 1.0) continue;
    throw Refusal(sectionName(static_cast<int>(k), s) + " è fuori portata: R3 = Q·√(R2·R4) è almeno Q volte " +
                     "il resistore più piccolo, e con resistori " + rangeText() + " una sezione arriva al più a Q = " +
                     figure(table.ratioLimit(), "%.0f") + " (con f0 = fCLK/rapporto)");
  }
}

[[noreturn]] void refuseSpan(const ClockSpan& span, const std::vector<SectionPlan>& sections, int ratio) {
  throw Refusal("nessun clock va bene per tutte le sezioni insieme: " +
                   bySection(span.lowest, sections, span.lowestByZeros) + " vuole un clock sopra " +
                   clockText(span.from * ratio) + " Hz e " + bySection(span.highest, sections, span.highestByZeros) +
                   " sotto " + clockText(span.to * ratio) + " Hz");
}

// Why a section cannot be built at f_i: its ratio, its R3, or its notch.
std::string failureOf(const PairTable& table, const FitBounds& bounds, const SectionPlan& s, double fiHz) {
  const double ratio = (s.fcHz / fiHz) * (s.fcHz / fiHz);
  const double limit = table.ratioLimit();
  if (ratio > limit || ratio * limit < 1.0) {
    return "vorrebbe R2/R4 = (f0/fi)² = " + figure(ratio, "%.4g") + ", fuori dai rapporti possibili (da 1/" +
           figure(limit, "%.0f") + " a " + figure(limit, "%.0f") + ")";
  }
  if (!fitSection(table, s.fcHz, s.q, fiHz, bounds)) {
    return "vorrebbe R3 = Q·√(R2·R4) fuori dal campo dei resistori, " + rangeText();
  }
  const double notchRatio = (*s.fzHz / fiHz) * (*s.fzHz / fiHz);
  return "vorrebbe per i suoi zeri (fn = " + figure(*s.fzHz) + " Hz) Rh/Rl = " + figure(notchRatio, "%.4g") +
         ", fuori dai rapporti possibili";
}

void checkClock(const PairTable& table, const FitBounds& bounds, const std::vector<SectionPlan>& sections,
                double clockHz, int ratio) {
  const ClockSpan span = chipFrequencySpan(table, sections);
  const double fi = clockHz / ratio;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionPlan& s = sections[k];
    if (fitSection(table, s.fcHz, s.q, fi, bounds) && (!s.fzHz || fitNotch(table, *s.fzHz, fi, bounds))) continue;
    if (span.from > span.to) refuseSpan(span, sections, ratio);
    throw Refusal("con il clock di " + figure(clockHz) + " Hz (rapporto " + std::to_string(ratio) + ") " +
                     sectionName(static_cast<int>(k), s) + " " + failureOf(table, bounds, s, fi) +
                     ": vanno bene i clock " + clockSpanText(span, ratio));
  }
}

double clockOf(const PairTable& table, const std::vector<SectionPlan>& sections, const CircuitSetup& setup) {
  const int ratio = setup.ratio;
  const double centreHz = setup.centreHz;
  const FitBounds bounds = seriesBounds(setup.series);
  if (setup.clockHz) {
    const double clock = *setup.clockHz;
    checkClock(table, bounds, sections, clock, ratio);
    return clock;
  }
  const double nominal = ratio * centreHz;
  if (const auto chosen = chooseClock(table, bounds, sections, nominal, ratio)) return *chosen;
  const ClockSpan span = chipFrequencySpan(table, sections);
  if (span.from > span.to) refuseSpan(span, sections, ratio);
  const std::string window = "nessun clock entro ±3 % di " + std::to_string(ratio) + "·f0 = " + figure(nominal) +
                             " Hz costruisce tutte le sezioni";
  if (span.to < centreHz * (1.0 - clockWindow) || span.from > centreHz * (1.0 + clockWindow)) {
    throw Refusal(window + ": il campo dei resistori le costruisce con i clock " + clockSpanText(span, ratio) +
                     ", da dare con --clock");
  }
  // The window meets the span, yet no clock of it builds every section:
  // say which one fails at the nominal clock.
  const double fi = std::clamp(centreHz, span.from, span.to);
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const SectionPlan& s = sections[k];
    if (!fitSection(table, s.fcHz, s.q, fi, bounds) || (s.fzHz && !fitNotch(table, *s.fzHz, fi, bounds))) {
      throw Refusal(window + ": a " + clockText(fi * ratio) + " Hz " + sectionName(static_cast<int>(k), s) + " " +
                       failureOf(table, bounds, s, fi));
    }
  }
  throw Refusal(window);
}

// ---------------------------------------------------------------- gains

// The response, normalised to the centre, of the chip's BP output with
// R1 = 1 Ω: −(R2/R1)·ωi·s / (s² + (R2/R3)·ωi·s + (R2/R4)·ωi²).
Roots bandpassShape(const SectionFit& fit, double fi) {
  Roots shape;
  const double root = std::sqrt(fit.r2 / fit.r4);
  for (const Complex& pole : quadraticRoots(fi * root, root * fit.r3 / fit.r2)) shape.poles.push_back(pole);
  shape.originZeros = 1;
  shape.gain = -fit.r2 * fi;
  return shape;
}

// The notch output with Rg = 1 Ω: (R2/R1)·(Rg/Rh)·(s² + (Rh/Rl)·ωi²) / D.
Roots notchShape(const SectionFit& fit, const NotchFit& notch, double r1, double fi) {
  Roots shape;
  const double root = std::sqrt(fit.r2 / fit.r4);
  for (const Complex& pole : quadraticRoots(fi * root, root * fit.r3 / fit.r2)) shape.poles.push_back(pole);
  const double zero = fi * std::sqrt(notch.rh / notch.rl);
  shape.zeros = {Complex(0.0, zero), Complex(0.0, -zero)};
  shape.gain = fit.r2 / (r1 * notch.rh);
  return shape;
}

Roots scaled(Roots h, double factor) {
  h.gain *= factor;
  return h;
}

// The range the peaks are looked for in, normalised: wide enough for the
// asymptotes of a notch section to count.
constexpr double peakFrom = 1e-3, peakTo = 1e3;

// The product of the sections placed so far, `before`, with its levels
// at fixed sample points kept up to date as each section is appended: the
// points where the sections' peaks can lie, from their plans (peakSamples
// of the planned cells and zeros). The peak of before·shape for a trial
// shape then costs the shape's levels at those points and a few exact
// climbs, not a search of the whole product.
class RunningLevels {
 public:
  RunningLevels(const std::vector<SectionPlan>& plans, double centreHz) {
    Roots planned;
    for (const SectionPlan& plan : plans) {
      planned = multiply(planned, bandpassPoleCell(plan.fcHz / centreHz, plan.q));
      if (plan.fzHz) planned = multiply(planned, axisZeroCell(*plan.fzHz / centreHz));
    }
    points_ = peakSamples(planned, peakFrom, peakTo);
    levels_.assign(points_.size(), 0.0);
  }

  const Roots& before() const { return before_; }

  // append: the next section's output after those before it.
  void append(const Roots& output) {
    for (std::size_t i = 0; i < points_.size(); ++i) levels_[i] += magnitudeDb(output, points_[i]);
    before_ = multiply(before_, output);
  }

  // peakWith: the peak of before·shape.
  Peak peakWith(const Roots& shape) const {
    std::vector<double> levels(levels_);
    for (std::size_t i = 0; i < points_.size(); ++i) levels[i] += magnitudeDb(shape, points_[i]);
    return peakOfSamples(multiply(before_, shape), points_, levels);
  }

  // peak: that of before itself.
  Peak peak() const { return peakOfSamples(before_, points_, levels_); }

 private:
  std::vector<double> points_;
  std::vector<double> levels_;  // dB, of before
  Roots before_;
};

double gainOf(const Peak& peak) { return std::pow(10.0, peak.db / 20.0); }

// One way to place a section's resistors: a decade shift of some of them
// and the resistor that sets the gain.
struct Placement {
  double shift = 1.0;
  double setter = 0.0;
};

// place: the decade shift (of values that the range holds) and the value
// of the gain-setting resistor, nearest its target, that keep the
// section's resistors nearest the middle of the range, √(Rmin·Rmax), in
// their geometric mean. The setter's target grows with the shift.
std::optional<Placement> place(const ValueRange& range, const std::vector<double>& shifted, double setterTarget) {
  const double middle = std::log(std::sqrt(lowestResistance * highestResistance));
  std::optional<Placement> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int decade = -5; decade <= 5; ++decade) {
    const double shift = std::pow(10.0, decade);
    double logSum = 0.0;
    bool inRange = true;
    for (double r : shifted) {
      inRange = inRange && range.exact(r * shift) != 0.0;
      logSum += std::log(r * shift);
    }
    const double setter = range.nearest(setterTarget * shift);
    if (!inRange || setter == 0.0) continue;
    const double distance = std::fabs((logSum + std::log(setter)) / static_cast<double>(shifted.size() + 1) - middle);
    if (distance < bestDistance) {
      best = Placement{shift, setter};
      bestDistance = distance;
    }
  }
  return best;
}

[[noreturn]] void refuseGain(int index, const SectionPlan& s, const char* resistor, double target, double gain) {
  throw Refusal("per il guadagno di picco " + figure(gain) + " " + sectionName(index, s) + " vorrebbe " +
                   resistor + " = " + resistanceText(target) + ", fuori dal campo " + rangeText() +
                   " anche spostando di decade gli altri suoi resistori: provate un altro --guadagno");
}

double r1TargetOf(const SectionFit& fit, const RunningLevels& before, double fi, double gain) {
  return gainOf(before.peakWith(bandpassShape(fit, fi))) / gain;
}

double rgTargetOf(const SectionFit& fit, const NotchFit& notch, double r1, const RunningLevels& before, double fi,
                  double gain) {
  return gain / gainOf(before.peakWith(notchShape(fit, notch, r1, fi)));
}

// A section fitted with its gain resistor in view, placed, and how well
// the gain resistor rounds.
template <typename Fit>
struct Placed {
  Fit fit;
  Placement placement;
  double setterError = 0;
};

// better: within the bounds (the fit's and the setter's) before not, then
// the smaller error of the setter.
template <typename Fit>
bool better(const Placed<Fit>& a, const std::optional<Placed<Fit>>& b, const FitBounds& bounds) {
  if (!b) return true;
  const bool aWithin = a.fit.withinBounds && std::fabs(a.setterError) <= bounds.gain;
  const bool bWithin = b->fit.withinBounds && std::fabs(b->setterError) <= bounds.gain;
  if (aWithin != bWithin) return aWithin;
  return std::fabs(a.setterError) < std::fabs(b->setterError);
}

// The rounds of fitting a section again with its gain resistor in view:
// the target per ohm of the level comes from the fit before, and the
// shape, so the target, moves a little with each fit.
constexpr int gainRounds = 4;

// The section's resistors chosen and its R1 (and Rg) set so that its
// output, and in a notch section also the chip's BP output, peaks at G
// after `before`. The steps:
//   1. R1's target is the BP output's peak with R1 = 1 Ω, over G: it grows
//      with R2, so the section is fitted again with the R1 that each R2
//      would take in view (FitBounds::gainPerOhm), a few rounds, each from
//      the target of the fit before, and the best round placed at the
//      decade nearest the middle of the range;
//   2. for a notch, Rg the same way from the notch output, with Rh.
CircuitSection gainSection(const PairTable& table, FitBounds bounds, const SectionPlan& plan, int index,
                           const SectionFit& found, const NotchFit& foundNotch, const RunningLevels& before, double fiHz,
                           double centreHz, double gain) {
  const ValueRange& range = table.range();
  const double fi = fiHz / centreHz;
  CircuitSection section;
  section.fcHz = plan.fcHz;
  section.q = plan.q;
  section.fzHz = plan.fzHz;
  // 1. R1.
  std::optional<Placed<SectionFit>> chip;
  SectionFit basis = found;
  for (int round = 0; round < gainRounds; ++round) {
    bounds.gainPerOhm = r1TargetOf(basis, before, fi, gain) / basis.r2;
    const auto fit = fitSection(table, plan.fcHz, plan.q, fiHz, bounds);
    if (!fit) break;
    const double target = r1TargetOf(*fit, before, fi, gain);
    if (const auto at = place(range, {fit->r2, fit->r3, fit->r4}, target)) {
      const Placed<SectionFit> placed{*fit, *at, at->setter / (target * at->shift) - 1.0};
      if (better(placed, chip, bounds)) chip = placed;
    }
    if (fit->r2 == basis.r2 && fit->r3 == basis.r3 && fit->r4 == basis.r4) break;
    basis = *fit;
  }
  if (!chip) refuseGain(index, plan, "R1", r1TargetOf(found, before, fi, gain), gain);
  section.fit = chip->fit;
  section.fit.r2 = range.exact(chip->fit.r2 * chip->placement.shift);
  section.fit.r3 = range.exact(chip->fit.r3 * chip->placement.shift);
  section.fit.r4 = range.exact(chip->fit.r4 * chip->placement.shift);
  section.fit.r1 = section.r1 = chip->placement.setter;
  section.fit.r1Error = chip->setterError;
  section.h0bp = -section.fit.r3 / section.r1;
  section.output = scaled(bandpassShape(section.fit, fi), 1.0 / section.r1);
  if (!plan.fzHz) return section;
  // 2. Rg.
  std::optional<Placed<NotchFit>> op;
  NotchFit notchBasis = foundNotch;
  for (int round = 0; round < gainRounds; ++round) {
    bounds.gainPerOhm = rgTargetOf(section.fit, notchBasis, section.r1, before, fi, gain) / notchBasis.rh;
    const auto notch = fitNotch(table, *plan.fzHz, fiHz, bounds);
    if (!notch) break;
    const double target = rgTargetOf(section.fit, *notch, section.r1, before, fi, gain);
    if (const auto at = place(range, {notch->rh, notch->rl}, target)) {
      const Placed<NotchFit> placed{*notch, *at, at->setter / (target * at->shift) - 1.0};
      if (better(placed, op, bounds)) op = placed;
    }
    if (notch->rh == notchBasis.rh && notch->rl == notchBasis.rl) break;
    notchBasis = *notch;
  }
  if (!op) refuseGain(index, plan, "Rg", rgTargetOf(section.fit, foundNotch, section.r1, before, fi, gain), gain);
  NotchFit notch = op->fit;
  notch.rh = range.exact(op->fit.rh * op->placement.shift);
  notch.rl = range.exact(op->fit.rl * op->placement.shift);
  notch.rg = section.rg = op->placement.setter;
  notch.rgError = op->setterError;
  section.notch = notch;
  section.output = scaled(notchShape(section.fit, notch, section.r1, fi), section.rg);
  return section;
}

}  // namespace

// ---------------------------------------------------------------- the circuit

namespace {

// The circuit's own figures, before its sections.
Circuit circuitHeading(const DesignResponse& design, const CircuitSetup& setup) {
  if (!design.bandpass) {
    throw Refusal("circuito è per i progetti passabanda: questo progetto è solo passabasso (QBP <= 0)");
  }
  if (design.cascadeZeroCells.size() > design.cascadePoleCells.size()) {
    throw Refusal("il progetto ha più coppie di zeri che di poli: ogni sezione a notch vuole la sua coppia di poli");
  }
  Circuit circuit;
  circuit.title = design.title;
  circuit.centreHz = setup.centreHz;
  circuit.ratio = setup.ratio;
  circuit.series = setup.series;
  circuit.gain = setup.gain;
  circuit.passEdges = design.passEdges;
  return circuit;
}

// A section of a shape chosen elsewhere, placed at its decade with its R1
// (and Rg) after `before`.
CircuitSection placedSection(const ValueRange& range, const SectionPlan& plan, int index, const SectionChoice& choice,
                             const RunningLevels& before, double fiHz, double centreHz, double gain) {
  const double fi = fiHz / centreHz;
  CircuitSection section;
  section.fcHz = plan.fcHz;
  section.q = plan.q;
  section.fzHz = plan.fzHz;
  const SectionFit& fit = choice.fit;
  const double target = r1TargetOf(fit, before, fi, gain);
  const auto chip = place(range, {fit.r2, fit.r3, fit.r4}, target);
  if (!chip) refuseGain(index, plan, "R1", target, gain);
  section.fit = fit;
  section.fit.r2 = range.exact(fit.r2 * chip->shift);
  section.fit.r3 = range.exact(fit.r3 * chip->shift);
  section.fit.r4 = range.exact(fit.r4 * chip->shift);
  section.fit.r1 = section.r1 = chip->setter;
  section.fit.r1Error = chip->setter / (target * chip->shift) - 1.0;
  section.h0bp = -section.fit.r3 / section.r1;
  section.output = scaled(bandpassShape(section.fit, fi), 1.0 / section.r1);
  if (!choice.notch) return section;
  const NotchFit& found = *choice.notch;
  const double rgTarget = rgTargetOf(section.fit, found, section.r1, before, fi, gain);
  const auto op = place(range, {found.rh, found.rl}, rgTarget);
  if (!op) refuseGain(index, plan, "Rg", rgTarget, gain);
  NotchFit notch = found;
  notch.rh = range.exact(found.rh * op->shift);
  notch.rl = range.exact(found.rl * op->shift);
  notch.rg = section.rg = op->setter;
  notch.rgError = op->setter / (rgTarget * op->shift) - 1.0;
  section.notch = notch;
  section.output = scaled(notchShape(section.fit, notch, section.r1, fi), section.rg);
  return section;
}

// The sections of the plans made one after the other, each after those
// before it, with the peak of the cascade at its output; the whole circuit.
template <typename MakeSection>
void appendSections(Circuit& circuit, const std::vector<SectionPlan>& plans, MakeSection make) {
  RunningLevels before(plans, circuit.centreHz);
  for (std::size_t k = 0; k < plans.size(); ++k) {
    CircuitSection section = make(k, before);
    before.append(section.output);
    section.peakDb = before.peak().db;
    circuit.sections.push_back(std::move(section));
  }
  circuit.total = before.before();
}

}  // namespace

Circuit buildCircuitOf(const DesignResponse& design, const CircuitSetup& setup, double clockHz,
                       const std::vector<SectionChoice>& choices) {
  Circuit circuit = circuitHeading(design, setup);
  const ValueRange range(setup.series, lowestResistance, highestResistance);
  const std::vector<SectionPlan> plans = cascadeOrder(design, circuit.centreHz);
  circuit.clockChosen = !setup.clockHz;
  circuit.clockHz = clockHz;
  const double fiHz = clockHz / circuit.ratio;
  appendSections(circuit, plans, [&](std::size_t k, const RunningLevels& before) {
    return placedSection(range, plans[k], static_cast<int>(k), choices[k], before, fiHz, circuit.centreHz,
                         circuit.gain);
  });
  return circuit;
}

Circuit buildCircuit(const DesignResponse& design, const CircuitSetup& setup) {
  Circuit circuit = circuitHeading(design, setup);
  // 1. The sections in cascade order, and whether the range builds each.
  const PairTable table(ValueRange(setup.series, lowestResistance, highestResistance));
  const std::vector<SectionPlan> plans = cascadeOrder(design, circuit.centreHz);
  checkReach(table, plans);
  // 2. The clock.
  circuit.clockChosen = !setup.clockHz;
  circuit.clockHz = clockOf(table, plans, setup);
  const double fiHz = circuit.clockHz / circuit.ratio;
  // 3. Each section fitted, then given its gain after those before it.
  const FitBounds bounds = seriesBounds(setup.series);
  appendSections(circuit, plans, [&](std::size_t k, const RunningLevels& before) {
    const SectionPlan& plan = plans[k];
    const SectionFit fit = *fitSection(table, plan.fcHz, plan.q, fiHz, bounds);
    const NotchFit notch = plan.fzHz ? *fitNotch(table, *plan.fzHz, fiHz, bounds) : NotchFit{};
    return gainSection(table, bounds, plan, static_cast<int>(k), fit, notch, before, fiHz, circuit.centreHz,
                       circuit.gain);
  });
  return circuit;
}

}  // namespace manualetto
