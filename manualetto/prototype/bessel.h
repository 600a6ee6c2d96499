// bessel.h -- the Bessel (maximally flat group delay) prototype in its three
// normalisations.
#pragma once
#include <complex>
#include <vector>

#include "manualetto/prototype/prototype_cell.h"

namespace manualetto {

enum class BesselNorm {
  Delay,    // unit group delay at DC: the roots of the Bessel polynomial
  ThreeDb,  // the magnitude is -3 dB at Ω = 1
  Phase,    // the product of the pole magnitudes is 1: the high-frequency
            // asymptote is that of the Butterworth with Ω = 1, and the phase
            // is near its midpoint, -n·45°, at Ω = 1 (exactly for n = 2,
            // within 5 % up to n = 20)
};

// besselPolynomialRoots: the n roots of the reverse Bessel polynomial
//   θn(s) = Σ_{k=0}^{n} (n + k)! / ((n - k)! k! 2^k) · s^(n-k),
// the denominator of H(s) = θn(0) / θn(s), whose group delay at DC is 1.
// θn is evaluated with its three-term recurrence
//   θ0 = 1, θ1 = s + 1, θn = (2n - 1) θ(n-1) + s² θ(n-2)
// in double-word arithmetic (the roots of a high-order θn are sensitive:
// at n = 20 plain long double would leave about nine good digits), with
// the derivative carried along in long double, and the roots are found all at once
// by the Aberth-Ehrlich iteration from n points on the circle of radius
// θn(0)^(1/n) in the left half-plane, then polished by Newton steps. The
// starting points are symmetric about the real axis, so the roots keep that
// symmetry; a real root (odd n) has imaginary part exactly 0.
// Example: besselPolynomialRoots(2) == {-1.5 ± j·0.8660254}.
std::vector<std::complex<long double>> besselPolynomialRoots(int n);

// besselThreeDbFrequency: the Ω > 0 at which |H(jΩ)|² = 1/2 for the
// all-pole H with unit DC gain and the given poles (each conjugate pair
// listed in full), found by bisection on the monotonic log-magnitude.
// Example: 1.3616541 for the poles of besselPolynomialRoots(2).
long double besselThreeDbFrequency(const std::vector<std::complex<long double>>& poles);

// besselCells: the cells of the n-pole Bessel low-pass in the normalisation
// `norm`, n >= 1: the roots above, divided by the -3 dB frequency
// (ThreeDb) or by θn(0)^(1/n) (Phase).
// Example: besselCells(2, Delay) == {{1.732051, .5773503}}.
CellList besselCells(int n, BesselNorm norm);

}  // namespace manualetto
