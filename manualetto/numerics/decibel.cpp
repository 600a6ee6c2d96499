// decibel.cpp -- dB to power ratio.
#include "manualetto/numerics/decibel.h"

#include <cmath>
#include <numbers>

namespace manualetto {

long double powerRatioMinusOne(long double db) {
  return std::expm1(db * std::numbers::ln10_v<long double> / 10.0L);
}

}  // namespace manualetto
