// mask.cpp -- a response against its mask.
#include "manualetto/response/mask.h"

#include <algorithm>
#include <cmath>

namespace manualetto {

namespace {

// Points per narrowest relative half-power width in the pass band, and
// between two neighbouring zeros of a stop band.
constexpr double pointsPerWidth = 20.0;
constexpr int pointsPerLobe = 16;
// How the steps of a stop region grow away from its edge, and how far it
// reaches: three decades.
constexpr double stepGrowth = 1.05;
constexpr double stopReach = 1000.0;
// The finest and the coarsest relative step, whatever the poles.
constexpr double finestStep = 1e-6;
constexpr double coarsestStep = 1e-2;
// A pass band from 0 starts this far below its upper edge.
constexpr double lowestPassFraction = 1e-3;

// The narrowest relative half-power width of the poles, 1/Q, over 20.
double passStep(const Roots& response) {
  double step = coarsestStep;
  for (const Complex& pole : response.poles) {
    const double modulus = std::abs(pole);
    if (modulus > 0.0) step = std::min(step, 2.0 * std::fabs(pole.real()) / modulus / pointsPerWidth);
  }
  return std::max(step, finestStep);
}

// Evenly spaced in log ω from `from` to `to`, both included.
void addLogRun(std::vector<double>& points, double from, double to, double step) {
  if (!(from > 0.0) || !(to > from)) return;
  const double span = std::log(to / from);
  const int count = std::clamp(static_cast<int>(std::ceil(span / step)), 1, 200000);
  for (int i = 0; i <= count; ++i) points.push_back(from * std::exp(span * i / count));
}

// From `edge` outward to `end` (below or above it), steps growing from `step`.
void addGrowingRun(std::vector<double>& points, double edge, double end, double step) {
  const double direction = end > edge ? 1.0 : -1.0;
  double logOffset = 0.0;
  const double reach = std::fabs(std::log(end / edge));
  while (logOffset < reach) {
    points.push_back(edge * std::exp(direction * logOffset));
    logOffset += step;
    step = std::min(step * stepGrowth, 0.05);
  }
  points.push_back(end);
}

// The frequencies of the roots in [from, to], and between each two
// neighbouring axis zeros there, the points of a lobe.
void addRootPoints(std::vector<double>& points, const Roots& response, double from, double to) {
  std::vector<double> zeros;
  for (const Complex& zero : response.zeros) {
    const double w = std::fabs(zero.imag());
    if (zero.imag() > 0.0 && w >= from && w <= to) zeros.push_back(w);
  }
  for (const Complex& pole : response.poles) {
    const double w = std::fabs(pole.imag());
    if (w >= from && w <= to) points.push_back(w);
  }
  std::sort(zeros.begin(), zeros.end());
  std::vector<double> bounds{from};
  bounds.insert(bounds.end(), zeros.begin(), zeros.end());
  bounds.push_back(to);
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    if (bounds[i + 1] > bounds[i]) addLogRun(points, bounds[i], bounds[i + 1], std::log(bounds[i + 1] / bounds[i]) / pointsPerLobe);
  }
}

struct Region {
  double from, to;
};

// A lower edge holds below itself, an upper one above; with no band to
// tell, an edge below 1 is a lower one.
Region stopRegion(const Mask& mask, double edge) {
  const double middle = mask.band ? std::sqrt(std::max(mask.band->first, 0.0) * mask.band->second) : 1.0;
  const bool lower = mask.band ? edge < std::max(middle, mask.band->first) : edge < 1.0;
  return lower ? Region{edge / stopReach, edge} : Region{edge, edge * stopReach};
}

Region passRegion(const Mask& mask) {
  const double high = mask.band->second;
  const double low = mask.band->first > 0.0 ? mask.band->first : high * lowestPassFraction;
  return {low, high};
}

bool within(double w, const Region& region) { return w >= region.from * (1 - 1e-12) && w <= region.to * (1 + 1e-12); }

}  // namespace

bool hasLimits(const Mask& mask) { return mask.band || !mask.stopEdges.empty(); }

Mask normalisedMask(const Mask& hz, double centreHz) {
  Mask mask = hz;
  if (mask.band) mask.band = std::pair{mask.band->first / centreHz, mask.band->second / centreHz};
  for (double& edge : mask.stopEdges) edge /= centreHz;
  return mask;
}

