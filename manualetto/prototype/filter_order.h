// filter_order.h -- the least number of prototype poles that meets the
// requirements of a filter (what the nomograms of the booklet are read for).
//
// The requirements are those of the band-pass filter: a ripple of r dB across the pass
// band, an attenuation of at least a dB outside the stop band, and the
// selectivity S = (stop-band width) / (pass-band width). Under the
// transformation s -> QBP (s + 1/s) a low-pass frequency Ω maps to the two
// band-pass frequencies ω with ω - 1/ω = Ω / QBP, whose distance is Ω / QBP:
// the pass band (Ω = 1) is 1/QBP wide and the stop band (Ω = Ωs) Ωs/QBP, so
// S is the low-pass Ωs, for every QBP. An n-pole prototype gives a
// band-pass filter of order 2n (n second-order cells).
#pragma once

namespace manualetto {

struct OrderRequirements {
  long double rippleDb;       // r > 0
  long double attenuationDb;  // a > r
  long double selectivity;    // S > 1
};

// The least n of each response; long double since a selectivity close to 1
// can ask for more poles than an int holds.
struct LeastOrders {
  long double butterworth;
  long double chebyshev;
  long double elliptic;
};

// leastOrders: with Gp = 10^(r/10) - 1 and Gs = 10^(a/10) - 1,
//   Butterworth  n >= ln(Gs/Gp) / (2 ln S)
//   Chebyshev    n >= arcosh(√(Gs/Gp)) / arcosh(S)
//   elliptic     n >= K(1/S²) K'(Gp/Gs) / (K'(1/S²) K(Gp/Gs))
// (K of the parameter m = k², K'(m) = K(1 - m)), each rounded up.
// The Butterworth figure puts the r dB point, not the -3 dB point, at Ω = 1.
// Example: leastOrders({1, 40, 2}) == {8, 5, 4}.
LeastOrders leastOrders(const OrderRequirements& wanted);

// The largest order the booklet gives: what passabanda's counters hold.
constexpr long double maxOrder = 2147483647.0L;

// ordersFit: whether every order is a whole number from 1 to maxOrder.
// Example: ordersFit({8, 5, 4}) == true; ordersFit({nan, 5, 4}) == false.
bool ordersFit(const LeastOrders& orders);

}  // namespace manualetto
