// requirements.cpp -- from the requirements in Hz to n, QBP and a script.
#include "manualetto/response/requirements.h"

#include <cmath>

#include "manualetto/prototype/filter_order.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/response.h"

namespace manualetto {

namespace {

std::vector<std::pair<double, double>> pairsOf(const CellList& cells) {
  std::vector<std::pair<double, double>> pairs;
  for (const PrototypeCell& cell : cells) {
    pairs.emplace_back(static_cast<double>(cell.omega), static_cast<double>(cell.q));
  }
  return pairs;
}

// Only the frequency of a zero cell is kept: a zero pair on the jΩ axis has no Q to pass on.
std::vector<double> omegasOf(const CellList& cells) {
  std::vector<double> omegas;
  for (const PrototypeCell& cell : cells) omegas.push_back(static_cast<double>(cell.omega));
  return omegas;
}

// The attenuation of the designed prototype at each Ω, relative to its
// maximum.
std::vector<double> attenuationsAt(const PrototypeSetup& setup, const std::vector<double>& omegas) {
  // These values come straight from magnitudeDb, not clamped at 0, so rounding at a ripple peak
  // can leave one slightly negative.
  const PrototypeTable prototype = prototypeTable(setup);
  const Cascade cascade = lowpassCascade(pairsOf(prototype.poles), omegasOf(prototype.zeros));
  std::vector<double> attenuations;
  for (double omega : omegas) attenuations.push_back(-magnitudeDb(cascade.total, omega));
  return attenuations;
}

}  // namespace

// Zero or a negative designRippleDb means "not given". With rippleDb = 0.5, a designRippleDb of
// 0.3 yields 0.3 and one of 0 yields 0.5.
double designRipple(const RequirementFigures& figures) {
  return figures.designRippleDb > 0.0 ? figures.designRippleDb : figures.rippleDb;
}

BandpassCells bandpassCellsOf(const PrototypeTable& prototype, double qbp) {
  BandpassCells cells;
  for (const PrototypeCell& cell : prototype.poles) {
    const double omega = static_cast<double>(cell.omega);
    // A real pole −Ω turns into s² + (Ω/QBP)·s + 1, a single second-order cell centred on 1, so it
    // must not reach the two-cell path below. Ω = 1 at QBP 10 gives (1, 10).
    if (cell.q == realPoleQ) {
      cells.poles.emplace_back(1.0, qbp / omega);
      continue;
    }
    // One pole of the conjugate pair is enough: the other would give the conjugates of the same
    // two roots, hence the same cells again.
    const Complex p = quadraticRoots(omega, static_cast<double>(cell.q))[0];
    const Complex half = p / (2.0 * qbp);
    const Complex root = std::sqrt(half * half - 1.0);
    // The two roots multiply to 1, so the cell frequencies are reciprocal, as .9576229 and
    // 1.044252 are. Only modulus and real part are used, so it does not matter which half-plane a
    // root falls in.
    for (const Complex s : {half + root, half - root}) cells.poles.emplace_back(std::abs(s), std::abs(s) / (-2.0 * s.real()));
  }
  for (const PrototypeCell& cell : prototype.zeros) {
    // The two zeros are reciprocal as well: Ωz = 2 at QBP 10 has half = .1 and gives 1.104988 and
    // .904988.
    const double half = static_cast<double>(cell.omega) / (2.0 * qbp);
    const double middle = std::sqrt(1.0 + half * half);
    cells.zeros.push_back(middle + half);
    cells.zeros.push_back(middle - half);
  }
  return cells;
}

Mask requirementsMask(const RequirementFigures& figures) {
  Mask mask;
  mask.band = std::pair{figures.f1, figures.f2};
  // The mask keeps the required ripple, not designRipple, so a tighter design shows up as extra
  // pass margin.
  mask.rippleDb = figures.rippleDb;
  mask.stopEdges = figures.stopEdges;
  mask.attenuationDb = figures.attenuationDb;
  return mask;
}

// Both band edges map to Ω = 1, and f and f0²/f to the same Ω: at QBP 10, 2·f0 and f0/2 both give
// 15.
double prototypeOmega(double f, double f0, double qbp) { return qbp * std::fabs(f / f0 - f0 / f); }

// Needs a band with 0 < f1 < f2 and at least one stop edge. designRippleDb stays 0 here; a caller
// wanting a tighter design sets it before asking for the orders.
RequirementFigures requirementFigures(const Mask& hz) {
  RequirementFigures figures;
  figures.f1 = hz.band->first;
  figures.f2 = hz.band->second;
  figures.rippleDb = hz.rippleDb;
  figures.attenuationDb = hz.attenuationDb;
  figures.f0 = std::sqrt(figures.f1 * figures.f2);
  figures.qbp = figures.f0 / (figures.f2 - figures.f1);
  for (double edge : hz.stopEdges) {
    figures.stopEdges.push_back(edge);
    figures.stopOmegas.push_back(prototypeOmega(edge, figures.f0, figures.qbp));
  }
  figures.bindingEdge = 0;
  // stopOmegas runs parallel to stopEdges, so one index serves both; on a tie the earlier edge
  // binds.
  for (std::size_t i = 1; i < figures.stopOmegas.size(); ++i) {
    if (figures.stopOmegas[i] < figures.stopOmegas[figures.bindingEdge]) figures.bindingEdge = i;
  }
  figures.selectivity = figures.stopOmegas[figures.bindingEdge];
  return figures;
}

PrototypeSetup orderSetup(const RequirementFigures& figures, const ResponseOrder& order) {
  PrototypeSetup setup;
  setup.response = order.response;
  setup.poles = order.poles.value_or(0);
  setup.rippleDb = designRipple(figures);
  setup.attenuationDb = figures.attenuationDb;
  return setup;
}

std::vector<ResponseOrder> responseOrders(const RequirementFigures& figures) {
  const LeastOrders least = leastOrders({designRipple(figures), figures.attenuationDb, figures.selectivity});
  std::vector<ResponseOrder> orders;
  for (const auto& [response, n] : {std::pair{Response::Butterworth, least.butterworth},
                                    std::pair{Response::Chebyshev, least.chebyshev},
                                    std::pair{Response::Elliptic, least.elliptic}}) {
    ResponseOrder order{response, std::nullopt, {}, {}};
    // An n out of range still yields an entry, with no poles, no attenuations and a verdict not
    // met, so the result keeps its three places.
    if (n >= minPoles && n <= maxPoles) {
      // Set before orderSetup, which reads the order's poles and would otherwise take 0.
      order.poles = static_cast<int>(n);
      const PrototypeSetup setup = orderSetup(figures, order);
      order.attenuationAtEdges = attenuationsAt(setup, figures.stopOmegas);
      const BandpassCells cells = bandpassCellsOf(prototypeTable(setup), figures.qbp);
      // The cascade is centred on 1, so the mask in Hz is divided by f0 before the two are
      // compared.
      order.verdict = checkMask(bandpassCascade(cells.poles, cells.zeros).total,
                                normalisedMask(requirementsMask(figures), figures.f0));
    }
    orders.push_back(order);
  }
  return orders;
}


}  // namespace manualetto
