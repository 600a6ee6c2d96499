// elliptic_functions.h -- complete and incomplete elliptic integrals of the
// first kind, the Jacobi functions sn, cn, dn and the nome, in long double.
//
// A modulus k is carried as its parameter m = k^2 together with the
// complementary parameter m1 = 1 - m, both given by the caller: a sharp
// filter has m within 1e-20 of 1 (or of 0), where 1 - m can no longer be
// formed from m without losing every digit that matters.
#pragma once

namespace manualetto {

// An elliptic parameter and its complement; m + m1 == 1 up to rounding.
struct EllipticParameter {
  long double m;
  long double m1;
};

// Makes the pair from m alone; only for m well away from 0 and 1.
EllipticParameter parameterOf(long double m);

// The same parameter seen from its complement: {m1, m}.
EllipticParameter complementOf(EllipticParameter p);

// carlsonRf: Carlson's symmetric integral
//   RF(x, y, z) = 1/2 ∫0^∞ dt / sqrt((t+x)(t+y)(t+z)),
// x, y, z >= 0 with at most one of them 0, by the duplication theorem.
// Example: carlsonRf(1, 1, 1) == 1; carlsonRf(0, 0.5, 1) == K(1/2) ==
// 1.8540746773013719184...
long double carlsonRf(long double x, long double y, long double z);

// completeK: K(m) = ∫0^{π/2} dθ / sqrt(1 - m sin²θ) = RF(0, m1, 1).
// Example: completeK({0.5, 0.5}) == 1.8540746773013719184...
long double completeK(EllipticParameter p);

// incompleteF: F(φ | m) for 0 <= φ <= π/2, as
//   sin φ · RF(cos²φ, cos²φ + m1 sin²φ, 1),
// the middle argument being 1 - m sin²φ written without cancellation.
// Example: incompleteF(π/2, p) == completeK(p).
long double incompleteF(long double phi, EllipticParameter p);

// The Jacobi functions at one argument.
struct JacobiValues {
  long double sn;
  long double cn;
  long double dn;
};

// jacobi: sn, cn, dn of u for the parameter p, by the descending Landen
// transformation (arithmetic-geometric mean): from a0 = 1, b0 = √m1,
// c0 = √m, the AGM runs until c is negligible; φ = 2^N a_N u is then taken
// back through φ_{i-1} = (φ_i + asin(c_i sin φ_i / a_i)) / 2, and
// sn = sin φ0, cn = cos φ0, dn = √(cn² + m1 sn²).
// Example: jacobi(completeK(p), p).sn == 1; for m = 0, sn = sin u.
JacobiValues jacobi(long double u, EllipticParameter p);

// nomeRatio: K'(m) / K(m) = K(m1) / K(m), the quantity that the degree
// equation of an elliptic filter relates between two moduli:
//   K'(k)/K(k) = K'(k1) / (n K(k1)).
// Example: nomeRatio({0.5, 0.5}) == 1.
long double nomeRatio(EllipticParameter p);

// parameterFromNomeRatio: the parameter m whose K'(m)/K(m) is `tau` > 0,
// the inverse of nomeRatio. With the nome q = exp(-π tau),
//   m = 16 q (Σ_{j>=0} q^{j(j+1)} / (1 + 2 Σ_{j>=1} q^{j²}))^4,
// the quotient of the theta functions θ2²/θ3². For tau < 1 the same series
// in the complementary nome exp(-π / tau) gives m1 instead, so both
// members of the pair come out to full precision.
// Example: parameterFromNomeRatio(1) == {0.5, 0.5}.
EllipticParameter parameterFromNomeRatio(long double tau);

}  // namespace manualetto
