// requirements.h -- a band-pass filter's requirements in Hz turned into
// what passabanda asks for: the centre, QBP, the selectivity and the least
// number of poles of each response, and the script of a design.
//
// The pass band runs from F1 to F2, the edges where the ripple of R dB
// ends (not the -3 dB points), so f0 = √(F1·F2) and QBP = f0 / (F2 - F1).
// Under passabanda's transformation s → QBP·(s + 1/s) a frequency f maps to
// the prototype frequency Ω = QBP·|f/f0 - f0/f|: the response is
// geometrically symmetric about f0 (f and f0²/f have the same attenuation),
// so of two stop edges the one with the smaller Ω binds, and the
// selectivity is that Ω.
#pragma once
#include <optional>
#include <vector>

#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/mask.h"

namespace manualetto {

struct RequirementFigures {
  double f1 = 0, f2 = 0;         // the pass band, Hz
  double rippleDb = 0, attenuationDb = 0;
  double f0 = 0;                 // the geometric centre
  double qbp = 0;
  std::vector<double> stopEdges;   // Hz, ascending
  std::vector<double> stopOmegas;  // the prototype Ω of each
  double selectivity = 0;          // the smallest of them
  std::size_t bindingEdge = 0;     // its index in stopEdges
  // The ripple of the design when it is tighter than the mask's
  // (--ripple-progetto), or 0: the orders and the script then use it, and
  // the mask keeps rippleDb.
  double designRippleDb = 0;
};

// designRipple: the ripple the design is made with.
// Example: designRipple(figures) == figures.rippleDb when designRippleDb is 0.
double designRipple(const RequirementFigures& figures);

// requirementFigures: the figures of a mask in Hz, which has a band.
// Example: band 9500..10500, stop 8500 and 11800 Hz: f0 = 9987.492,
// QBP = 9.987492, Ω = 2.344 at 8500 and 3.233 at 11800: 8500 binds.
RequirementFigures requirementFigures(const Mask& hz);

// prototypeOmega: Ω = QBP·|f/f0 - f0/f|. Example: prototypeOmega(f0·1.1, f0, 10) == 1.909091.
double prototypeOmega(double f, double f0, double qbp);

// The least n of one response for the requirements, and what that n gives.
struct ResponseOrder {
  Response response;
  std::optional<int> poles;                // none beyond maxPoles
  std::vector<double> attenuationAtEdges;  // dB at each stop edge (empty without n)
};

// responseOrders: with the design's ripple, Butterworth (counted with R dB at the pass-band edges),
// Chebyshev and elliptic, in that order. The attenuations come from the
// prototype designed with that n, relative to its maximum.
// Example: for the figures above, chebisheff has n = 4.
std::vector<ResponseOrder> responseOrders(const RequirementFigures& figures);

// orderSpec: the prototype of the least-n design of a response
// (Butterworth normalised to R dB at Ω = 1).
// Example: chebisheff for the figures above: n = 4, r = .5.
PrototypeSpec orderSpec(const RequirementFigures& figures, const ResponseOrder& order);

}  // namespace manualetto
