// legible_axes.h -- what every axis of a figure must show, for the tests
// of the figure model and of the figures: labels apart by the gap, near
// both ends, and short.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "manualetto/picture/figure.h"

namespace manualetto::testing {

// charactersOf: the number of characters of a UTF-8 text.
// Example: charactersOf("10⁻³") == 4.
inline std::size_t charactersOf(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// describe: an axis and its length, for a failure's message.
// Example: describe({"f", 1, 10, Scale::Logarithmic}, 50) ==
// "f 1 … 10 log on 50 mm".
inline std::string describe(const Axis& axis, double lengthMm) {
  std::ostringstream out;
  out << axis.label << " " << axis.low << " … " << axis.high
      << (axis.scale == Scale::Logarithmic ? " log" : " lin") << " on " << lengthMm << " mm";
  return out.str();
}

// expectLegible: what every axis must show: two labels at least, apart by
// the gap, a label within a quarter of the length of each end or a tick
// within a tenth, and numbers of six characters at most.
// Example: expectLegible({"", -100, 5}, 82, Direction::Up) passes.
inline void expectLegible(const Axis& axis, double lengthMm, Direction direction) {
  const std::vector<Tick> ticks = axisTicks(axis, lengthMm, direction);
  const std::vector<TickLabel> labels = tickLabels(ticks, axis, lengthMm, direction);
  const std::string name = describe(axis, lengthMm);
  ASSERT_GE(labels.size(), 2u) << name;
  const double gap = direction == Direction::Across ? tickGapAcrossMm : tickGapUpMm;
  for (std::size_t i = 1; i < labels.size(); ++i) {
    EXPECT_GE(labels[i].centreMm - labels[i - 1].centreMm,
              (labels[i].extentMm + labels[i - 1].extentMm) / 2.0 + gap)
        << name << ": «" << labels[i - 1].text << "» and «" << labels[i].text << "»";
  }
  for (const TickLabel& label : labels) EXPECT_LE(charactersOf(label.text), 6u) << name << ": «" << label.text << "»";
  const auto nearest = [&](double endMm, bool labelled) {
    double distance = INFINITY;
    for (const Tick& tick : ticks) {
      if (labelled && tick.text.empty()) continue;
      const double at = tickLabels({{tick.value, "x"}}, axis, lengthMm, direction).front().centreMm;
      distance = std::min(distance, std::fabs(at - endMm));
    }
    return distance;
  };
  for (const double end : {0.0, lengthMm}) {
    EXPECT_TRUE(nearest(end, true) <= 0.25 * lengthMm || nearest(end, false) <= 0.1 * lengthMm)
        << name << ": nothing near " << end << " mm";
  }
}

}  // namespace manualetto::testing
