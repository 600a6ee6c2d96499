// nomogram.cpp -- the attenuation curves of the prototypes n = 1 … N.
#include "manualetto/response/nomogram.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "manualetto/numerics/refusal.h"
#include "manualetto/prototype/prototype_table.h"

namespace manualetto {

namespace {

constexpr int gridPointsPerDecade = 100;
constexpr int gridDecadesBelowOne = 1;
constexpr int gridDecadesAboveOne = 1;

// An attenuation this much short of the one asked for still reaches it.
constexpr double reachToleranceDb = 1e-6;

std::vector<std::pair<double, double>> poleCellsOf(const CellList& cells) {
  std::vector<std::pair<double, double>> poles;
  for (const PrototypeCell& cell : cells) {
    poles.push_back({static_cast<double>(cell.omega), static_cast<double>(cell.q)});
  }
  return poles;
}

std::vector<double> zeroOmegasOf(const CellList& cells) {
  std::vector<double> zeros;
  for (const PrototypeCell& cell : cells) zeros.push_back(static_cast<double>(cell.omega));
  return zeros;
}

[[noreturn]] void refuseCurve(int poles) {
  std::string message = "la curva di n = " + std::to_string(poles) +
                        " non si può calcolare: i suoi valori non sono numeri, o escono dall'ondulazione in banda "
                        "passante o dall'attenuazione in banda attenuata";
  if (poles > minPoles) message += " (--poli " + std::to_string(poles - 1) + " al più)";
  throw Refusal(message);
}

// The most a curve of the response may lose in its pass band (Ω ≤ 1): its
// ripple, for Chebyshev and the elliptic response; the others have no
// bound here.
double passBandBound(const PrototypeSetup& setup) {
  if (setup.response != Response::Chebyshev && setup.response != Response::Elliptic) return INFINITY;
  const double ripple = static_cast<double>(setup.rippleDb);
  return ripple + std::max(1e-3, 1e-3 * ripple);
}

// A curve that cannot be worked out is refused, not drawn: an attenuation
// that is not a number, infinite in the pass band or beyond the ripple
// there, or short of the attenuation in an elliptic stop band (one so
// close to Ω = 1 that its functions lose every digit).
NomogramCurve curveOf(PrototypeSetup setup, int poles, const std::vector<double>& grid) {
  setup.poles = poles;
  const PrototypeTable table = prototypeTable(setup);
  NomogramCurve curve{poles, lowpassCascade(poleCellsOf(table.poles), zeroOmegasOf(table.zeros)).total,
                      {}};
  curve.attenuationDb.reserve(grid.size());
  const double bound = passBandBound(setup);
  // An elliptic stop band, from Ωs, keeps at least its attenuation.
  const double stopEdge = table.stopBandEdge ? static_cast<double>(*table.stopBandEdge) : INFINITY;
  const double attenuation = static_cast<double>(setup.attenuationDb);
  const double stopFloor = attenuation - std::max(1e-3, 1e-3 * attenuation);
  for (const double omega : grid) {
    const double db = attenuationDb(curve.response, omega);
    const bool passBand = omega <= 1.0 && !(db <= bound && std::isfinite(db));
    if (std::isnan(db) || passBand || (omega >= stopEdge && !(db >= stopFloor))) refuseCurve(poles);
    curve.attenuationDb.push_back(db);
  }
  return curve;
}

}  // namespace

std::vector<double> nomogramGrid() {
  std::vector<double> grid;
  for (int k = -gridDecadesBelowOne * gridPointsPerDecade; k <= gridDecadesAboveOne * gridPointsPerDecade;
       ++k) {
    grid.push_back(std::pow(10.0, static_cast<double>(k) / gridPointsPerDecade));
  }
  return grid;
}

double attenuationDb(const Roots& response, double omega) {
  return std::max(0.0, -magnitudeDb(response, omega));
}

Nomogram nomogram(const PrototypeSetup& setup, int largestN) {
  if (largestN < minPoles || largestN > maxPoles) {
    throw std::out_of_range("nomogramma: n da " + std::to_string(minPoles) + " a " +
                            std::to_string(maxPoles) + ", non " + std::to_string(largestN));
  }
  Nomogram result{nomogramGrid(), {}};
  for (int n = minPoles; n <= largestN; ++n) result.curves.push_back(curveOf(setup, n, result.omega));
  return result;
}

std::optional<int> leastOrderAt(const std::vector<NomogramCurve>& curves, double selectivity,
                                double wantedDb) {
  std::optional<int> least;
  for (const NomogramCurve& curve : curves) {
    const bool reaches = attenuationDb(curve.response, selectivity) >= wantedDb - reachToleranceDb;
    if (reaches && (!least || curve.poles < *least)) least = curve.poles;
  }
  return least;
}

}  // namespace manualetto
