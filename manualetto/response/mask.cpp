// mask.cpp -- a response against its mask.
#include "manualetto/response/mask.h"

#include <algorithm>
#include <cmath>

namespace manualetto {

namespace {

constexpr int pointsPerDecade = 2000;

// The lowest value of `value` over [from, to], on a log grid.
template <typename Value>
double lowestOver(double from, double to, Value value) {
  const int points = std::max(2, static_cast<int>(std::log10(to / from) * pointsPerDecade) + 2);
  double lowest = std::min(value(from), value(to));
  for (int i = 1; i + 1 < points; ++i) lowest = std::min(lowest, value(from * std::pow(to / from, i / (points - 1.0))));
  return lowest;
}

}  // namespace

bool hasLimits(const Mask& mask) { return mask.band || !mask.stopEdges.empty(); }

Mask normalisedMask(const Mask& hz, double centreHz) {
  Mask mask = hz;
  if (mask.band) mask.band = std::pair{mask.band->first / centreHz, mask.band->second / centreHz};
  for (double& edge : mask.stopEdges) edge /= centreHz;
  return mask;
}

MaskVerdict checkMask(const Roots& total, const Mask& mask) {
  MaskVerdict verdict;
  if (mask.band) {
    verdict.passMarginDb = lowestOver(mask.band->first, mask.band->second,
                                      [&](double w) { return magnitudeDb(total, w) + mask.rippleDb; });
  }
  for (double edge : mask.stopEdges) {
    // A lower edge holds below itself, an upper one above; with no band to
    // tell, an edge below 1 is a lower one.
    const double middle = mask.band ? std::sqrt(mask.band->first * mask.band->second) : 1.0;
    const bool lower = edge < middle;
    const double from = lower ? edge / 1000.0 : edge;
    const double to = lower ? edge : edge * 1000.0;
    const double margin =
        lowestOver(from, to, [&](double w) { return -mask.attenuationDb - magnitudeDb(total, w); });
    verdict.stopMarginDb = std::min(verdict.stopMarginDb.value_or(margin), margin);
  }
  verdict.met = verdict.passMarginDb.value_or(0.0) >= -maskToleranceDb &&
                verdict.stopMarginDb.value_or(0.0) >= -maskToleranceDb;
  return verdict;
}

}  // namespace manualetto
