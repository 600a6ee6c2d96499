// response_picture_test.cpp -- the response figure's content: the pass-band
// edges, the -3 dB edges against designs whose edges are known, the grid,
// which curves each panel has, the zoom's range, the units with f0, and the
// infinite values at an elliptic design's zeros.
#include "manualetto/picture/response_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "manualetto/dialogue/transcript.h"
#include "manualetto/response/design_response.h"

#include "manualetto/circuit/circuit.h"
#include "manualetto/prototype/prototype_table.h"
#include "tests/manualetto/bandpass_design.h"
#include "tests/manualetto/legible_axes.h"

namespace manualetto {
namespace {

using testing::bandpassCascadeOf;

PrototypeSetup requestOf(Response response, double rippleDb = 0.0, double attenuationDb = 0.0) {
  PrototypeSetup request;
  request.response = response;
  request.rippleDb = rippleDb;
  request.attenuationDb = attenuationDb;
  return request;
}

Cascade lowpassCascadeOf(PrototypeSetup request, int poles) {
  request.poles = poles;
  const PrototypeTable table = prototypeTable(request);
  std::vector<std::pair<double, double>> cells;
  for (const PrototypeCell& cell : table.poles) {
    cells.push_back({static_cast<double>(cell.omega), static_cast<double>(cell.q)});
  }
  std::vector<double> zeros;
  for (const PrototypeCell& cell : table.zeros) zeros.push_back(static_cast<double>(cell.omega));
  return lowpassCascade(cells, zeros);
}

ResponseDesign bandpassDesignOf(const Cascade& cascade, double qbp) {
  return {"prova", cascade, true, plotRange(cascade.total, true), std::nullopt, bandpassEdges(qbp), std::nullopt};
}

ResponseDesign lowpassDesignOf(const Cascade& cascade) {
  return {"prova", cascade, false, plotRange(cascade.total, false), std::nullopt, {0.0, 1.0}, std::nullopt};
}

std::vector<double> marksLabelled(const Panel& panel, const std::string& label) {
  std::vector<double> xs;
  for (const VerticalMark& mark : panel.marks) {
    if (mark.label == label) xs.push_back(mark.x);
  }
  return xs;
}

// ---------------------------------------------------------------- edges

TEST(BandpassEdges, GeometricAboutOneAndOneOverQbpApart) {
  for (const double qbp : {0.3, 1.0, 10.0, 1000.0}) {
    const Range edges = bandpassEdges(qbp);
    EXPECT_NEAR(edges.from * edges.to, 1.0, 1e-15) << qbp;
    EXPECT_NEAR(edges.to - edges.from, 1.0 / qbp, 1e-15) << qbp;
  }
  EXPECT_NEAR(bandpassEdges(10.0).from, 0.9512492197, 1e-10);
}

// A Butterworth prototype is -3.0103 dB at Ω = 1: its band-pass is so at
// the pass-band edges, its low-pass at Ω = 1 alone. A Chebyshev of 1 dB
// reaches -3 dB just outside its pass band.
TEST(HalfPowerEdges, ButterworthAtThePassBandEdgesChebyshevJustOutside) {
  for (const double qbp : {2.0, 10.0, 50.0}) {
    const Cascade cascade = bandpassCascadeOf(requestOf(Response::Butterworth), 4, qbp);
    const Range band = bandpassEdges(qbp);
    const HalfPowerEdges edges =
        halfPowerEdges(cascade.total, responseGrid(cascade, plotRange(cascade.total, true)));
    ASSERT_TRUE(edges.lower && edges.upper) << qbp;
    EXPECT_NEAR(*edges.lower, band.from, 1e-10) << qbp;
    EXPECT_NEAR(*edges.upper, band.to, 1e-10) << qbp;
  }
  const Cascade lowpass = lowpassCascadeOf(requestOf(Response::Butterworth), 5);
  const HalfPowerEdges lowEdges = halfPowerEdges(lowpass.total, responseGrid(lowpass, {0.1, 10.0}));
  EXPECT_FALSE(lowEdges.lower);
  ASSERT_TRUE(lowEdges.upper);
  EXPECT_NEAR(*lowEdges.upper, 1.0, 1e-10);

  const Cascade chebyshev = bandpassCascadeOf(requestOf(Response::Chebyshev, 1.0), 4, 10.0);
  const HalfPowerEdges outside = halfPowerEdges(chebyshev.total, responseGrid(chebyshev, {0.5, 2.0}));
  ASSERT_TRUE(outside.lower && outside.upper);
  EXPECT_LT(*outside.lower, bandpassEdges(10.0).from);
  EXPECT_GT(*outside.upper, bandpassEdges(10.0).to);
  EXPECT_LT(*outside.upper - *outside.lower, 1.1 / 10.0);
  for (const double edge : {*outside.lower, *outside.upper}) {
    EXPECT_NEAR(magnitudeDb(chebyshev.total, edge), halfPowerDb, 1e-9);
  }
  // A grid inside the band never crosses.
  const HalfPowerEdges none = halfPowerEdges(chebyshev.total, {0.99, 1.0, 1.01});
  EXPECT_FALSE(none.lower || none.upper);
}

// ---------------------------------------------------------------- grid

TEST(ResponseGrid, LogPointsPlusCellCentresAndZerosSorted) {
  const Cascade cascade = bandpassCascadeOf(requestOf(Response::Elliptic, 1.0, 40.0), 4, 10.0);
  const std::vector<double> grid = responseGrid(cascade, {0.5, 2.0});
  EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
  EXPECT_EQ(grid.size(), 2000u + 4u + 4u);  // four cells, four zero pairs
  EXPECT_DOUBLE_EQ(grid.front(), 0.5);
  EXPECT_DOUBLE_EQ(grid.back(), 2.0);
  for (const Roots& cell : cascade.cells) {
    EXPECT_TRUE(std::binary_search(grid.begin(), grid.end(), std::abs(cell.poles[0])));
  }
  for (const Complex zero : cascade.total.zeros) {
    if (zero.imag() > 0) {
      EXPECT_TRUE(std::binary_search(grid.begin(), grid.end(), zero.imag()));
    }
  }
}

// ---------------------------------------------------------------- figure

TEST(ResponseFigure, PanelsCurvesAndMarksOfABandPass) {
  const Cascade cascade = bandpassCascadeOf(requestOf(Response::Chebyshev, 1.0), 4, 10.0);
  const ResponseDesign design = bandpassDesignOf(cascade, 10.0);
  const Figure figure = responseFigure(design);
  ASSERT_EQ(figure.panels.size(), 3u);
  EXPECT_EQ(figure.title, "prova");
  const Panel& main = figure.panels[0];
  EXPECT_EQ(main.x.scale, Scale::Logarithmic);
  EXPECT_EQ(main.x.low, design.range.from);
  EXPECT_EQ(main.x.high, design.range.to);
  EXPECT_EQ(main.y.low, -100.0);
  EXPECT_FALSE(main.y.downward);
  ASSERT_EQ(main.curves.size(), cascade.cells.size() + 1);
  for (std::size_t i = 0; i < cascade.cells.size(); ++i) EXPECT_EQ(main.curves[i].stroke, Stroke::Thin);
  // The first section's output is the cascade's first: it peaks at 0 dB.
  EXPECT_NEAR(*std::max_element(main.curves[0].y.begin(), main.curves[0].y.end()), 0.0, 0.01);
  EXPECT_EQ(main.curves.back().stroke, Stroke::Bold);
  EXPECT_EQ(main.curves.back().x.size(), responseGrid(cascade, design.range).size());

  const HalfPowerEdges edges = halfPowerEdges(cascade.total, responseGrid(cascade, design.range));
  const Panel& band = figure.panels[1];
  EXPECT_EQ(marksLabelled(band, "−3 dB"), (std::vector<double>{*edges.lower, *edges.upper}));
  EXPECT_EQ(marksLabelled(band, "ω₁"), std::vector<double>{design.passBand.from});
  EXPECT_EQ(marksLabelled(band, "ω₂"), std::vector<double>{design.passBand.to});
  EXPECT_EQ(marksLabelled(main, "ω₁"), std::vector<double>{design.passBand.from});
  EXPECT_LT(band.x.low, edges.lower.value());
  EXPECT_GT(band.x.high, edges.upper.value());
  ASSERT_EQ(band.curves.size(), 1u);

  const Panel& delay = figure.panels[2];
  EXPECT_EQ(delay.y.label, "τ·ω₀");
  EXPECT_EQ(delay.x.low, band.x.low);
  const std::vector<double>& tau = delay.curves.at(0).y;
  EXPECT_GT(delay.y.high, *std::max_element(tau.begin(), tau.end()));
  EXPECT_LE(delay.y.low, *std::min_element(tau.begin(), tau.end()));
  EXPECT_NE(figure.caption.back().find("−3 dB"), std::string::npos);
}

// Every axis of the figure, laid out for its panel's frame, is legible, at
// centre frequencies from 1 mHz to 1 THz; every mark on an axis has its
// label; every line of the legend and the caption lies on the page.
TEST(ResponseFigure, EveryAxisLegibleAndEveryLineOnThePage) {
  const ResponseDesign designs[] = {
      bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Chebyshev, 0.5), 4, 9.987493), 9.987493),
      bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Elliptic, 1.0, 40.0), 4, 10.0), 10.0),
      bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Butterworth), 3, 2.0), 2.0),
      lowpassDesignOf(lowpassCascadeOf(requestOf(Response::Butterworth), 5)),
  };
  const std::optional<double> centres[] = {std::nullopt, 1e-3, 1.0, 9987.49218, 455e3, 1e9, 1e12};
  for (ResponseDesign design : designs) {
    for (const std::optional<double>& centre : centres) {
      design.centreHz = centre;
      const Figure figure = responseFigure(design);
      for (std::size_t i = 0; i < figure.panels.size(); ++i) {
        const Panel& panel = figure.panels[i];
        const Extent extent = panelExtent(figure, i);
        SCOPED_TRACE(panel.title + " at f0 = " + (centre ? std::to_string(*centre) : std::string("none")));
        testing::expectLegible(panel.x, extent.widthMm, Direction::Across);
        testing::expectLegible(panel.y, extent.heightMm, Direction::Up);
        const std::vector<MarkLabel> places = markLabels(panel, extent);
        for (std::size_t k = 0; k < panel.marks.size(); ++k) {
          if (panel.marks[k].x >= panel.x.low && panel.marks[k].x <= panel.x.high) {
            EXPECT_TRUE(places[k].shown) << panel.marks[k].label;
          }
        }
      }
      const double room = (panelsRight - captionLeft) * figure.width * mmPerPageUnit;
      for (const std::string& line : figure.caption) EXPECT_LE(textWidthMm(line), room) << line;
    }
  }
}

