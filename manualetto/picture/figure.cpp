// figure.cpp -- the figure model: its colours, its formats, the cutting of
// curves and the axes' ticks, worked out as plain data for the backend.
#include "manualetto/picture/figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace manualetto {

// ---------------------------------------------------------------- palette

Colour paletteColour(std::size_t index) {
  static constexpr std::array<Colour, 10> colours{{
      {31, 119, 180},   // blue
      {255, 127, 14},   // orange
      {44, 160, 44},    // green
      {214, 39, 40},    // red
      {148, 103, 189},  // purple
      {140, 86, 75},    // brown
      {227, 119, 194},  // pink
      {127, 127, 127},  // grey
      {188, 189, 34},   // olive
      {23, 190, 207},   // cyan
  }};
  return colours[index % colours.size()];
}

// ---------------------------------------------------------------- format

ImageFormat imageFormatOf(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".png") return ImageFormat::Png;
  if (extension == ".svg") return ImageFormat::Svg;
  if (extension == ".pdf") return ImageFormat::Pdf;
  throw PlotError("impossibile scrivere «" + path +
                  "»: il formato si sceglie con l'estensione .png, .svg o .pdf");
}

// ---------------------------------------------------------------- segments

double axisCoordinate(double value, const Axis& axis) {
  return axis.scale == Scale::Logarithmic ? std::log10(value) : value;
}

namespace {

bool logarithmic(const Axis& axis) { return axis.scale == Scale::Logarithmic; }

double placed(double value, const Axis& axis) { return axisCoordinate(value, axis); }

// Whether a value can be placed on the axis at all.
bool placeable(double value, const Axis& axis) {
  return !std::isnan(value) && !(logarithmic(axis) && value <= 0.0);
}

// How far beyond its range a coordinate may go: ten widths of the axis.
constexpr double reachWidths = 10.0;

// A placeable value's coordinate, pulled within reach of the axis.
double reached(double value, const Axis& axis) {
  const double low = placed(axis.low, axis);
  const double high = placed(axis.high, axis);
  const double reach = reachWidths * (high - low);
  if (value == INFINITY) return high + reach;
  if (value == -INFINITY) return low - reach;
  return std::clamp(placed(value, axis), low - reach, high + reach);
}

}  // namespace

std::vector<Segment> visibleSegments(const Curve& curve, const Axis& x, const Axis& y) {
  std::vector<Segment> segments;
  Segment current;
  const auto close = [&] {
    if (current.x.size() >= 2) segments.push_back(std::move(current));
    current = Segment{};
  };
  const std::size_t count = std::min(curve.x.size(), curve.y.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!placeable(curve.x[i], x) || !placeable(curve.y[i], y)) {
      close();
      continue;
    }
    current.x.push_back(reached(curve.x[i], x));
    current.y.push_back(reached(curve.y[i], y));
  }
  close();
  return segments;
}

// ---------------------------------------------------------------- ticks

namespace {

constexpr const char* minusSign = "\u2212";
constexpr double tickTolerance = 1e-9;

std::string superscript(int exponent) {
  static constexpr std::array<const char*, 10> digits{
      "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string text = exponent < 0 ? "\u207b" : "";
  const std::string decimal = std::to_string(std::abs(exponent));
  for (const char digit : decimal) text += digits[static_cast<std::size_t>(digit - '0')];
  return text;
}

std::string signedText(double value, const std::string& magnitude) {
  return value < 0.0 ? minusSign + magnitude : magnitude;
}

// A tick value as text, six significant digits at most.
std::string plainText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", std::fabs(value));
  return signedText(value, buffer);
}

// A decade as a power of ten: 10⁵.
std::string powerText(double value) {
  std::string text = "10";
  text += superscript(static_cast<int>(std::lround(std::log10(std::fabs(value)))));
  return signedText(value, text);
}

// The decades that plain numbers write well.
constexpr double plainLeast = 1e-3;
constexpr double plainMost = 1e4;

// The number of decimals that every multiple of step needs.
int decimalsOf(double step) {
  int decimals = 0;
  while (decimals < 12 &&
         std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
             1e-6 * step * std::pow(10.0, decimals)) {
    ++decimals;
  }
  return decimals;
}

std::string linearTickText(double value, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  return signedText(value, buffer);
}

long long firstMultiple(double low, double step) {
  return static_cast<long long>(std::ceil(low / step - tickTolerance));
}

long long lastMultiple(double high, double step) {
  return static_cast<long long>(std::floor(high / step + tickTolerance));
}

// The steps 1, 2, 5 × 10^k that suit a span, finest first.
std::vector<double> stepsFor(double span) {
  const int top = static_cast<int>(std::floor(std::log10(span)));
  std::vector<double> steps;
  for (int k = top - 2; k <= top; ++k) {
    for (const double mantissa : {1.0, 2.0, 5.0}) steps.push_back(mantissa * std::pow(10.0, k));
  }
  return steps;
}

constexpr long long fewestTicks = 5;

std::vector<Tick> linearTicks(double low, double high) {
  const std::vector<double> steps = stepsFor(high - low);
  double chosen = steps.front();
  for (const double step : steps) {
    if (lastMultiple(high, step) - firstMultiple(low, step) + 1 >= fewestTicks) chosen = step;
  }
  const int decimals = decimalsOf(chosen);
  std::vector<Tick> ticks;
  for (long long k = firstMultiple(low, chosen); k <= lastMultiple(high, chosen); ++k) {
    double value = static_cast<double>(k) * chosen;
    if (std::fabs(value) < tickTolerance * chosen) value = 0.0;
    ticks.push_back({value, linearTickText(value, decimals)});
  }
  return ticks;
}

// Every m·10^k within [low, high], m from the mantissas.
std::vector<double> decadeValues(double low, double high, const std::vector<double>& mantissas) {
  std::vector<double> values;
  const int first = static_cast<int>(std::floor(std::log10(low))) - 1;
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  for (int k = first; k <= last; ++k) {
    for (const double mantissa : mantissas) {
      const double value = mantissa * std::pow(10.0, k);
      if (value >= low * (1.0 - tickTolerance) && value <= high * (1.0 + tickTolerance)) {
        values.push_back(value);
      }
    }
  }
  return values;
}

// The most decades across which minor ticks are still drawn.
constexpr double minorDecades = 6.0;

std::vector<Tick> logTicks(double low, double high) {
  const std::array<std::vector<double>, 4> sets{{
      {1.0},
      {1.0, 2.0, 5.0},
      {1.0, 1.5, 2.0, 3.0, 5.0, 7.0},
      {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
  }};
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const std::vector<double> major = decadeValues(low, high, sets[s]);
    if (static_cast<long long>(major.size()) < fewestTicks) continue;
    const bool powers = s == 0 && (major.front() < plainLeast * (1.0 - tickTolerance) ||
                                   major.back() > plainMost * (1.0 + tickTolerance));
    std::vector<Tick> ticks;
    for (const double value : major) ticks.push_back({value, powers ? powerText(value) : plainText(value)});
    if (s <= 1 && std::log10(high / low) <= minorDecades) {
      std::vector<double> others;
      for (int m = 2; m <= 9; ++m) {
        if (std::find(sets[s].begin(), sets[s].end(), m) == sets[s].end()) others.push_back(m);
      }
      for (const double value : decadeValues(low, high, others)) ticks.push_back({value, ""});
    }
    return ticks;
  }
  return linearTicks(low, high);
}

}  // namespace

std::vector<Tick> axisTicks(const Axis& axis) {
  return logarithmic(axis) ? logTicks(axis.low, axis.high) : linearTicks(axis.low, axis.high);
}

}  // namespace manualetto
