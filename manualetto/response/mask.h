// mask.h -- the requirements of a filter as a mask on its response: in the
// pass band the response stays within R dB of its maximum, beyond each
// stop edge it stays at least A dB below it. Frequencies are normalised
// (the band-pass centre is 1).
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "manualetto/response/response.h"

namespace manualetto {

struct Mask {
  std::optional<std::pair<double, double>> band;  // where the ripple holds
  double rippleDb = 0;
  std::vector<double> stopEdges;  // ascending; below the band a lower edge, above it an upper one
  double attenuationDb = 0;
};

// hasLimits: whether the mask holds a band or a stop edge at all.
// Example: hasLimits(Mask{}) == false.
bool hasLimits(const Mask& mask);

// normalisedMask: a mask in Hz with its frequencies divided by the centre.
// Example: a band 9500..10500 Hz at a centre of 10000 Hz gives (.95, 1.05).
Mask normalisedMask(const Mask& hz, double centreHz);

// The worst margins of a response against its mask, in dB: how far inside
// the allowed region the response stays at its worst point (negative: it
// crosses into the forbidden region).
struct MaskVerdict {
  std::optional<double> passMarginDb;
  std::optional<double> stopMarginDb;
  bool met = false;
};

// The printed cells of a transcript have seven digits, so a design that
// meets its mask exactly can miss it by a few thousandths of a dB.
inline constexpr double maskToleranceDb = 0.01;

// checkMask: the margins of the normalised response `total` (maximum 0 dB):
// the pass band sampled densely between its edges, each stop region from
// its edge outward over three decades (an elliptic response rises between
// its zeros there). Met when neither margin is below -maskToleranceDb.
// Example: a Chebyshev band-pass against its own ripple edges has a pass
// margin of 0 dB (its ripple reaches -R at the edges).
MaskVerdict checkMask(const Roots& total, const Mask& mask);

}  // namespace manualetto
