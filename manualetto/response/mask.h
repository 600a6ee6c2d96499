// mask.h -- the requirements of a filter as a mask on its response: in the
// pass band the response stays within R dB of its maximum, beyond each
// stop edge it stays at least A dB below it. Frequencies are normalised
// (the band-pass centre is 1).
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manualetto/cli/request.h"
#include "manualetto/response/response.h"

namespace manualetto {

struct Mask {
  std::optional<std::pair<double, double>> band;  // where the ripple holds
  double rippleDb = 0;
  std::vector<double> stopEdges;  // ascending; below the band a lower edge, above it an upper one
  double attenuationDb = 0;
};

// maskOf: the mask of the request's --banda, --ripple, --arresto and
// --attenuazione, divided by --f0 when it is given; nothing without them.
// Example: --f0 10000 --banda 9500 10500 gives the band (.95, 1.05).
std::optional<Mask> maskOf(const Request& request);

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

// verdictLine: the Italian line that risposta prints for a mask.
// Example: "La maschera è rispettata: margine minimo 0.00 dB in banda
// passante, 8.86 dB in banda attenuata."
std::string verdictLine(const MaskVerdict& verdict);

}  // namespace manualetto
