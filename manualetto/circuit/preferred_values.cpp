// preferred_values.cpp -- the IEC 60063 series and the values of a range.
#include "manualetto/circuit/preferred_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace manualetto {

namespace {

// The E24 list in hundredths, as IEC 60063 gives it.
constexpr std::array<int, 24> e24Hundredths = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                               330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};

int stepsOf(Series series) {
  switch (series) {
    case Series::E12: return 12;
    case Series::E24: return 24;
    case Series::E48: return 48;
    case Series::E96: return 96;
    case Series::E192: return 192;
  }
  return 96;
}

// The decade in hundredths: 100 .. 999.
std::vector<int> decadeHundredths(Series series) {
  const int steps = stepsOf(series);
  std::vector<int> hundredths;
  if (steps <= 24) {
    for (std::size_t i = 0; i < e24Hundredths.size(); i += static_cast<std::size_t>(24 / steps)) {
      hundredths.push_back(e24Hundredths[i]);
    }
    return hundredths;
  }
  for (int i = 0; i < steps; ++i) {
    hundredths.push_back(static_cast<int>(std::lround(100.0 * std::pow(10.0, static_cast<double>(i) / steps))));
  }
  if (series == Series::E192) std::replace(hundredths.begin(), hundredths.end(), 919, 920);
  return hundredths;
}

// The value of hundredths h in the decade that starts at 10^exponent ohms.
double valueOf(int hundredths, int exponent) {
  return exponent >= 2 ? hundredths * std::pow(10.0, exponent - 2) : hundredths / std::pow(10.0, 2 - exponent);
}

}  // namespace

std::vector<double> seriesDecade(Series series) {
  std::vector<double> decade;
  for (int h : decadeHundredths(series)) decade.push_back(h / 100.0);
  return decade;
}

std::vector<double> seriesValues(Series series, double lowest, double highest) {
  const std::vector<int> decade = decadeHundredths(series);
  std::vector<double> values;
  // 1. The decades that the range touches, one more below for safety.
  const int first = static_cast<int>(std::floor(std::log10(lowest))) - 1;
  const int last = static_cast<int>(std::floor(std::log10(highest))) + 1;
  // 2. Every value of those decades inside the range.
  for (int exponent = first; exponent <= last; ++exponent) {
    for (int h : decade) {
      const double value = valueOf(h, exponent);
      if (value >= lowest && value <= highest) values.push_back(value);
    }
  }
  return values;
}

std::string_view seriesName(Series series) {
  switch (series) {
    case Series::E12: return "E12";
    case Series::E24: return "E24";
    case Series::E48: return "E48";
    case Series::E96: return "E96";
    case Series::E192: return "E192";
  }
  return "E96";
}

std::string resistanceText(double ohms) {
  char text[32];
  if (ohms >= 1e9) {
    std::snprintf(text, sizeof text, "%.3gG", ohms / 1e9);
  } else if (ohms >= 1e6) {
    std::snprintf(text, sizeof text, "%.3gM", ohms / 1e6);
  } else if (ohms >= 1e3) {
    std::snprintf(text, sizeof text, "%.3gk", ohms / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3g", ohms);
  }
  return text;
}

ValueRange::ValueRange(Series series, double lowest, double highest)
    : inRange(seriesValues(series, lowest, highest)) {
  // The series value just beyond each end, so that a target near an end
  // rounds to the value that is truly its nearest.
  const std::vector<double> wide = seriesValues(series, lowest / 10.0, highest * 10.0);
  const auto below = std::lower_bound(wide.begin(), wide.end(), inRange.front());
  if (below != wide.begin()) withNeighbours.push_back(*(below - 1));
  withNeighbours.insert(withNeighbours.end(), inRange.begin(), inRange.end());
  const auto above = std::upper_bound(wide.begin(), wide.end(), inRange.back());
  if (above != wide.end()) withNeighbours.push_back(*above);
}

double ValueRange::nearest(double target) const {
  const auto above = std::lower_bound(withNeighbours.begin(), withNeighbours.end(), target);
  double best = above == withNeighbours.end() ? withNeighbours.back() : *above;
  if (above != withNeighbours.begin() && (above == withNeighbours.end() || target * target < *(above - 1) * *above)) {
    best = *(above - 1);
  }
  return exact(best);
}

double ValueRange::exact(double ohms) const {
  const auto at = std::lower_bound(inRange.begin(), inRange.end(), ohms * (1.0 - 1e-9));
  return at != inRange.end() && std::fabs(*at / ohms - 1.0) <= 1e-9 ? *at : 0.0;
}

}  // namespace manualetto
