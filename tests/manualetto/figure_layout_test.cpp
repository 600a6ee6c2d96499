// figure_layout_test.cpp -- the figure model's layout: tick labels that
// never overlap and reach both ends of an axis at every range and zoom, in
// engineering units with short numbers; the panels' frames on the page.
#include "manualetto/picture/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/manualetto/legible_axes.h"

namespace manualetto {
namespace {

using testing::expectLegible;

// The widths of the response figure's main panel and of its side panels.
struct Lengths {
  double main;
  double side;
};

Lengths lengthsOfThreePanels() {
  Figure figure;
  figure.panels.resize(3);
  return {panelExtent(figure, 0).widthMm, panelExtent(figure, 1).widthMm};
}

// Frequency axes from 1 mHz to 1 GHz, from 1 % to three decades wide,
// logarithmic on the main panel and linear on a side one (and the other
// way round), in the unit engineeringUnit picks for them.
TEST(AxisTicks, FrequencyAxesFromMillihertzToGigahertzAtEveryZoomStayLegible) {
  const Lengths lengths = lengthsOfThreePanels();
  const double centres[] = {1e-3, 3.7e-2, 1.0, 50.0, 999.0, 9987.49, 2e4, 4.55e5, 1e7, 1e9};
  const double ratios[] = {1.01, 1.05, 1.2, 2.25, 4.0, 10.0, 100.0, 1000.0};  // high / low
  for (const double centre : centres) {
    for (const double ratio : ratios) {
      const double low = centre / std::sqrt(ratio);
      const double high = centre * std::sqrt(ratio);
      for (const Scale scale : {Scale::Logarithmic, Scale::Linear}) {
        for (const double length : {lengths.main, lengths.side}) {
          const Axis hz{"f", low, high, scale};
          const Unit unit = engineeringUnit({{hz, length, Direction::Across}}, "Hz", frequencyExponents);
          expectLegible(scaledAxis(hz, unit), length, Direction::Across);
        }
      }
    }
  }
}

// Level and delay axes, upward on panels of any height the figures have.
TEST(AxisTicks, VerticalAxesStayLegible) {
  const struct {
    double low, high;
  } ranges[] = {{-100, 5}, {-100, 25}, {-0.575, 0.1}, {-1.15, 0.2}, {-0.06, 0.05}, {0, 2.6}, {0, 31.4}, {0, 104000}};
  for (const auto& range : ranges) {
    for (const double height : {40.0, 82.0, 180.0}) {
      expectLegible({"", range.low, range.high}, height, Direction::Up);
    }
  }
}

// A short axis takes fewer labels; a long one the first choice.
TEST(AxisTicks, FewerLabelsOnAShortAxis) {
  const Axis decades{"", 0.1, 10.0, Scale::Logarithmic};
  std::vector<std::string> texts;
  for (const Tick& tick : axisTicks(decades, 20.0)) {
    if (!tick.text.empty()) texts.push_back(tick.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"0.1", "1", "10"}));
  // Twelve decades of powers on a side panel: every second decade.
  std::size_t labels = 0;
  for (const Tick& tick : axisTicks({"", 1e-3, 1e9, Scale::Logarithmic}, 120.0)) labels += tick.text.empty() ? 0 : 1;
  EXPECT_EQ(labels, 6u);
}

TEST(EngineeringUnit, TheShortestLabelsAndTheAxisLabelSaysTheUnit) {
  const Lengths lengths = lengthsOfThreePanels();
  const struct {
    double low, high;
    Scale scale;
    const char* name;
  } cases[] = {
      {6658.0, 14981.0, Scale::Logarithmic, "kHz"},  // 7 … 14, not 7000 … 14000
      {0.667, 1.5, Scale::Logarithmic, "Hz"},
      {6.7e-4, 1.5e-3, Scale::Logarithmic, "mHz"},
      {6.7e11, 1.5e12, Scale::Logarithmic, "THz"},
      {4.3e8, 4.9e8, Scale::Linear, "MHz"},
      {1.0, 1e6, Scale::Logarithmic, "Hz"},        // 10⁰ … 10⁶
  };
  for (const auto& c : cases) {
    const Axis hz{"f", c.low, c.high, c.scale};
    const Unit unit = engineeringUnit({{hz, lengths.main, Direction::Across}}, "Hz", frequencyExponents);
    EXPECT_EQ(unit.name, c.name) << c.low << " … " << c.high;
    EXPECT_EQ(scaledAxis(hz, unit).label, std::string("f [") + c.name + "]");
  }
  // Time: a delay of 2.7 ms in ms, of 3·10⁶ s in s (nothing beyond s).
  EXPECT_EQ(engineeringUnit({{{"", 0.0, 2.7e-3}, 80.0, Direction::Up}}, "s", timeExponents).name, "ms");
  EXPECT_EQ(engineeringUnit({{{"", 0.0, 3e6}, 80.0, Direction::Up}}, "s", timeExponents).name, "s");
}

TEST(ShortNumber, PlainWithinTheUsualDecadesPowersBeyond) {
  EXPECT_EQ(shortNumber(9455.9), "9455.9");
  EXPECT_EQ(shortNumber(0.001), "0.001");
  EXPECT_EQ(shortNumber(-2e-7), "−2·10⁻⁷");
  EXPECT_EQ(shortNumber(1.5e6), "1.5·10⁶");
  EXPECT_EQ(shortNumber(9.99996e5, 4), "1·10⁶");
  EXPECT_EQ(shortNumber(0.0), "0");
  EXPECT_EQ(shortNumber(20000.0, 4), "20000");
  EXPECT_EQ(shortNumber(0.0012), "0.0012");
}

// The panels' frames: one across the page, or the main one and the side
// ones stacked; the lines below (legend rows and caption) raise them all.
TEST(PanelBoxes, FramesOnThePageAndTheRoomBelow) {
  const std::vector<Box> one = panelBoxes(1, 0, 1200, 800);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].left, 0.09);
  EXPECT_DOUBLE_EQ(one[0].bottom, 0.10);
  const std::vector<Box> three = panelBoxes(3, 2, 1200, 800);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_GT(three[0].bottom, 0.10);
  EXPECT_DOUBLE_EQ(three[1].top, three[0].top);
  EXPECT_DOUBLE_EQ(three[2].bottom, three[0].bottom);
  EXPECT_GT(three[1].left, three[0].right);
  Figure figure;
  figure.panels.resize(3);
  EXPECT_NEAR(panelExtent(figure, 0).widthMm, 0.51 * 1200 * 25.4 / 72, 1e-9);
  figure.caption = {"a", "b"};
  const double captioned = panelExtent(figure, 1).heightMm;
  figure.legend.assign(40, {black, Stroke::Thin, "sezione 10"});
  EXPECT_GT(linesBelow(figure), 3u);
  EXPECT_LT(panelExtent(figure, 1).heightMm, captioned);
}

