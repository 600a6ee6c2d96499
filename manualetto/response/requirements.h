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
  MaskVerdict verdict;                     // of the band-pass design against the mask
};

// responseOrders: with the design's ripple, Butterworth (counted with R dB at the pass-band edges),
// Chebyshev and elliptic, in that order. The attenuations come from the
// prototype designed with that n, relative to its maximum; the verdict,
// worst margins over the whole pass band and the whole stop bands (an
// elliptic design's lobes included), from its band-pass cascade at the
// figures' QBP (bandpassCellsOf) against the mask normalised by f0, by
// checkMask as risposta judges the design passabanda makes.
// Example: for the figures above, chebisheff has n = 4.
std::vector<ResponseOrder> responseOrders(const RequirementFigures& figures);

// requirementsMask: the mask of the figures, in Hz.
// Example: its band is (f1, f2) and its ripple rippleDb.
Mask requirementsMask(const RequirementFigures& figures);

// The band-pass cells of a prototype under passabanda's s -> QBP·(s + 1/s):
// pole cells (fc, Qc) and the frequencies of the zero pairs.
struct BandpassCells {
  std::vector<std::pair<double, double>> poles;
  std::vector<double> zeros;
};

// bandpassCellsOf: a complex prototype pole p gives the two roots of
// s² − (p/QBP)·s + 1, each a cell (|s|, |s|/(−2·Re s)); a real pole −Ω the
// one cell (1, QBP/Ω); a zero pair ±jΩz the zeros ±jω at
// ω = √(1 + (Ωz/2QBP)²) ± Ωz/2QBP.
// Example: butterworth 3 at QBP 10 gives the cells (.9576229, 20.01875),
// (1.044252, 20.01875) and (1, 10).
BandpassCells bandpassCellsOf(const PrototypeTable& prototype, double qbp);

// orderSetup: the prototype of the least-n design of a response
// (Butterworth normalised to R dB at Ω = 1).
// Example: chebisheff for the figures above: n = 4, r = .5.
PrototypeSetup orderSetup(const RequirementFigures& figures, const ResponseOrder& order);

}  // namespace manualetto
