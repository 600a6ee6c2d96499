// time_picture.cpp -- the response in time of a design as a Figure.
#include "manualetto/picture/time_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "manualetto/response/time_response.h"

namespace manualetto {

namespace {

// 2001 points are 2000 intervals, or 125 periods at sixteen samples each, so the lower bound holds
// up to a duration of about 785. The upper bound takes over after 2500 periods, about 15708, and
// from there a period gets fewer than sixteen samples.
constexpr int leastPoints = 2001;
constexpr int mostPoints = 40001;
constexpr double samplesPerPeriod = 16.0;

// The y axes reach this much beyond the curves; the sine's more, so that
// the labels of the marks stand above its envelope.
constexpr double headroom = 0.1;
constexpr double sineHeadroom = 0.3;

constexpr Colour envelopeColour{213, 94, 0};
constexpr Colour stepColour{0, 114, 178};
constexpr Colour onePercentColour{0, 158, 115};
constexpr Colour tenthPercentColour{204, 121, 167};

// Normalised times are drawn in thousands, millions, ... of them when
// they reach 1000, so that the labels of the ticks stay short enough for
// the narrow panel.
constexpr std::string_view powersOfThousand[] = {"", " / 1000", " / 10⁶", " / 10⁹", " / 10¹²"};

// The time axis: its scale from normalised times, and its label.
struct TimeAxis {
  // Multiplies a normalised time to give the drawn one; curves and marks must both use it, or the
  // marks slide off the curves.
  double scale;
  std::string label;
};

// A unit with a name wins; an empty name means normalised times, which are divided by 1000 until
// the duration falls below 1000 or the table of suffixes ends. A duration of 25000 takes one step:
// scale 1e-3, axis up to 25, label ending in " / 1000".
TimeAxis timeAxisOf(const TimeFigures& figures, const TimeUnit& unit, double duration) {
  if (!unit.name.empty()) return {unit.scale, "t [" + unit.name + "]"};
  const std::string label = figures.bandpass ? "t·ω₀" : "t·ωp";
  std::size_t power = 0;
  double scale = 1.0;
  while (duration * scale >= 1000.0 && power + 1 < std::size(powersOfThousand)) {
    scale *= 1e-3;
    ++power;
  }
  return {scale, label + std::string(powersOfThousand[power])};
}

Panel sinePanel(const TimeResponse& response, const TimeFigures& figures, const TimeAxis& axis) {
  Panel panel;
  panel.title = "risposta al seno di f₀ acceso a t = 0";
  const std::vector<double> t = scaledValues(response.time, axis.scale);
  panel.x = {axis.label, 0.0, t.back()};
  double largest = *std::max_element(response.envelope.begin(), response.envelope.end());
  // Written as a negation so that a NaN is caught along with zero; the axis then still has a
  // height, from -1.3 to 1.3.
  if (!(largest > 0.0)) largest = 1.0;
  const double reach = largest * (1.0 + sineHeadroom);
  panel.y = {"y", -reach, reach};
  panel.curves.push_back({t, response.sine, Stroke::Thin, black, "", NAN});
  panel.curves.push_back({t, response.envelope, Stroke::Bold, envelopeColour, "", NAN});
  panel.curves.push_back({t, scaledValues(response.envelope, -1.0), Stroke::Bold, envelopeColour, "", NAN});
  panel.marks.push_back({figures.settledOnePercent * axis.scale, "1 %", onePercentColour, 0});
  panel.marks.push_back({figures.settledTenthPercent * axis.scale, "0.1 %", tenthPercentColour, 1});
  return panel;
}

Panel stepPanel(const TimeResponse& response, const TimeAxis& axis) {
  Panel panel;
  panel.title = "risposta al gradino";
  const std::vector<double> t = scaledValues(response.time, axis.scale);
  panel.x = {axis.label, 0.0, t.back()};
  const auto [least, most] = std::minmax_element(response.step.begin(), response.step.end());
  // Zero is kept within the axis even when the curve stays on one side of it: values from 0.2 to 1
  // give a span of 1 and an axis from -0.1 to 1.1.
  double low = std::min(*least, 0.0);
  double high = std::max(*most, 0.0);
  // A response that is zero throughout has no span; 1 stands in for it, so the axis runs from -0.1
  // to 0.1.
  const double span = high > low ? high - low : 1.0;
  low -= headroom * span;
  high += headroom * span;
  panel.y = {"y", low, high};
  panel.curves.push_back({t, response.step, Stroke::Thin, stepColour, "", NAN});
  return panel;
}

std::vector<std::string> captionOf(const TimeFigures& figures, const TimeUnit& unit) {
  const char* centre = figures.bandpass ? "ω₀" : "ωp";
  std::string first = "In nero la risposta al seno di f₀, in arancio il suo inviluppo ±|y|, con y la risposta a e^(j";
  first.append(centre).append("t); inviluppo finale ");
  char number[32];
  std::snprintf(number, sizeof number, "%.4g", figures.finalEnvelope);
  first.append(number).append(".");
  std::string second = "Assestamento dell'inviluppo entro l'1 %: t = ";
  second.append(timeText(figures.settledOnePercent, unit))
      .append("; entro lo 0.1 %: t = ")
      .append(timeText(figures.settledTenthPercent, unit))
      .append(".");
  std::string third = "Il polo più lento decade come e^(−σt) e scende a un millesimo in t = ";
  // Solves e^(−σt) = 1/1000, so t = ln(1000)/σ: a decay of 0.05 gives about 138.2. The decay is a
  // divisor and must be above zero.
  third.append(timeText(std::log(1000.0) / figures.slowestDecay, unit)).append(".");
  return {first, second, third};
}

}  // namespace

int timePoints(double duration) {
  // The added 1 counts the sample at the far end: a duration of 1000 needs 2547 intervals, hence
  // 2548 points.
  const double wanted = std::ceil(duration * samplesPerPeriod / (2.0 * std::numbers::pi)) + 1.0;
  // Clamped while still a double, because converting a value too large for int is undefined.
  return static_cast<int>(std::clamp(wanted, static_cast<double>(leastPoints), static_cast<double>(mostPoints)));
}

// Samples the response once for both panels, and picks one unit from f₀ and the duration for the
// axes and the caption, so that their times agree.
Figure timeFigure(const Roots& total, double duration, const TimeFigures& figures) {
  const TimeResponse response = timeResponse(total, duration, timePoints(duration));
  const TimeUnit unit = timeUnit(figures.centreHz, duration);
  Figure figure;
  figure.title = "Risposta nel tempo: " + figures.title;
  const TimeAxis axis = timeAxisOf(figures, unit, duration);
  figure.panels.push_back(sinePanel(response, figures, axis));
  figure.panels.push_back(stepPanel(response, axis));
  figure.caption = captionOf(figures, unit);
  return figure;
}

}  // namespace manualetto
