// prototype_table.cpp -- the cells of a table command.
#include "manualetto/prototype/prototype_table.h"

#include <cfloat>
#include <cmath>

#include "manualetto/prototype/bessel.h"
#include "manualetto/prototype/butterworth.h"
#include "manualetto/prototype/chebyshev.h"
#include "manualetto/prototype/elliptic.h"

namespace manualetto {

// Brings the four responses into one table shape and tests whether its numbers survive single
// precision. Only the elliptic case fills the zeros and the stop-band edge; for the others the
// edge stays empty, and fitsPassabanda then skips its edge test. The setup's figures are passed on
// as given, so their ranges are the caller's to keep.
PrototypeTable prototypeTable(const PrototypeSetup& setup) {
  PrototypeTable table;
  switch (setup.response) {
    case Response::Butterworth:
      table.poles = butterworthCells(setup.poles, setup.rippleDb);
      break;
    case Response::Chebyshev:
      table.poles = chebyshevCells(setup.poles, setup.rippleDb);
      break;
    case Response::Bessel:
      table.poles = besselCells(setup.poles, setup.norm);
      break;
    case Response::Elliptic: {
      EllipticPrototype design =
          ellipticPrototype(setup.poles, setup.rippleDb, setup.attenuationDb);
      table.poles = std::move(design.poles);
      table.zeros = std::move(design.zeros);
      table.stopBandEdge = design.stopBandEdge;
      break;
    }
  }
  return table;
}

namespace {

bool fitsSingle(long double value) {
  // FLT_MIN is the smallest normal float, so 0 and 1e-39 are refused although both are finite.
  return std::isfinite(value) && std::fabs(value) >= FLT_MIN && std::fabs(value) <= FLT_MAX;
}

bool cellsFit(const CellList& cells) {
  // An empty list fits, as for a table without zeros.
  for (const auto& cell : cells) {
    if (!fitsSingle(cell.omega) || !fitsSingle(cell.q)) return false;
  }
  return true;
}

}  // namespace

bool fitsPassabanda(const PrototypeTable& table) {
  // The range test runs before the cast, which is undefined for a value beyond float. An Ωs of
  // 1.00000001 passes it but rounds to 1.0f and is refused.
  if (table.stopBandEdge) {
    // A stop band that begins within a float unit of Ω = 1 cannot be told
    // from the pass band in single precision.
    if (!fitsSingle(*table.stopBandEdge) || static_cast<float>(*table.stopBandEdge) <= 1.0f) {
      return false;
    }
  }
  return cellsFit(table.poles) && cellsFit(table.zeros);
}

}  // namespace manualetto
