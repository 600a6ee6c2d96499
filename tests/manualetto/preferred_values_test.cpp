// preferred_values_test.cpp -- the IEC 60063 series, the values of a range,
// the nearest value and the way values are written.
#include "manualetto/circuit/preferred_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace manualetto {
namespace {

TEST(PreferredValues, EachSeriesHasItsCountOfIncreasingValuesInADecade) {
  const struct {
    Series series;
    std::size_t count;
  } cases[] = {{Series::E12, 12}, {Series::E24, 24}, {Series::E48, 48}, {Series::E96, 96}, {Series::E192, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(seriesName(c.series));
    const std::vector<double> decade = seriesDecade(c.series);
    EXPECT_EQ(decade.size(), c.count);
    EXPECT_EQ(decade.front(), 1.0);
    EXPECT_LT(decade.back(), 10.0);
    EXPECT_TRUE(std::is_sorted(decade.begin(), decade.end(), [](double a, double b) { return a <= b; }));
    // Over decades: exactly `count` values from 10k up to below 100k.
    const std::vector<double> values = seriesValues(c.series, 1e4, 99999);
    EXPECT_EQ(values.size(), c.count);
  }
}

TEST(PreferredValues, E24AndE12AreTheIecListNotTheFormula) {
  const std::vector<double> e24 = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                   3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
  EXPECT_EQ(seriesDecade(Series::E24), e24);
  EXPECT_EQ(seriesDecade(Series::E12),
            (std::vector<double>{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2}));
}

TEST(PreferredValues, E48E96E192AreTheRoundedFormulaWithE192s920) {
  const auto has = [](Series series, double value) {
    const std::vector<double> decade = seriesDecade(series);
    return std::find(decade.begin(), decade.end(), value) != decade.end();
  };
  for (double value : {1.00, 1.02, 1.05, 1.07, 2.05, 3.32, 4.99, 5.11, 8.66, 9.76}) EXPECT_TRUE(has(Series::E96, value)) << value;
  for (double value : {1.05, 1.10, 4.64, 9.53}) EXPECT_TRUE(has(Series::E48, value)) << value;
  EXPECT_TRUE(has(Series::E192, 9.20));
  EXPECT_FALSE(has(Series::E192, 9.19));
  EXPECT_TRUE(has(Series::E192, 9.88));
}

TEST(PreferredValues, RangesAreWholeOhmsWithBothEndsIncluded) {
  EXPECT_EQ(seriesValues(Series::E12, 5e3, 1e4), (std::vector<double>{5600, 6800, 8200, 10000}));
  const std::vector<double> e96 = seriesValues(Series::E96, lowestResistance, highestResistance);
  EXPECT_EQ(e96.front(), 5110);
  EXPECT_EQ(e96.back(), 1e6);
  // 49.9k is 49900 exactly, not 4.99 times 10^4 rounded.
  EXPECT_NE(std::find(e96.begin(), e96.end(), 49900.0), e96.end());
  EXPECT_EQ(seriesValues(Series::E24, 5e3, 1e6).front(), 5100);
}

TEST(ValueRange, NearestIsByRatioAndMustLieInRange) {
  const ValueRange range(Series::E12, lowestResistance, highestResistance);
  const struct {
    double target, nearest;
  } cases[] = {
      {10950, 10000},   // just below √(10k·12k) = 10954
      {10960, 12000},   // just above it
      {1.04e6, 1e6},    // beyond the top, still nearest to 1M
      {1.15e6, 0},      // nearest to 1.2M, out of range
      {5300, 5600},     // nearest to the lowest value in range
      {5000, 0},        // nearest to 4.7k, out of range
      {82000, 82000},
  };
  for (const auto& c : cases) EXPECT_EQ(range.nearest(c.target), c.nearest) << c.target;
  EXPECT_EQ(range.exact(820000 / 100.0), 8200);
  EXPECT_EQ(range.exact(4700), 0);
  EXPECT_EQ(range.exact(8300), 0);
}

TEST(ResistanceText, ThreeFiguresAndAMultiplier) {
  const struct {
    double ohms;
    const char* text;
  } cases[] = {{330, "330"}, {4990, "4.99k"}, {5100, "5.1k"}, {49900, "49.9k"}, {100000, "100k"},
               {1e6, "1M"},  {1.5e6, "1.5M"}, {2.2e9, "2.2G"}};
  for (const auto& c : cases) EXPECT_EQ(resistanceText(c.ohms), c.text) << c.ohms;
}

}  // namespace
}  // namespace manualetto
