// preferred_values.h -- the series of preferred resistor values (IEC 60063)
// and the range of resistors a circuit is built from.
//
// The range, 5 kΩ to 1 MΩ both included, is what the sections of a
// switched-capacitor chip are comfortable with: below it the outputs of the
// chip, which drive their own resistors and the next section's R1 at once,
// start to load; above it the capacitance and leakage of a summing node,
// and the noise of the resistor, make the value an uncertain one. Because
// Q = √(R2/R4)·R3/R2 and R3 = Q·√(R2·R4), the range bounds the Q of a
// section: about highestResistance / lowestResistance = 200 at best, when
// the section's centre is the chip's fCLK/ratio.
#pragma once
#include <string>
#include <string_view>
#include <vector>


namespace manualetto {

// The series of preferred values the resistors are taken from.
enum class Series { E12, E24, E48, E96, E192 };

// The range of the resistors of a circuit, in ohms, both ends included.
inline constexpr double lowestResistance = 5e3;
inline constexpr double highestResistance = 1e6;

// seriesDecade: the values of a series in one decade, from 1 up to below
// 10, increasing: E24 is the IEC list (not round(10^(i/24))), E12 every
// other E24 value from 1.0; E48, E96 and E192 are round(10^(i/N)) to two
// decimals, except that E192 has 9.20 where that gives 9.19.
// Example: seriesDecade(Series::E12) == {1, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3,
// 3.9, 4.7, 5.6, 6.8, 8.2}.
std::vector<double> seriesDecade(Series series);

// seriesValues: every value of the series in ohms from `lowest` to
// `highest`, both included, increasing, over as many decades as that takes;
// each value is exact (hundredths times a power of ten, no rounding error
// of a product).
// Example: seriesValues(Series::E12, 5e3, 1e4) == {5600, 6800, 8200, 10000}.
std::vector<double> seriesValues(Series series, double lowest, double highest);

// seriesName: the name of a series as the command line writes it.
// Example: seriesName(Series::E192) == "E192".
std::string_view seriesName(Series series);

// resistanceText: a value in ohms the way a parts list writes it, with at
// most three significant figures: "330", "4.99k", "49.9k", "100k", "1M"
// (and "2.2G" for a value no range holds, in a message).
// Example: resistanceText(49900) == "49.9k"; resistanceText(1e6) == "1M".
std::string resistanceText(double ohms);

// Preferred values of one series in a range, and the nearest of them.
class ValueRange {
 public:
  // The series' values from lowest to highest ohms. Example:
  // ValueRange(Series::E24, 5e3, 1e6).values().front() == 5100.
  ValueRange(Series series, double lowest, double highest);

  // values: the values in range, increasing.
  // Example: ValueRange(Series::E12, 5e3, 1e4).values() == {5600, 6800, 8200, 10000}.
  const std::vector<double>& values() const { return inRange; }

  // nearest: the series value nearest to `target` in ratio, looked for over
  // the whole series, or 0 when that value lies outside the range: a
  // target a little beyond an end still rounds to the end value when that
  // is its nearest.
  // Example: with E12 from 5k to 1M, nearest(1.04e6) == 1e6 and
  // nearest(1.15e6) == 0 (its nearest value, 1.2M, is out of range).
  double nearest(double target) const;

  // exact: the value of the range that `ohms` is, to a relative 1e-9 (a
  // value times a power of ten, say), or 0 when it is none.
  // Example: with E12 from 5k to 1M, exact(820000 / 100.0) == 8200 and
  // exact(4700) == 0.
  double exact(double ohms) const;

 private:
  std::vector<double> inRange;
  std::vector<double> withNeighbours;  // one more series value beyond each end
};

}  // namespace manualetto