// The zoom's y range holds the ripple with a little room: a little below
// the least value inside the pass band, a little above 0 dB.
TEST(ResponseFigure, ZoomRangeFramesTheRipple) {
  const struct {
    std::string name;
    ResponseDesign design;
    double least;  // the least value inside the pass band
  } cases[] = {
      {"chebisheff 1 dB band-pass", bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Chebyshev, 1.0), 4, 10.0), 10.0), -1.0},
      {"chebisheff 0.1 dB band-pass", bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Chebyshev, 0.1), 5, 5.0), 5.0), -0.1},
      {"butterworth band-pass", bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Butterworth), 4, 10.0), 10.0), halfPowerDb},
      {"ellittico low-pass", lowpassDesignOf(lowpassCascadeOf(requestOf(Response::Elliptic, 0.5, 60.0), 5)), -0.5},
  };
  for (const auto& c : cases) {
    const Axis y = responseFigure(c.design).panels[1].y;
    EXPECT_LT(y.low, c.least - 0.01) << c.name;
    EXPECT_GT(y.low, c.least - 0.2 * std::fabs(c.least) - 0.06) << c.name;
    EXPECT_GT(y.high, 0.0) << c.name;
    EXPECT_LE(y.high, 0.5) << c.name;
  }
  const Axis lowX = responseFigure(cases[3].design).panels[1].x;
  EXPECT_EQ(lowX.low, 0.0);
  EXPECT_NEAR(lowX.high, 1.25, 1e-15);
}

