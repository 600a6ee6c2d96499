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
#include <string>
#include <vector>

#include "manualetto/prototype/prototype_table.h"
#include "manualetto/cli/request.h"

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
};

// requirementFigures: the figures of the request's --banda, --arresto,
// --ripple and --attenuazione.
// Example: band 9500..10500, stop 8500 and 11800 Hz: f0 = 9987.492,
// QBP = 9.987492, Ω = 2.344 at 8500 and 3.233 at 11800: 8500 binds.
RequirementFigures requirementFigures(const Request& request);

// prototypeOmega: Ω = QBP·|f/f0 - f0/f|. Example: prototypeOmega(f0·1.1, f0, 10) == 1.909091.
double prototypeOmega(double f, double f0, double qbp);

// The least n of one response for the requirements, and what that n gives.
struct ResponseOrder {
  Response response;
  std::optional<int> poles;                // none beyond maxPoles
  std::vector<double> attenuationAtEdges;  // dB at each stop edge (empty without n)
};

// responseOrders: Butterworth (counted with R dB at the pass-band edges),
// Chebyshev and elliptic, in that order. The attenuations come from the
// prototype designed with that n, relative to its maximum.
// Example: for the figures above, chebisheff has n = 4.
std::vector<ResponseOrder> responseOrders(const RequirementFigures& figures);

// scriptRequest: the table request of the least-n design of `response`
// (Butterworth normalised to R dB at Ω = 1), with the QBP of the figures.
// Example: chebisheff for the figures above: n = 4, r = .5, QBP 9.987492.
Request scriptRequest(const RequirementFigures& figures, const ResponseOrder& order);

// chebyshevPathScript: passabanda's own Chebyshev path for n, r and QBP:
// "s", the three answers, an empty answer for each wait (before cells 4,
// 8, ...), and "n" to end. Example: (4, .5, 10) == "s\n4\n.5\n10\nn\n".
std::string chebyshevPathScript(int n, double rippleDb, double qbp);

// requirementsPage: the Italian page of `specifiche`.
std::string requirementsPage(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders);

// requirementsTable: the tab-separated table of `specifiche --tabella`: the
// header "risposta\tn\tf0\tQBP\tselettivita\tattenuazione_FS1\tattenuazione_FS2"
// and a row per response, numbers "%.9g", "-" for what is not there.
std::string requirementsTable(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders);

}  // namespace manualetto
