// switched_capacitor_test.cpp -- the search for the resistors of a section:
// the values it gives meet the mode's equations, worked out here on their
// own; it finds the best pair that a search of every pair finds; it beats
// rounding each value on its own; the reach of a Q.
#include "manualetto/circuit/switched_capacitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace manualetto {
namespace {

const PairTable& tableOf(Series series) {
  static const PairTable e24(ValueRange(Series::E24, lowestResistance, highestResistance));
  static const PairTable e96(ValueRange(Series::E96, lowestResistance, highestResistance));
  static const PairTable e192(ValueRange(Series::E192, lowestResistance, highestResistance));
  return series == Series::E24 ? e24 : series == Series::E96 ? e96 : e192;
}

bool isValue(Series series, double ohms) {
  const std::vector<double> values = seriesValues(series, lowestResistance, highestResistance);
  return std::find(values.begin(), values.end(), ohms) != values.end();
}

// The mode: f0 = fi·√(R2/R4), Q = √(R2/R4)·R3/R2.
double f0Of(double r2, double r4, double fi) { return fi * std::sqrt(r2 / r4); }
double qOf(double r2, double r3, double r4) { return std::sqrt(r2 / r4) * r3 / r2; }

struct Target {
  Series series;
  double f0, q, fi;
};

const Target targets[] = {
    {Series::E96, 10000, 10, 10000},    {Series::E96, 9798.381, 29.69109, 10125},
    {Series::E96, 2123.355, .5882524, 993.1}, {Series::E96, 1050.378, 71.75206, 1000},
    {Series::E96, 4570.718, 1.54057, 1000},   {Series::E24, 3487.222, 8.982095, 3380.5},
    {Series::E24, 1000, 2, 1000},       {Series::E192, 12345, 150, 12000},
    {Series::E192, 700, .7071068, 1000},
};

TEST(FitSection, TheValuesMeetTheModeEquationsWithinTheSeriesBounds) {
  for (const Target& t : targets) {
    SCOPED_TRACE(testing::Message() << seriesName(t.series) << " f0=" << t.f0 << " Q=" << t.q);
    const FitBounds bounds = seriesBounds(t.series);
    const auto fit = fitSection(tableOf(t.series), t.f0, t.q, t.fi, bounds);
    ASSERT_TRUE(fit);
    for (double r : {fit->r2, fit->r3, fit->r4}) EXPECT_TRUE(isValue(t.series, r)) << r;
    const double f0 = f0Of(fit->r2, fit->r4, t.fi), q = qOf(fit->r2, fit->r3, fit->r4);
    EXPECT_NEAR(fit->f0Hz, f0, 1e-9 * f0);
    EXPECT_NEAR(fit->q, q, 1e-9 * q);
    EXPECT_NEAR(fit->f0Error, f0 / t.f0 - 1, 1e-12);
    EXPECT_NEAR(fit->qError, q / t.q - 1, 1e-12);
    EXPECT_LE(std::fabs(f0 / t.f0 - 1), bounds.f0);
    EXPECT_LE(std::fabs(q / t.q - 1), bounds.q);
    EXPECT_TRUE(fit->withinBounds);
  }
}

// Every pair within the f0 bound with its nearest R3, the best by the
// search's own rule: within the bounds first, then the least deviation.
std::optional<SectionFit> everyPair(const Target& t) {
  const FitBounds bounds = seriesBounds(t.series);
  const std::vector<double> values = seriesValues(t.series, lowestResistance, highestResistance);
  const ValueRange range(t.series, lowestResistance, highestResistance);
  std::optional<SectionFit> best;
  for (double r2 : values) {
    for (double r4 : values) {
      const double r3 = range.nearest(t.q * std::sqrt(r2 * r4));
      const double f0Error = f0Of(r2, r4, t.fi) / t.f0 - 1;
      if (r3 == 0 || std::fabs(f0Error) > bounds.f0) continue;
      SectionFit fit;
      fit.r2 = r2, fit.r3 = r3, fit.r4 = r4;
      fit.qError = qOf(r2, r3, r4) / t.q - 1;
      fit.deviation = std::max(2 * t.q, 4.0) * std::fabs(f0Error) + std::fabs(fit.qError);
      fit.withinBounds = std::fabs(fit.qError) <= bounds.q;
      if (!best || (fit.withinBounds && !best->withinBounds) ||
          (fit.withinBounds == best->withinBounds && fit.deviation < best->deviation)) {
        best = fit;
      }
    }
  }
  return best;
}

TEST(FitSection, FindsWhatASearchOfEveryPairFinds) {
  for (const Target& t : targets) {
    SCOPED_TRACE(testing::Message() << seriesName(t.series) << " f0=" << t.f0 << " Q=" << t.q);
    const auto fit = fitSection(tableOf(t.series), t.f0, t.q, t.fi, seriesBounds(t.series));
    const auto reference = everyPair(t);
    ASSERT_TRUE(fit && reference);
    EXPECT_NEAR(fit->deviation, reference->deviation, 1e-12);
  }
}

TEST(FitSection, BeatsRoundingEachValueOnItsOwn) {
  // R4 fixed at 20k, R2 and R3 each rounded to their own targets: the ratio
  // of two rounded values can miss by a whole step, and R3 rounds as it
  // falls. Over a sweep of centres the search's worst f0 error and worst
  // deviation are well below those of rounding. Case by case it is never
  // worse by its own rule: Q within its bound first, then the deviation.
  const struct {
    Series series;
    double q;
  } cases[] = {{Series::E24, 3}, {Series::E96, 1}, {Series::E96, 10}, {Series::E192, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << seriesName(c.series) << " Q=" << c.q);
    const ValueRange range(c.series, lowestResistance, highestResistance);
    const FitBounds bounds = seriesBounds(c.series);
    double roundedF0 = 0, roundedDeviation = 0, searchF0 = 0, searchDeviation = 0;
    for (int k = 0; k <= 200; ++k) {
      const double f0 = 1000 * std::pow(1.25, (k - 100) / 100.0);  // .8 to 1.25 of f_i
      const double r4 = 20000;
      const double r2 = range.nearest(r4 * (f0 / 1000) * (f0 / 1000));
      const double r3 = range.nearest(c.q * std::sqrt(r2 * r4));
      const double f0Error = std::fabs(f0Of(r2, r4, 1000) / f0 - 1);
      const double qError = std::fabs(qOf(r2, r3, r4) / c.q - 1);
      const double deviation = std::max(2 * c.q, 4.0) * f0Error + qError;
      const auto fit = fitSection(tableOf(c.series), f0, c.q, 1000, bounds);
      ASSERT_TRUE(fit) << f0;
      if (qError <= bounds.q) {
        EXPECT_TRUE(fit->withinBounds) << f0;
        EXPECT_LE(fit->deviation, deviation + 1e-15) << f0;
      }
      roundedF0 = std::max(roundedF0, f0Error);
      roundedDeviation = std::max(roundedDeviation, deviation);
      searchF0 = std::max(searchF0, std::fabs(fit->f0Error));
      searchDeviation = std::max(searchDeviation, fit->deviation);
    }
    EXPECT_LT(searchF0, .85 * roundedF0);
    EXPECT_LT(searchDeviation, .6 * roundedDeviation);
  }
}

TEST(FitSection, WithTheGainInViewR1IsNearestItsTargetAndInRange) {
  const Target t{Series::E24, 1973.806, 1.179035, 970};
  FitBounds bounds = seriesBounds(t.series);
  bounds.gainPerOhm = .2286;  // R1 = .2286·R2
  const auto fit = fitSection(tableOf(t.series), t.f0, t.q, t.fi, bounds);
  ASSERT_TRUE(fit);
  const ValueRange range(t.series, lowestResistance, highestResistance);
  EXPECT_EQ(fit->r1, range.nearest(.2286 * fit->r2));
  EXPECT_NEAR(fit->r1Error, fit->r1 / (.2286 * fit->r2) - 1, 1e-12);
  EXPECT_LE(std::fabs(fit->r1Error), bounds.gain);
  EXPECT_TRUE(fit->withinBounds);
  // An R1 out of range for every R2: no fit.
  bounds.gainPerOhm = 1e-3;
  EXPECT_FALSE(fitSection(tableOf(t.series), t.f0, t.q, t.fi, bounds));
}

TEST(FitNotch, TheNearestRatioOfAllPairs) {
  const struct {
    Series series;
    double fn, fi;
  } cases[] = {{Series::E96, 20000, 10000}, {Series::E96, 8370.8, 9520}, {Series::E24, 52.7, 100},
               {Series::E192, 11938, 10114}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fn);
    const auto fit = fitNotch(tableOf(c.series), c.fn, c.fi, seriesBounds(c.series));
    ASSERT_TRUE(fit);
    double best = std::numeric_limits<double>::infinity();
    const std::vector<double> values = seriesValues(c.series, lowestResistance, highestResistance);
    for (double rh : values) {
      for (double rl : values) best = std::min(best, std::fabs(std::log(f0Of(rh, rl, c.fi) / c.fn)));
    }
    EXPECT_NEAR(std::fabs(std::log(f0Of(fit->rh, fit->rl, c.fi) / c.fn)), best, 1e-12);
    EXPECT_NEAR(fit->fnHz, f0Of(fit->rh, fit->rl, c.fi), 1e-9 * c.fn);
  }
  // (fn/fi)² beyond the ratio of the range's ends.
  EXPECT_FALSE(fitNotch(tableOf(Series::E96), 19000, 1000, seriesBounds(Series::E96)));
}

TEST(ClockReach, TheRangeBoundsTheQAndHowFarTheClockMayBe) {
  const PairTable& table = tableOf(Series::E96);
  const double limit = table.ratioLimit();
  EXPECT_DOUBLE_EQ(limit, 1e6 / 5110);
  EXPECT_DOUBLE_EQ(clockReach(table, 1), std::sqrt(limit));
  EXPECT_DOUBLE_EQ(clockReach(table, 100), limit / 100);
  EXPECT_LT(clockReach(table, 200), 1);
  // Q = 50: f_i may lie up to limit/50 ≈ 3.9 times away from f0.
  const FitBounds bounds = seriesBounds(Series::E96);
  EXPECT_TRUE(fitSection(table, 3500, 50, 1000, bounds));
  EXPECT_FALSE(fitSection(table, 4500, 50, 1000, bounds));
  EXPECT_FALSE(fitSection(table, 1000, 200, 1000, bounds));
  // A ratio beyond the range's: R2/R4 = 225.
  EXPECT_FALSE(fitSection(table, 15000, 1, 1000, bounds));
}

}  // namespace
}  // namespace manualetto