// With f0 the frequencies are in Hz (here kHz) and the delay in seconds
// (here µs): the same curves, scaled.
TEST(ResponseFigure, CentreFrequencyScalesTheAxes) {
  const Cascade cascade = bandpassCascadeOf(requestOf(Response::Chebyshev, 1.0), 4, 10.0);
  ResponseDesign design = bandpassDesignOf(cascade, 10.0);
  const Figure plain = responseFigure(design);
  design.centreHz = 455e3;
  const Figure hz = responseFigure(design);
  EXPECT_EQ(hz.panels[0].x.label, "f [kHz]");
  EXPECT_NEAR(hz.panels[0].x.low, plain.panels[0].x.low * 455.0, 1e-9);
  EXPECT_EQ(hz.panels[0].curves.back().y, plain.panels[0].curves.back().y);
  EXPECT_EQ(marksLabelled(hz.panels[1], "f₁"), std::vector<double>{design.passBand.from * 455.0});
  EXPECT_EQ(hz.panels[2].y.label, "τ [µs]");
  const double perMicrosecond = 1e6 / (2.0 * std::numbers::pi * 455e3);
  EXPECT_NEAR(hz.panels[2].curves[0].y[400], plain.panels[2].curves[0].y[400] * perMicrosecond, 1e-9);
  design.centreHz = 50.0;
  EXPECT_EQ(responseFigure(design).panels[0].x.label, "f [Hz]");
  EXPECT_EQ(responseFigure(design).panels[2].y.label, "τ [s]");  // 0.1 … 0.5, not 100 … 500 ms
}

