// nomogram_picture_test.cpp -- the nomogram's figure: its pass-band panel
// stays legible with up to twenty curves (a few curves, each with a label
// of its own, apart from the others), the least n drawn bold.
#include "manualetto/picture/nomogram_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace manualetto {
namespace {

PrototypeSetup specOf(Response response, double rippleDb = 0.0, double attenuationDb = 0.0) {
  PrototypeSetup setup;
  setup.response = response;
  setup.rippleDb = rippleDb;
  setup.attenuationDb = attenuationDb;
  return setup;
}

std::vector<std::string> labelsOf(const Panel& panel) {
  std::vector<std::string> labels;
  for (const Curve& curve : panel.curves) labels.push_back(curve.label);
  return labels;
}

// The box of a curve's label as the backend draws it, in millimetres of
// the frame: centred on the curve's sample nearest to labelX.
struct Box {
  double left, right, top, bottom;
};

Box labelBox(const Curve& curve, const Panel& panel, const Extent& extent) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < curve.x.size(); ++i) {
    if (std::fabs(curve.x[i] - curve.labelX) < std::fabs(curve.x[best] - curve.labelX)) best = i;
  }
  const double x = (axisCoordinate(curve.x[best], panel.x) - axisCoordinate(panel.x.low, panel.x)) /
                   (axisCoordinate(panel.x.high, panel.x) - axisCoordinate(panel.x.low, panel.x)) * extent.widthMm;
  const double y = curve.y[best] / panel.y.high * extent.heightMm;
  const double halfWidth = textWidthMm(curve.label) / 2.0 + 0.6;
  const double halfHeight = 0.55 * textHeightMm + 0.6;
  return {x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight};
}

// With up to twenty curves the pass-band panel shows four or fewer, spread
// from n = 1 to the last, or the least n and its neighbours; its title
// says which; each has a label inside the frame, clear of the others.
TEST(NomogramFigure, PassBandPanelStaysLegibleUpToTwentyCurves) {
  const struct {
    PrototypeSetup setup;
    int curves;
    std::optional<StopBandRequirement> requirement;
    std::vector<std::string> shown;
    std::string title;
  } cases[] = {
      {specOf(Response::Chebyshev, 1.0), 20, std::nullopt, {"n=1", "n=7", "n=14", "n=20"},
       "banda passante, n = 1, 7, 14, 20"},
      {specOf(Response::Chebyshev, 1.0), 10, StopBandRequirement{2.0, 40.0}, {"n=4", "n=5", "n=6"},
       "banda passante, n = 4, 5, 6"},
      {specOf(Response::Butterworth), 20, std::nullopt, {"n=1", "n=7", "n=14", "n=20"},
       "banda passante, n = 1, 7, 14, 20"},
      {specOf(Response::Elliptic, 0.5, 60.0), 3, std::nullopt, {"n=1", "n=2", "n=3"}, "banda passante, n = 1, 2, 3"},
      {specOf(Response::Butterworth), 20, StopBandRequirement{1.2, 30.0}, {"n=18", "n=19", "n=20"},
       "banda passante, n = 18, 19, 20"},
  };
  Figure page;
  page.panels.resize(2);
  const Extent extent = panelExtent(page, 1);
  for (const auto& c : cases) {
    const Figure figure = nomogramFigure(c.setup, nomogram(c.setup, c.curves), c.requirement);
    const Panel& zoom = figure.panels.at(1);
    SCOPED_TRACE(zoom.title);
    EXPECT_EQ(labelsOf(zoom), c.shown);
    EXPECT_EQ(zoom.title, c.title);
    std::vector<Box> boxes;
    for (const Curve& curve : zoom.curves) {
      ASSERT_FALSE(std::isnan(curve.labelX)) << curve.label;
      const Box box = labelBox(curve, zoom, extent);
      EXPECT_TRUE(box.left >= 0.0 && box.right <= extent.widthMm && box.top >= 0.0 && box.bottom <= extent.heightMm)
          << curve.label;
      for (const Box& other : boxes) {
        EXPECT_TRUE(box.right <= other.left || other.right <= box.left || box.bottom <= other.top ||
                    other.bottom <= box.top)
            << curve.label;
      }
      boxes.push_back(box);
    }
  }
}

// The least n is bold in both panels, every other curve thin; the main
// panel keeps every curve.
TEST(NomogramFigure, TheLeastOrderIsBold) {
  const PrototypeSetup setup = specOf(Response::Chebyshev, 1.0);
  const Figure figure = nomogramFigure(setup, nomogram(setup, 10), StopBandRequirement{2.0, 40.0});
  ASSERT_EQ(figure.panels[0].curves.size(), 10u);
  for (const Panel& panel : figure.panels) {
    for (const Curve& curve : panel.curves) {
      EXPECT_EQ(curve.stroke == Stroke::Bold, curve.label == "n=5") << panel.title << " " << curve.label;
    }
  }
  EXPECT_EQ(figure.panels[0].notes, std::vector<std::string>{"n minimo = 5"});
}

}  // namespace
}  // namespace manualetto
