// filter_order.cpp -- least orders from the filter's requirements.
#include "manualetto/prototype/filter_order.h"

#include <cmath>
#include <initializer_list>

#include "manualetto/numerics/decibel.h"
#include "manualetto/numerics/elliptic_functions.h"

namespace manualetto {

LeastOrders leastOrders(const OrderRequirements& wanted) {
  const long double gp = powerRatioMinusOne(wanted.rippleDb);
  const long double gs = powerRatioMinusOne(wanted.attenuationDb);
  const long double s = wanted.selectivity;

  const long double butterworth = std::log(gs / gp) / (2.0L * std::log(s));
  const long double chebyshev = std::acosh(std::sqrt(gs / gp)) / std::acosh(s);

  // The selectivity parameter 1/S² and its complement (S² - 1)/S², formed
  // as (S - 1)(S + 1)/S² so that an S close to 1 keeps its digits.
  const EllipticParameter selectivity{1.0L / (s * s), (s - 1.0L) * (s + 1.0L) / (s * s)};
  const EllipticParameter discrimination{gp / gs, (gs - gp) / gs};
  const long double elliptic = nomeRatio(discrimination) / nomeRatio(selectivity);

  return {std::ceil(butterworth), std::ceil(chebyshev), std::ceil(elliptic)};
}

bool ordersFit(const LeastOrders& orders) {
  for (long double n : {orders.butterworth, orders.chebyshev, orders.elliptic}) {
    if (!(n >= 1.0L && n <= maxOrder)) return false;
  }
  return true;
}

}  // namespace manualetto
