// yield_design.h -- the search for a design that is built from standard
// resistors and still meets its mask under their tolerance: each candidate
// design made as passabanda makes it from its script (script_design.h),
// its resistors chosen for the mask (mask_search.h), and its yield from
// the Monte Carlo (tolerance.h), exactly as `circuito` works them out from
// passabanda's transcript of that script.
//
// The candidates, for the requirements in Hz (band F1..F2 within R dB,
// A dB beyond the stop edges):
//   - each response (or only the one given): Butterworth (R dB at the
//     band's edges), Chebyshev (passabanda's own path), elliptic;
//   - n from the least of that response for the mask up to three more,
//     at most 20;
//   - design ripples RD = R, R/2, R/4 and R/8 (or only the one given), the
//     pass band of the design tighter than the mask's;
//   - for the elliptic, design attenuations A, A + 5 and A + 10 dB.
// Every design has its pass band at F1..F2 (QBP = f0/(F2 − F1), f0 =
// √(F1·F2)), so that a design ripple RD leaves R − RD to the parts. A
// candidate whose ideal design does not meet the mask is not built.
//
// The candidates go by n, the number of sections (every response has n
// band-pass sections); within one n by response, RD from the largest, AD
// from the smallest. The search stops after the n at which some candidate
// reaches the yield: the recommended design has the fewest sections that
// reach it, and the highest yield among those (the first of equal ones).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/prototype/prototype_setup.h"
#include "manualetto/response/requirements_file.h"

namespace manualetto {

struct YieldDesignSetup {
  Mask maskHz;                           // with a band; its ripple R and attenuation A
  std::optional<double> designRippleDb;  // only this RD
  std::optional<Response> response;      // only this response
  Series series = Series::E96;
  int ratio = 100;
  ToleranceSetup tolerance;
  double targetPercent = 95;
};

struct YieldCandidate {
  Response response = Response::Butterworth;
  int n = 0;
  double designRippleDb = 0;
  std::optional<double> designAttenuationDb;  // elliptic
  std::string refusal;    // why no circuit builds it; then nothing below is set
  MaskVerdict nominal;    // of the circuit of nominal values, chosen for the mask
  MaskVerdict ideal;      // of the design itself
  YieldResult yield;
  Circuit circuit;
  std::string script;     // for passabanda
  bool reached = false;   // the yield reaches the target
};

struct YieldDesign {
  double centreHz = 0, qbp = 0;
  std::vector<YieldCandidate> tried;         // in the order tried
  int withoutMask = 0;                       // candidates whose ideal design misses the mask
  std::optional<std::size_t> recommended;    // into tried
  std::optional<std::size_t> closest;        // the highest yield, when none reaches the target
  std::vector<YieldRow> closestTolerances;   // the closest at the standard tolerances
  std::optional<double> toleranceNeeded;     // the loosest of them that reaches the target
};

// The progress of a search: candidates done, of how many at most.
using YieldProgress = std::function<void(int done, int total)>;

// designForYield: the search of the setup. Refusal (Italian) when no
// response has an n up to 20 for the mask.
// Example: for 900 to 1100 Hz within .5 dB and 40 dB at 700 and 1400 Hz,
// with E96 at ±0.1 %, the recommended design is an elliptic one of 3
// sections, its design ripple .25 dB.
YieldDesign designForYield(const YieldDesignSetup& setup, const YieldProgress& progress = {});

// designChoices: the requirements file of the recommended design: the
// mask in Hz and f0, the response, n, the design ripple and attenuation,
// and what it was built and judged with (serie, rapporto, tolleranza,
// the chip's spread when there is one, prove, seme, resa), so that
// circuito --requisiti builds the same resistors and finds the same yield.
// Needs a recommended design.
// Example: for an elliptic of 3 poles at ±0.1 % with E96 the file has
// risposta = ellittico, n = 3, serie = E96 and tolleranza = 0.1.
RequirementsFile designChoices(const YieldDesign& design, const YieldDesignSetup& setup);

}  // namespace manualetto