TEST(LegendLayout, EntriesFillRowsWithinThePanelsWidth) {
  Figure figure;
  figure.legend.assign(4, {black, Stroke::Thin, "1: 10.2 kHz"});
  std::vector<LegendPlace> places = legendLayout(figure);
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places.back().row, 0u);
  figure.legend.assign(30, {black, Stroke::Thin, "12: 10.200 kHz, Q 23.6"});
  places = legendLayout(figure);
  const double right = panelsRight * figure.width * mmPerPageUnit;
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_LE(places[i].leftMm + legendLineMm + legendTextGapMm + textWidthMm(figure.legend[i].text), right + 1e-9);
    if (i > 0 && places[i].row == places[i - 1].row) {
      EXPECT_GT(places[i].leftMm, places[i - 1].leftMm);
    }
  }
  EXPECT_GT(places.back().row, 3u);
}

// The pass-band zoom of a Chebyshev design at 10 kHz: its -3 dB marks lie
// 4 mm outside f₁ and f₂, too close to the frame for a level label outside
// and crossing f₁'s (f₂'s) line inside: they stand upright outside. A
// Butterworth's -3 dB marks on f₁ and f₂ take the other side of the line.
TEST(MarkLabels, NoLabelCoversAnotherOrAnotherMarksLine) {
  const Extent extent{122.8, 82.0};
  const auto panelOf = [](std::vector<VerticalMark> marks) {
    Panel panel;
    panel.x = {"f [kHz]", 9.264, 10.769};
    panel.y = {"", -0.575, 0.1};
    panel.marks = std::move(marks);
    return panel;
  };
  const Panel chebyshev = panelOf({{9.5, "f₁"}, {10.5, "f₂"}, {9.4559, "−3 dB"}, {10.549, "−3 dB"}, {20.0, "fuori"}});
  const Panel butterworth = panelOf({{9.5, "f₁"}, {10.5, "f₂"}, {9.5, "−3 dB"}, {10.5, "−3 dB"}});
  for (const Panel* panel : {&chebyshev, &butterworth}) {
    const std::vector<MarkLabel> places = markLabels(*panel, extent);
    ASSERT_EQ(places.size(), panel->marks.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      const MarkLabel& a = places[i];
      if (panel->marks[i].x > panel->x.high) {
        EXPECT_FALSE(a.shown);
        continue;
      }
      ASSERT_TRUE(a.shown) << i;
      EXPECT_TRUE(a.leftMm >= 0 && a.rightMm <= extent.widthMm && a.bottomMm >= 0 && a.topMm <= extent.heightMm);
      for (std::size_t k = 0; k < places.size(); ++k) {
        if (k == i || panel->marks[k].x > panel->x.high) continue;
        const double line = (panel->marks[k].x - panel->x.low) / (panel->x.high - panel->x.low) * extent.widthMm;
        if (std::fabs(panel->marks[k].x - panel->marks[i].x) > 1e-12) {
          EXPECT_TRUE(line < a.leftMm || line > a.rightMm) << panel->marks[i].label << " covers line " << k;
        }
        const MarkLabel& b = places[k];
        EXPECT_TRUE(a.rightMm <= b.leftMm || b.rightMm <= a.leftMm || a.topMm <= b.bottomMm || b.topMm <= a.bottomMm)
            << panel->marks[i].label << " and " << panel->marks[k].label;
      }
    }
  }
  const std::vector<MarkLabel> upright = markLabels(chebyshev, extent);
  EXPECT_TRUE(upright[2].upright && upright[2].left);
  EXPECT_TRUE(upright[3].upright && !upright[3].left);
  EXPECT_FALSE(upright[0].upright);
  const std::vector<MarkLabel> rows = markLabels(butterworth, extent);
  EXPECT_EQ(rows[0].row, 0);
  EXPECT_EQ(rows[2].row, 0);
  EXPECT_NE(rows[2].left, rows[0].left);  // the other side of the one line
  EXPECT_FALSE(rows[2].upright);
}

}  // namespace
}  // namespace manualetto
