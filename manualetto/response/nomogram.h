// nomogram.h -- the curves from which the least number of poles is read:
// the attenuation of the n-pole prototype of a response, n = 1 … N, against
// the normalised frequency Ω. Each prototype comes from the booklet's own
// tables (prototypeTable) and is evaluated by the response module, so the
// curves are those of the cells the tables print.
#pragma once
#include <optional>
#include <vector>

#include "manualetto/prototype/prototype_setup.h"
#include "manualetto/response/response.h"

namespace manualetto {

struct NomogramCurve {
  int poles = 0;                      // n
  Roots response;                     // its maximum over Ω is 0 dB
  std::vector<double> attenuationDb;  // at each Ω of the grid: ≥ 0, +∞ at a zero
};

struct Nomogram {
  std::vector<double> omega;          // nomogramGrid()
  std::vector<NomogramCurve> curves;  // n = 1 … N, in order
};

// nomogramGrid: the Ω of the curves, 201 points log-spaced from 0.1 to 10
// (100 a decade), 1 among them exactly.
// Example: nomogramGrid()[100] == 1; nomogramGrid().back() == 10.
std::vector<double> nomogramGrid();

// attenuationDb: the attenuation of a response whose maximum is 0 dB,
// -magnitudeDb, never below 0 (rounding at a ripple peak gives no -1e-15),
// +infinity at a zero on the jΩ axis.
// Example: attenuationDb(lowpassCascade({{1, .5}}, {}).total, 1) == 3.0103.
double attenuationDb(const Roots& response, double omega);

// nomogram: the curves of the response of `setup` (with its ripple,
// attenuation or norm; its poles do not matter) for n = 1 …
// largestN, 1 ≤ largestN ≤ maxPoles (std::out_of_range otherwise). A
// Refusal (Italian) names the first n whose curve cannot be worked out:
// an attenuation that is not a number, in the pass band (Ω ≤ 1) one that
// is infinite or, for Chebyshev and elliptic, beyond the ripple, or from
// an elliptic Ωs on one short of the attenuation.
// Example: nomogram(chebisheff --ripple 1, 5).curves[2] is n = 3, whose
// attenuation at Ω = 1 is 1 dB.
Nomogram nomogram(const PrototypeSetup& setup, int largestN);

// leastOrderAt: the least n of the curves whose attenuation at Ω = S,
// worked out from its response rather than read between grid points, is at
// least A dB (less 1e-6 dB, so that an elliptic stop band that just reaches
// A counts); none when no curve reaches it.
// Example: for chebisheff --ripple 1, leastOrderAt(curves, 2, 40) == 5,
// as leastOrders({1, 40, 2}).chebyshev.
std::optional<int> leastOrderAt(const std::vector<NomogramCurve>& curves, double selectivity,
                                double wantedDb);

}  // namespace manualetto
