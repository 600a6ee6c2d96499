// decibel.h -- attenuations in dB as power ratios.
#pragma once

namespace manualetto {

// powerRatioMinusOne: 10^(dB/10) - 1, the ε² of an attenuation of `db`
// decibels, formed with expm1 so that a thousandth of a dB keeps its digits.
// Example: powerRatioMinusOne(1) == .2589254; (3.0103) == 1.000000 (about).
long double powerRatioMinusOne(long double db);

}  // namespace manualetto
