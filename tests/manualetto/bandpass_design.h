// bandpass_design.h -- the band-pass cascade of a prototype table, as
// passabanda's manual path makes it, for the tests that draw designs.
//
// Under s → QBP·(s + 1/s) a prototype pole p gives the two roots of
// s² − (p/QBP)·s + 1: both are cells of their own when p is complex, one
// cell (a conjugate pair) when p is real; a zero pair ±jΩz gives the zeros
// ±jω at ω = √(1 + (Ωz/2QBP)²) ± Ωz/2QBP.
#pragma once
#include <cmath>
#include <utility>
#include <vector>

#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/response.h"

namespace manualetto::testing {

struct BandpassDesign {
  std::vector<std::pair<double, double>> poleCells;  // (fc, Qc)
  std::vector<double> zeroFrequencies;               // fz
};

// cellOfRoot: the cell (fc, Qc) of a pole in the left half-plane and its
// conjugate: fc = |p|, Qc = |p| / (-2 Re p).
// Example: cellOfRoot({-0.05, 0.9987492}) == {1, 10}.
inline std::pair<double, double> cellOfRoot(Complex root) {
  return {std::abs(root), std::abs(root) / (-2.0 * root.real())};
}

// bandpassDesign: the band-pass cells and zeros of a prototype table at
// the given QBP, two cells for each complex pole cell, one for a real pole.
// Example: butterworth 3 at QBP 10 gives the cells (.9576229, 20.01875),
// (1.044252, 20.01875) and (1, 10), as passabanda prints them.
inline BandpassDesign bandpassDesign(const PrototypeTable& table, double qbp) {
  BandpassDesign design;
  for (const PrototypeCell& cell : table.poles) {
    const Complex p = quadraticRoots(static_cast<double>(cell.omega), static_cast<double>(cell.q))[0];
    const Complex half = p / (2.0 * qbp);
    const Complex root = std::sqrt(half * half - 1.0);
    const Complex upper = (half + root).imag() > 0.0 ? half + root : half - root;
    if (cell.q == realPoleQ) {
      design.poleCells.push_back(cellOfRoot(upper));
    } else {
      design.poleCells.push_back(cellOfRoot(half + root));
      design.poleCells.push_back(cellOfRoot(half - root));
    }
  }
  for (const PrototypeCell& cell : table.zeros) {
    const double half = static_cast<double>(cell.omega) / (2.0 * qbp);
    const double middle = std::sqrt(1.0 + half * half);
    design.zeroFrequencies.push_back(middle + half);
    design.zeroFrequencies.push_back(middle - half);
  }
  return design;
}

// bandpassCascadeOf: the cascade of the n-pole prototype of a request
// (its response, ripple, attenuation, norm) at the given QBP.
// Example: bandpassCascadeOf(chebisheff --ripple 1, 4, 10) has four cells.
inline Cascade bandpassCascadeOf(PrototypeSetup request, int poles, double qbp) {
  request.poles = poles;
  const BandpassDesign design = bandpassDesign(prototypeTable(request), qbp);
  return bandpassCascade(design.poleCells, design.zeroFrequencies);
}

}  // namespace manualetto::testing