MaskGrid maskGrid(const Mask& mask, const Roots& response) {
  const double step = passStep(response);
  std::vector<double> points;
  std::vector<Region> stops;
  for (double edge : mask.stopEdges) stops.push_back(stopRegion(mask, edge));
  if (mask.band) {
    const Region pass = passRegion(mask);
    addLogRun(points, pass.from, pass.to, step);
    addRootPoints(points, response, pass.from, pass.to);
    // Between the band and each stop edge, as finely: a circuit that peaks
    // there is normalised to that peak.
    for (const Region& stop : stops) {
      if (stop.to <= pass.from) addLogRun(points, stop.to, pass.from, step);
      if (stop.from >= pass.to) addLogRun(points, pass.to, stop.from, step);
    }
  }
  if (!mask.band) {
    // Between the stop regions (or, beyond the only one, out to twice the
    // farthest pole frequency), as finely: the response's maximum, which the
    // levels are normalised to, lies there.
    double from = 0.0, to = 0.0;
    for (const Complex& pole : response.poles) {
      const double w = std::abs(pole);
      from = from > 0.0 ? std::min(from, w / 2.0) : w / 2.0;
      to = std::max(to, 2.0 * w);
    }
    for (const Region& stop : stops) {
      if (stop.to < 1.0) from = stop.to;
      if (stop.from > 1.0) to = stop.from;
    }
    addLogRun(points, from, to, step);
    addRootPoints(points, response, from, to);
  }
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const Region& stop = stops[i];
    const bool lower = mask.stopEdges[i] == stop.to;
    addGrowingRun(points, lower ? stop.to : stop.from, lower ? stop.from : stop.to, step);
    addRootPoints(points, response, stop.from, stop.to);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  MaskGrid grid;
  grid.omega = std::move(points);
  grid.inPass.assign(grid.omega.size(), 0);
  grid.inStop.assign(grid.omega.size(), 0);
  for (std::size_t k = 0; k < grid.omega.size(); ++k) {
    const double w = grid.omega[k];
    if (mask.band && within(w, passRegion(mask))) grid.inPass[k] = 1;
    for (const Region& stop : stops) grid.inStop[k] = grid.inStop[k] || within(w, stop);
  }
  return grid;
}

MaskVerdict judgeLevels(const Mask& mask, const MaskGrid& grid, const std::vector<double>& levelsDb) {
  MaskVerdict verdict;
  if (levelsDb.empty()) return verdict;
  // 1. The maximum: the highest point, refined by the parabola through it
  // and its neighbours (in log ω, where a resonance is nearly symmetric).
  std::size_t top = 0;
  for (std::size_t k = 1; k < levelsDb.size(); ++k) {
    if (levelsDb[k] > levelsDb[top]) top = k;
  }
  double peak = levelsDb[top];
  if (top > 0 && top + 1 < levelsDb.size()) {
    const double x0 = std::log(grid.omega[top - 1]), x1 = std::log(grid.omega[top]), x2 = std::log(grid.omega[top + 1]);
    const double y0 = levelsDb[top - 1], y1 = levelsDb[top], y2 = levelsDb[top + 1];
    const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1);
    const double curvature = (d12 - d01) / (x2 - x0);
    if (curvature < 0.0 && std::isfinite(curvature)) {
      const double slope = d01 + curvature * (x1 - x0);  // at x1, of the parabola
      peak = std::max(peak, y1 - slope * slope / (4.0 * curvature));
    }
  }
  // 2. The margins against the normalised levels.
  for (std::size_t k = 0; k < levelsDb.size(); ++k) {
    const double level = levelsDb[k] - peak;
    if (grid.inPass[k]) {
      const double margin = level + mask.rippleDb;
      verdict.passMarginDb = std::min(verdict.passMarginDb.value_or(margin), margin);
    }
    if (grid.inStop[k]) {
      const double margin = -mask.attenuationDb - level;
      verdict.stopMarginDb = std::min(verdict.stopMarginDb.value_or(margin), margin);
    }
  }
  verdict.met = verdict.passMarginDb.value_or(0.0) >= -maskToleranceDb &&
                verdict.stopMarginDb.value_or(0.0) >= -maskToleranceDb;
  return verdict;
}

MaskVerdict checkMask(const Roots& total, const Mask& mask) {
  const MaskGrid grid = maskGrid(mask, total);
  std::vector<double> levels;
  levels.reserve(grid.omega.size());
  for (const double w : grid.omega) levels.push_back(magnitudeDb(total, w));
  return judgeLevels(mask, grid, levels);
}

}  // namespace manualetto
