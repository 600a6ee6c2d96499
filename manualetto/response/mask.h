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

// The frequencies a response is judged at against a mask, ascending, each
// marked as lying in the pass band, in a stop region, or in neither.
struct MaskGrid {
  std::vector<double> omega;
  std::vector<char> inPass;
  std::vector<char> inStop;
};

// maskGrid: the grid for judging `response` (and circuits near it) against
// the mask, fine against its narrowest feature. In the pass band a log
// spacing of a twentieth of the narrowest relative half-power width 1/Q of
// its poles, with every pole's frequency and the edges among the points.
// Each stop region from its edge outward over three decades, with steps
// that start as fine and grow by 5 % a point, and sixteen points between
// each two neighbouring zeros on the axis there (the lobes of an elliptic
// stop band, whose peaks come back up to the attenuation), the zeros and
// the pole frequencies among them.
// Example: a Chebyshev band-pass of QBP 10 and Q up to 57 against its own
// band gets about 120 points in the pass band.
MaskGrid maskGrid(const Mask& mask, const Roots& response);

// judgeLevels: the verdict of the levels in dB at the grid's points. The
// levels are first normalised to their own maximum (refined by a parabola
// through the highest point and its two neighbours in log ω), as a response
// is normalised: the pass margin is the least level + R in the pass band,
// the stop margin the least −A − level in the stop regions. Met when
// neither is below −maskToleranceDb. The ideal design, the circuit and
// every circuit of a tolerance analysis are judged by this one function.
// Example: levels {-1, 0, -1} all in a pass band of R = 1 give a pass
// margin of 0 dB (the refined maximum lies at the middle point).
MaskVerdict judgeLevels(const Mask& mask, const MaskGrid& grid, const std::vector<double>& levelsDb);

// checkMask: the verdict of the response `total` against the mask,
// judgeLevels of its levels on maskGrid(mask, total).
// Example: a Chebyshev band-pass against its own ripple edges has a pass
// margin of 0 dB (its ripple reaches -R at the edges).
MaskVerdict checkMask(const Roots& total, const Mask& mask);

}  // namespace manualetto
