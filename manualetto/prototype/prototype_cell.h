// prototype_cell.h -- one cell of a normalised low-pass prototype, as the
// manual path of passabanda asks for it: a natural frequency Ωn and a
// quality factor Qn.
//
//   complex pole pair  -σ ± jω    Ωn = √(σ² + ω²), Qn = Ωn / (2σ)
//   real pole          -σ         Ωn = σ, Qn = .5
//   imaginary zeros    ±jΩz       Ωn = Ωz, Qn = 1000000 (passabanda's
//                                 stand-in for an infinite Qn)
#pragma once
#include <complex>
#include <vector>

namespace manualetto {

constexpr long double realPoleQ = 0.5L;
constexpr long double imaginaryZeroQ = 1000000.0L;

struct PrototypeCell {
  long double omega;  // Ωn
  long double q;      // Qn
};

using CellList = std::vector<PrototypeCell>;

// cellFromPole: the cell of the pole p (Re p < 0) and its conjugate; a pole
// with Im p == 0 is a real pole with Qn exactly .5.
// Example: cellFromPole({-1.5, 0.8660254}) == {1.7320508, .5773503}.
PrototypeCell cellFromPole(std::complex<long double> pole);

// cellFromZero: the cell of the zeros ±jΩz.
// Example: cellFromZero(2.5) == {2.5, 1000000}.
PrototypeCell cellFromZero(long double omegaZero);

// cellsFromPoles: one cell per pole of the upper half-plane or real axis,
// highest Qn first (the order in which passabanda lists its own cells),
// lower Ωn first among equal Qn. Poles of the lower half-plane are the
// conjugates of those listed and are skipped.
CellList cellsFromPoles(const std::vector<std::complex<long double>>& poles);

}  // namespace manualetto
