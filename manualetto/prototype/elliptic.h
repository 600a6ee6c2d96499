// elliptic.h -- the elliptic (Cauer) prototype: equal ripple in the pass
// band, equal minimum attenuation in the stop band, zeros on the jΩ axis.
#pragma once
#include "manualetto/prototype/prototype_cell.h"

namespace manualetto {

struct EllipticPrototype {
  CellList poles;
  CellList zeros;             // Qn 1000000, lowest Ωn first
  long double stopBandEdge;   // Ωs, from which the attenuation is reached
};

// ellipticPrototype: the n-pole elliptic low-pass with a pass-band ripple
// of r dB up to Ω = 1 and an attenuation of at least a dB (a > r) from Ωs
// on. The design, with the parameters m = k² carried as pairs (m, 1 - m):
//
//   εp² = 10^(r/10) - 1, εs² = 10^(a/10) - 1, k1 = εp / εs;
//   the degree equation fixes the selectivity modulus k = 1/Ωs:
//     K'(k)/K(k) = K'(k1) / (n K(k1)),
//   solved for k through the nome (parameterFromNomeRatio);
//   v0 = K(k) F(arctan(1/εp) | k1'²) / (n K(k1)), with k1'² = 1 - k1²,
//     the inverse sc function of 1/εp for the complementary modulus;
//   for j = 1, 3, .., n - 1 (n even) or j = 0, 2, .., n - 1 (n odd) and
//   u = j K(k) / n, the pole is p = j·sn(u + j v0 | k²), which by the
//   addition theorem, with s, c, d = sn, cn, dn(u | k²) and
//   s1, c1, d1 = sn, cn, dn(v0 | k'²), is
//     p = -(c d s1 c1 + j s d1) / (c1² + k² s² s1²);
//   for j ≠ 0 the zeros are ±j / (k sn(u | k²)).
//
// j = 0 gives the real pole of an odd n, whose zero lies at infinity.
// Example: ellipticPrototype(2, 1, 40) has Ωs = 7.04482 and one zero cell.
EllipticPrototype ellipticPrototype(int n, long double rippleDb, long double attenuationDb);

}  // namespace manualetto
