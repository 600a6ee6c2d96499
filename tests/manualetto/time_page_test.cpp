// time_page_test.cpp -- the texts and the figure of `risposta --tempo`: the
// units of time, the table's rows in either unit, the settling page, and
// what the figure's panels hold.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "manualetto/pages/time_page.h"
#include "manualetto/picture/time_picture.h"
#include "manualetto/response/time_response.h"

namespace manualetto {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A normalised time of 2π·f0·(seconds) at f0 = 1000 Hz.
double atKilohertz(double seconds) { return 2.0 * std::numbers::pi * 1000.0 * seconds; }

TEST(TimeUnit, NormalisedOrTheLargestUnitBelowTheTime) {
  const struct {
    std::optional<double> centreHz;
    double largest;
    std::string name;
    double scale;
  } cases[] = {
      {std::nullopt, 1e6, "", 1.0},
      {1000.0, atKilohertz(2.0), "s", 1.0 / atKilohertz(1.0)},
      {1000.0, atKilohertz(0.016), "ms", 1e3 / atKilohertz(1.0)},
      {1000.0, atKilohertz(0.5e-3), "µs", 1e6 / atKilohertz(1.0)},
      {1000.0, atKilohertz(2e-9), "ns", 1e9 / atKilohertz(1.0)},
      {1000.0, 0.0, "s", 1.0 / atKilohertz(1.0)},  // a settling at 0
  };
  for (const auto& c : cases) {
    const TimeUnit unit = timeUnit(c.centreHz, c.largest);
    EXPECT_EQ(unit.name, c.name) << c.largest;
    EXPECT_NEAR(unit.scale, c.scale, 1e-15 * c.scale) << c.largest;
  }
  EXPECT_EQ(timeText(100.0, timeUnit(1000.0, 100.0)), "15.92 ms");
  EXPECT_EQ(timeText(452.3, timeUnit(std::nullopt, 1.0)), "452.3");
  EXPECT_EQ(timeText(14336.4, timeUnit(std::nullopt, 1.0)), "14336");
}

TEST(TimeTable, HeaderThenARowPerTimeInSecondsWithACentre) {
  const Roots cell = bandpassPoleCell(1.0, 10.0);
  const TimeResponse response = timeResponse(cell, 20.0, 5);
  const std::vector<std::string> normalised = linesOf(timeTable(response, std::nullopt));
  ASSERT_EQ(normalised.size(), 6u);
  EXPECT_EQ(normalised[0], "t\tgradino\tseno_f0");
  EXPECT_EQ(normalised[1], "0\t0\t0");
  EXPECT_EQ(normalised[2].substr(0, 2), "5\t");
  EXPECT_EQ(normalised[5].substr(0, 3), "20\t");
  // The same rows with t in seconds at 1 kHz: 20/(2π·1000) s at the end.
  const std::vector<std::string> seconds = linesOf(timeTable(response, 1000.0));
  ASSERT_EQ(seconds.size(), 6u);
  EXPECT_EQ(seconds[5].substr(0, seconds[5].find('\t')), "0.00318309886");
  EXPECT_EQ(seconds[5].substr(seconds[5].find('\t')), normalised[5].substr(normalised[5].find('\t')));
}

TimeFigures figuresOf(std::optional<double> centreHz) {
  return {"Chebisheff n=4, r=1 dB, QBP=10", true, centreHz, 0.006634, 0.8912, 452.3, 769.1};
}

TEST(SettlingPage, TheSlowestPoleTheFinalValueAndBothSettlingTimes) {
  EXPECT_EQ(settlingPage(figuresOf(std::nullopt)),
            "Risposta nel tempo: Chebisheff n=4, r=1 dB, QBP=10\n"
            "(tempo normalizzato t·ω₀, in secondi con --f0)\n"
            "Polo più lento: σ = 0.006634·ω₀, e^(-σt) a un millesimo in t = 1041.\n"
            "Seno di f0 acceso a t = 0: inviluppo finale 0.8912 (-1.00 dB).\n"
            "Assestamento dell'inviluppo entro l'1 %: t = 452.3; entro lo 0.1 %: t = 769.1.\n");
  EXPECT_EQ(settlingPage(figuresOf(1000.0)),
            "Risposta nel tempo: Chebisheff n=4, r=1 dB, QBP=10, f0 = 1000 Hz\n"
            "Polo più lento: σ = 41.68 1/s, e^(-σt) a un millesimo in t = 165.7 ms.\n"
            "Seno di f0 acceso a t = 0: inviluppo finale 0.8912 (-1.00 dB).\n"
            "Assestamento dell'inviluppo entro l'1 %: t = 71.99 ms; entro lo 0.1 %: t = 122.4 ms.\n");
}

// ---------------------------------------------------------------- the figure

TEST(TimeFigure, TheSineWithItsEnvelopeAndMarksThenTheStep) {
  const Roots cell = bandpassPoleCell(1.0, 10.0);
  const std::vector<double> settled = settlingTimes(cell, {0.01, 0.001});
  const TimeFigures figures{"prova", true, 1000.0, slowestDecay(cell), 1.0, settled[0], settled[1]};
  const double duration = defaultDuration(cell);
  const Figure figure = timeFigure(cell, duration, figures);
  ASSERT_EQ(figure.panels.size(), 2u);
  EXPECT_EQ(figure.title, "Risposta nel tempo: prova");
  const Panel& sine = figure.panels[0];
  const Panel& step = figure.panels[1];
  // Both on one time axis, in ms at 1 kHz: 138.2 normalised is 22 ms.
  const double perUnit = 1e3 / atKilohertz(1.0);
  for (const Panel* panel : {&sine, &step}) {
    EXPECT_EQ(panel->x.label, "t [ms]");
    EXPECT_EQ(panel->x.low, 0.0);
    EXPECT_NEAR(panel->x.high, duration * perUnit, 1e-12);
  }
  // The sine thin and black between ±envelope, bold; y symmetric and above
  // the envelope; a mark at each settling time, in the axis' unit.
  ASSERT_EQ(sine.curves.size(), 3u);
  EXPECT_EQ(sine.curves[0].stroke, Stroke::Thin);
  EXPECT_EQ(sine.curves[1].stroke, Stroke::Bold);
  EXPECT_EQ(sine.curves[2].y.back(), -sine.curves[1].y.back());
  EXPECT_EQ(sine.curves[0].x.size(), static_cast<std::size_t>(timePoints(duration)));
  EXPECT_EQ(sine.y.low, -sine.y.high);
  for (std::size_t i = 0; i < sine.curves[0].y.size(); ++i) {
    EXPECT_LE(std::abs(sine.curves[0].y[i]), sine.curves[1].y[i] + 1e-15);
    EXPECT_LT(sine.curves[1].y[i], sine.y.high);
  }
  ASSERT_EQ(sine.marks.size(), 2u);
  EXPECT_EQ(sine.marks[0].label, "1 %");
  EXPECT_NEAR(sine.marks[0].x, settled[0] * perUnit, 1e-12);
  EXPECT_EQ(sine.marks[1].label, "0.1 %");
  EXPECT_NEAR(sine.marks[1].x, settled[1] * perUnit, 1e-12);
  EXPECT_NE(sine.marks[0].row, sine.marks[1].row);
  // The step within its y range.
  ASSERT_EQ(step.curves.size(), 1u);
  for (const double y : step.curves[0].y) {
    EXPECT_GT(y, step.y.low);
    EXPECT_LT(y, step.y.high);
  }
  // The caption gives the settling times in the same unit.
  ASSERT_EQ(figure.caption.size(), 3u);
  EXPECT_NE(figure.caption[1].find(timeText(settled[1], timeUnit(1000.0, duration))), std::string::npos)
      << figure.caption[1];
  // Normalised without f0; a low-pass is timed by its edge.
  TimeFigures lowpass = figures;
  lowpass.centreHz.reset();
  lowpass.bandpass = false;
  EXPECT_EQ(timeFigure(cell, duration, lowpass).panels[0].x.label, "t·ωp");
  // Long normalised times in thousands or millions, the marks with them.
  const Figure thousands = timeFigure(cell, 2e4, lowpass);
  EXPECT_EQ(thousands.panels[1].x.label, "t·ωp / 1000");
  EXPECT_NEAR(thousands.panels[1].x.high, 20.0, 1e-12);
  EXPECT_NEAR(thousands.panels[0].marks[1].x, settled[1] / 1000.0, 1e-12);
  EXPECT_EQ(timeFigure(cell, 2e6, lowpass).panels[0].x.label, "t·ωp / 10⁶");
}

TEST(TimeFigure, PointsFollowTheSinesPeriodWithinBounds) {
  EXPECT_EQ(timePoints(10.0), 2001);
  EXPECT_EQ(timePoints(1000.0), 2548);  // ⌈1000·16/2π⌉ + 1
  EXPECT_EQ(timePoints(1e7), 40001);
}

}  // namespace
}  // namespace manualetto