// The mask is drawn as what it forbids: above -A beyond each stop edge,
// outward; below -R in the pass band, all of it in the zoom, and in the
// overview only a bound at -R over a shallow strip, not a column to the
// floor.
TEST(ResponseFigure, MaskShadesWhatItForbids) {
  ResponseDesign design = bandpassDesignOf(bandpassCascadeOf(requestOf(Response::Chebyshev, 0.5), 4, 10.0), 10.0);
  design.mask = Mask{std::pair{0.95, 1.05}, 0.5, {0.85, 1.18}, 40.0};
  const Figure figure = responseFigure(design);
  const auto passShade = [](const Panel& panel) {
    for (const Shade& shade : panel.shades) {
      if (shade.xLow == 0.95 && shade.xHigh == 1.05) return shade;
    }
    ADD_FAILURE() << panel.title << ": no pass-band shade";
    return Shade{};
  };
  const Shade overview = passShade(figure.panels[0]);
  EXPECT_EQ(overview.style, ShadeStyle::Bound);
  EXPECT_EQ(overview.yHigh, -0.5);
  EXPECT_GE(overview.yLow, -0.5 - 10.0);
  const Shade zoom = passShade(figure.panels[1]);
  EXPECT_EQ(zoom.style, ShadeStyle::Region);
  EXPECT_EQ(zoom.yHigh, -0.5);
  EXPECT_EQ(zoom.yLow, -INFINITY);
  for (const Panel& panel : {figure.panels[0], figure.panels[1]}) {
    std::vector<std::pair<double, double>> stops;
    for (const Shade& shade : panel.shades) {
      if (shade.yLow == -40.0) {
        EXPECT_EQ(shade.yHigh, INFINITY);
        EXPECT_EQ(shade.style, ShadeStyle::Region);
        stops.emplace_back(shade.xLow, shade.xHigh);
      }
    }
    EXPECT_EQ(stops, (std::vector<std::pair<double, double>>{{-INFINITY, 0.85}, {1.18, INFINITY}})) << panel.title;
  }
  EXPECT_TRUE(figure.panels[2].shades.empty());
}

