// circuit_picture_test.cpp -- the figure of a circuit: what each panel
// draws, the band of the Monte Carlo, and axes that stay legible.
#include "manualetto/picture/circuit_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "legible_axes.h"
#include "manualetto/dialogue/transcript.h"
#include "manualetto/response/design_response.h"

namespace manualetto {
namespace {

DesignResponse designOf(const std::string& name) {
  std::ifstream in(std::string(TRANSCRIPTS_DIR) + "/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return designResponse(std::get<std::vector<Design>>(readTranscript(text)).back());
}

CircuitDrawing drawingOf(const DesignResponse& design, const std::optional<Mask>& mask) {
  CircuitDrawing drawing;
  drawing.title = design.title;
  drawing.ideal = design.cascade.total;
  drawing.range = design.range;
  drawing.passBand = design.passEdges;
  drawing.mask = mask;
  drawing.caption = {"Il circuito rispetta la maschera."};
  return drawing;
}

// The sections' panel draws every output at its real level: each peaks at
// the filter's peak gain G, the last one is the whole circuit; the band of
// the Monte Carlo is two more curves on the magnitude panels, and a spread
// of nothing lies on the circuit itself.
TEST(CircuitFigure, EverySectionOutputAtItsLevelAndTheBandOfTheMonteCarlo) {
  for (const char* file : {"chebyshev_n4_bandpass.txt", "elliptic_poles_then_zeros.txt"}) {
    SCOPED_TRACE(file);
    const DesignResponse design = designOf(file);
    CircuitSetup setup;
    setup.centreHz = 10000;
    setup.gain = 2;
    const Circuit circuit = buildCircuit(design, setup);
    Mask mask;
    mask.band = std::pair{design.passEdges.from, design.passEdges.to};
    mask.rippleDb = 1.0;
    CircuitDrawing drawing = drawingOf(design, mask);
    const Figure plain = circuitFigure(drawing, circuit);
    ASSERT_EQ(plain.panels.size(), 3u);
    const Panel& outputs = plain.panels[2];
    ASSERT_EQ(outputs.curves.size(), circuit.sections.size() + 1);  // G, then bp1 ... bpK
    for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
      double top = -1e9;
      for (double level : outputs.curves[k + 1].y) top = std::max(top, level);
      EXPECT_NEAR(top, 20.0 * std::log10(2.0), 0.5) << "bp" << k + 1;
    }
    ToleranceSetup none;
    drawing.spread = levelSpread(circuit, mask, none, circuitPoints(design.range, design.passEdges), 3);
    const Figure spread = circuitFigure(drawing, circuit);
    for (int p : {0, 1}) {
      ASSERT_EQ(spread.panels[p].curves.size(), plain.panels[p].curves.size() + 2);
      const Curve& low = spread.panels[p].curves[0];
      const Curve& built = spread.panels[p].curves.back();
      for (std::size_t i = 0; i < low.y.size(); i += 97) {
        if (std::isfinite(built.y[i]) && built.y[i] > -80) {
          EXPECT_NEAR(low.y[i], built.y[i], 0.02) << i;
        }
      }
    }
    EXPECT_EQ(spread.caption, drawing.caption);
  }
}

TEST(CircuitFigure, AxesStayLegibleFromLowToHighCentres) {
  const DesignResponse design = designOf("chebyshev_n4_bandpass.txt");
  for (double centre : {0.1, 10.0, 1e3, 1e5, 1e6}) {
    SCOPED_TRACE(centre);
    CircuitSetup setup;
    setup.centreHz = centre;
    const Circuit circuit = buildCircuit(design, setup);
    const Figure figure = circuitFigure(drawingOf(design, std::nullopt), circuit);
    for (std::size_t i = 0; i < figure.panels.size(); ++i) {
      const Extent extent = panelExtent(figure, i);
      testing::expectLegible(figure.panels[i].x, extent.widthMm, Direction::Across);
      testing::expectLegible(figure.panels[i].y, extent.heightMm, Direction::Up);
    }
  }
}

}  // namespace
}  // namespace manualetto