// ---------------------------------------------------------------- sections

DesignResponse designOfTranscript(const std::string& name) {
  std::ifstream in(std::string(TRANSCRIPTS_DIR) + "/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const TranscriptRead read = readTranscript(text);
  EXPECT_TRUE(std::holds_alternative<std::vector<Design>>(read)) << name;
  return designResponse(std::get<std::vector<Design>>(read).back());
}

// The value of a curve at the sample nearest to x.
double valueAt(const Curve& curve, double x) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < curve.x.size(); ++i) {
    if (std::fabs(curve.x[i] - x) < std::fabs(curve.x[best] - x)) best = i;
  }
  return curve.y[best];
}

// The sections of the cascade, in increasing Q, each zero pair with the
// pole cell nearest to it in frequency; the output of each section peaks
// at 0 dB, so that the sections' dB add up to the total; a notch section's
// curve is its whole response, its null included.
TEST(ResponseSections, NotchSectionsAtTheirLevelsInTheCascadesOrder) {
  for (const char* name : {"elliptic_poles_then_zeros.txt", "chebyshev_n4_bandpass.txt"}) {
    const DesignResponse read = designOfTranscript(name);
    ResponseDesign design = responseDesignOf(read);
    design.centreHz = 10000.0;
    const std::vector<ResponseSection> sections = responseSections(design);
    ASSERT_EQ(sections.size(), read.cascadePoleCells.size()) << name;
    std::vector<double> poles;
    for (const auto& cell : read.cascadePoleCells) poles.push_back(cell.first);
    const std::vector<int> paired = pairZeros(poles, read.cascadeZeroCells);
    std::size_t notches = 0;
    for (std::size_t k = 0; k < sections.size(); ++k) {
      const ResponseSection& section = sections[k];
      EXPECT_EQ(section.number, static_cast<int>(k) + 1) << name;
      if (k > 0) {
        EXPECT_GE(section.q, sections[k - 1].q) << name;
      }
      const auto cell = std::find(read.cascadePoleCells.begin(), read.cascadePoleCells.end(),
                                  std::pair{section.omega, section.q});
      ASSERT_NE(cell, read.cascadePoleCells.end()) << name;
      const int zero = paired[static_cast<std::size_t>(cell - read.cascadePoleCells.begin())];
      ASSERT_EQ(section.zero.has_value(), zero >= 0) << name;
      if (!section.zero) continue;
      ++notches;
      EXPECT_EQ(*section.zero, read.cascadeZeroCells[static_cast<std::size_t>(zero)]) << name;
      EXPECT_EQ(magnitudeDb(section.response, *section.zero), -INFINITY) << name;
    }
    EXPECT_EQ(notches, read.cascadeZeroCells.size()) << name;
    // Each output peaks at 0 dB, and the sections add up to the total.
    const std::vector<double> grid = logSpaced(design.range, 4001);
    std::vector<double> output(grid.size(), 0.0);
    for (const ResponseSection& section : sections) {
      double peak = -INFINITY;
      for (std::size_t g = 0; g < grid.size(); ++g) {
        output[g] += magnitudeDb(section.response, grid[g]);
        peak = std::max(peak, output[g]);
      }
      EXPECT_NEAR(peak, 0.0, 0.02) << name << " section " << section.number;
    }
    for (std::size_t g = 0; g < grid.size(); g += 97) {
      EXPECT_NEAR(output[g], magnitudeDb(design.cascade.total, grid[g]), 0.01) << name << " at " << grid[g];
    }
    // The figure draws each section's whole response, and names it in the legend.
    const Figure figure = responseFigure(design);
    ASSERT_EQ(figure.panels[0].curves.size(), sections.size() + 1);
    ASSERT_EQ(figure.legend.size(), sections.size() + 1);
    for (std::size_t k = 0; k < sections.size(); ++k) {
      const Curve& curve = figure.panels[0].curves[k];
      EXPECT_EQ(figure.legend[k + 1].text.rfind(std::to_string(k + 1) + ": ", 0), 0u) << figure.legend[k + 1].text;
      EXPECT_EQ(figure.legend[k + 1].colour.red, curve.colour.red);
      const double peak = *std::max_element(curve.y.begin(), curve.y.end());
      EXPECT_NEAR(peak, magnitudeDb(sections[k].response, std::abs(sections[k].response.poles[0])), 0.5);
      EXPECT_LE(peak, figure.panels[0].y.high);
      if (sections[k].zero) {
        EXPECT_EQ(valueAt(curve, *sections[k].zero * 10.0), -INFINITY) << name;  // in kHz
        EXPECT_NE(figure.legend[k + 1].text.find("zeri"), std::string::npos);
      }
    }
  }
}

// Past ten sections the colours run along a ramp and the legend gives the
// numbers alone; every section keeps its entry.
TEST(ResponseSections, ManySectionsKeepAnEntryEach) {
  const Cascade cascade = bandpassCascadeOf(requestOf(Response::Chebyshev, 0.5), 30, 10.0);
  const Figure figure = responseFigure(bandpassDesignOf(cascade, 10.0));
  ASSERT_EQ(figure.legend.size(), 31u);
  for (std::size_t k = 1; k < figure.legend.size(); ++k) EXPECT_EQ(figure.legend[k].text, std::to_string(k));
  EXPECT_NE(figure.legend[1].colour.blue, figure.legend[30].colour.blue);
}

// An elliptic band-pass: -∞ dB at its zeros, which are samples; the zoom
// and the edges stay finite; the renderer's segments hold only finite
// values, the nulls pulled below the panel. Its 40 dB stop band never
// reaches -80 dB, so the range drawn is the one about its roots.
TEST(ResponseFigure, EllipticZerosGiveInfiniteSamplesThatAreClipped) {
  const Cascade cascade = bandpassCascadeOf(requestOf(Response::Elliptic, 1.0, 40.0), 4, 10.0);
  const ResponseDesign design = bandpassDesignOf(cascade, 10.0);
  ASSERT_NEAR(design.range.to, 1e3, 1e-6);
  const Figure figure = responseFigure(design);
  const Curve& total = figure.panels[0].curves.back();
  EXPECT_EQ(std::count(total.y.begin(), total.y.end(), -INFINITY), 4);
  double largestZero = 0.0;
  for (const Complex zero : cascade.total.zeros) largestZero = std::max(largestZero, zero.imag());
  EXPECT_NEAR(figure.panels[0].x.high, 1.5 * largestZero, 1e-12);
  EXPECT_NEAR(figure.panels[0].x.low * figure.panels[0].x.high, 1.0, 1e-12);
  for (const Panel& panel : figure.panels) {
    EXPECT_TRUE(std::isfinite(panel.y.low) && std::isfinite(panel.y.high)) << panel.title;
    for (const Curve& curve : panel.curves) {
      for (const Segment& segment : visibleSegments(curve, panel.x, panel.y)) {
        for (const double y : segment.y) ASSERT_TRUE(std::isfinite(y)) << panel.title;
      }
    }
  }
  const std::vector<Segment> segments =
      visibleSegments(total, figure.panels[0].x, figure.panels[0].y);
  double lowest = 0.0;
  for (const Segment& segment : segments) lowest = std::min(lowest, *std::min_element(segment.y.begin(), segment.y.end()));
  EXPECT_LT(lowest, figure.panels[0].y.low);
}

}  // namespace
}  // namespace manualetto
