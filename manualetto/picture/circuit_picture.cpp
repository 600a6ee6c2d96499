// circuit_picture.cpp -- the circuit as a Figure.
#include "manualetto/picture/circuit_picture.h"

#include <algorithm>
#include <cmath>

#include "manualetto/picture/response_picture.h"

namespace manualetto {

namespace {

// Samples the ideal design, the circuit and an optional Monte Carlo spread on fixed grids and
// assembles them into a figure of three panels. The grids are in normalised frequency; multiplying
// by the centre frequency and dividing by the unit's size gives the plotted x values. The spread
// should be computed at the points circuitPoints returns for the same range and pass band, because
// spreadAt looks levels up there and does not interpolate. circuitFigure chooses one unit before
// building the panels, so that they share it.
constexpr int gridPoints = 1200;
constexpr int zoomPoints = 801;
constexpr double zoomMargin = 0.25;
constexpr double floorDb = -100.0;
constexpr double ceilingDb = 5.0;

constexpr Colour circuitColour{117, 20, 160};
constexpr Colour spreadColour{196, 150, 224};
constexpr Colour gainColour{120, 120, 120};

// Widens the band by a quarter of its logarithmic width on each side: {0.5, 2} has ratio 4, so
// reach is 4^0.25 = 1.414 and the zoom is about {0.354, 2.83}. A band from zero has no such ratio,
// so {0, 1} becomes {0.001, 1.25}, which keeps the lower end positive.
Range zoomOf(const Range& passBand) {
  if (passBand.from <= 0.0) return {passBand.to * 1e-3, passBand.to * (1.0 + zoomMargin)};
  const double reach = std::pow(passBand.to / passBand.from, zoomMargin);
  return {passBand.from / reach, passBand.to * reach};
}

std::vector<double> levelsOf(const Roots& h, const std::vector<double>& omega, double shift) {
  std::vector<double> levels;
  levels.reserve(omega.size());
  for (const double w : omega) levels.push_back(magnitudeDb(h, w) - shift);
  return levels;
}

// The circuit's own maximum, as the verdict normalises it.
double circuitPeakDb(const Circuit& circuit, const Range& range) { return peakOf(circuit.total, range.from, range.to).db; }

// The spread's levels at the points of `omega`, which are among its own.
struct SpreadAt {
  std::vector<double> low, high;
};

// Needs spread.omega sorted and not empty. A point between two samples takes the levels of the
// higher one.
SpreadAt spreadAt(const LevelSpread& spread, const std::vector<double>& omega) {
  SpreadAt at;
  for (const double w : omega) {
    const auto found = std::lower_bound(spread.omega.begin(), spread.omega.end(), w);
    // Past the last sample lower_bound returns end, so the last sample stands in and the index
    // stays valid.
    const std::size_t k = found == spread.omega.end() ? spread.omega.size() - 1
                                                       : static_cast<std::size_t>(found - spread.omega.begin());
    at.low.push_back(spread.low[k]);
    at.high.push_back(spread.high[k]);
  }
  return at;
}

void addLevels(Panel& panel, const CircuitDrawing& drawing, const Circuit& circuit, const std::vector<double>& omega,
               double scale) {
  const std::vector<double> x = scaledValues(omega, scale);
  if (drawing.spread && !drawing.spread->omega.empty()) {
    const SpreadAt at = spreadAt(*drawing.spread, omega);
    panel.curves.push_back({x, at.low, Stroke::Thin, spreadColour, "", NAN});
    panel.curves.push_back({x, at.high, Stroke::Thin, spreadColour, "", NAN});
  }
  panel.curves.push_back({x, levelsOf(drawing.ideal, omega, 0.0), Stroke::Bold, black, "", NAN});
  // The peak is sought over drawing.range even when omega covers just the zoom, so the circuit is
  // shifted by the same amount in both panels that call this.
  panel.curves.push_back(
      {x, levelsOf(circuit.total, omega, circuitPeakDb(circuit, drawing.range)), Stroke::Thin, circuitColour, "", NAN});
}

Panel magnitudePanel(const CircuitDrawing& drawing, const Circuit& circuit, const Unit& unit) {
  Panel panel;
  panel.title = "modulo";
  // With a centre of 2000 Hz and a unit of 1000 Hz the scale is 2, so normalised 1.5 is drawn at
  // 3; scaledAxis divides its hertz limits by the same unit.
  const double scale = circuit.centreHz / unit.size;
  panel.x = scaledAxis({"f", drawing.range.from * circuit.centreHz, drawing.range.to * circuit.centreHz,
                        Scale::Logarithmic},
                       unit);
  panel.y = {"|H| [dB]", floorDb, ceilingDb, Scale::Linear};
  addMaskShades(panel, drawing.mask, scale, true);
  addLevels(panel, drawing, circuit, logSpaced(drawing.range, gridPoints), scale);
  return panel;
}

Panel bandPanel(const CircuitDrawing& drawing, const Circuit& circuit, const Unit& unit) {
  Panel panel;
  panel.title = "banda passante";
  const Range zoom = zoomOf(drawing.passBand);
  const double scale = circuit.centreHz / unit.size;
  panel.x = scaledAxis({"f", zoom.from * circuit.centreHz, zoom.to * circuit.centreHz, Scale::Linear}, unit);
  const double ripple = drawing.mask ? drawing.mask->rippleDb : 1.0;
  // A ripple of 1 dB gives an axis from -2.5 to 0.5 dB. The least value of 0.1 keeps the axis from
  // collapsing when the ripple is zero.
  panel.y = {"|H| [dB]", -2.5 * std::max(ripple, 0.1), 0.5 * std::max(ripple, 0.1), Scale::Linear};
  addMaskShades(panel, drawing.mask, scale, false);
  addLevels(panel, drawing, circuit, linearSpaced(zoom, zoomPoints), scale);
  return panel;
}

Panel sectionsPanel(const CircuitDrawing& drawing, const Circuit& circuit, const Unit& unit) {
  Panel panel;
  panel.title = "uscite delle sezioni";
  const double scale = circuit.centreHz / unit.size;
  panel.x = scaledAxis({"f", drawing.range.from * circuit.centreHz, drawing.range.to * circuit.centreHz,
                        Scale::Logarithmic},
                       unit);
  // The spread is not drawn here, so this coarser grid need not match circuitPoints.
  const std::vector<double> omega = logSpaced(drawing.range, gridPoints / 2);
  const std::vector<double> x = scaledValues(omega, scale);
  // A gain of 10 is 20 dB, which puts the axis from -60 to 30 dB.
  const double gainDb = 20.0 * std::log10(circuit.gain);
  panel.y = {"livello [dB]", gainDb - 80.0, gainDb + 10.0, Scale::Linear};
  panel.curves.push_back({{x.front(), x.back()}, {gainDb, gainDb}, Stroke::Thin, gainColour, "", NAN});
  Roots running;
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    // The product accumulates in section order, so curve k is the level after sections 0 to k;
    // reordering the sections changes the intermediate curves.
    running = multiply(running, circuit.sections[k].output);
    panel.curves.push_back({x, levelsOf(running, omega, 0.0), Stroke::Thin, paletteColour(k), "", NAN});
  }
  return panel;
}

std::vector<LegendEntry> legendOf(const CircuitDrawing& drawing, const Circuit& circuit) {
  std::vector<LegendEntry> legend{{black, Stroke::Bold, "progetto ideale"},
                                  {circuitColour, Stroke::Thin, "circuito dei valori normalizzati"}};
  if (drawing.spread) legend.push_back({spreadColour, Stroke::Thin, "5° e 95° percentile del Monte Carlo"});
  legend.push_back({gainColour, Stroke::Thin, "G"});
  // The index picks the same palette colour as in sectionsPanel, so both loops must number the
  // sections alike. Colours repeat after ten.
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    legend.push_back({paletteColour(k), Stroke::Thin, "bp" + std::to_string(k + 1)});
  }
  return legend;
}

}  // namespace

std::vector<double> circuitPoints(const Range& range, const Range& passBand) {
  // Both grids must come from the same calls as in magnitudePanel and bandPanel, and sorted order
  // is what the binary search in spreadAt relies on.
  return sortedUnion(logSpaced(range, gridPoints), linearSpaced(zoomOf(passBand), zoomPoints));
}

Figure circuitFigure(const CircuitDrawing& drawing, const Circuit& circuit) {
  const Figure page;
  // Zero lines below is enough here: that count moves the boxes' bottoms, and just their widths
  // are used.
  const std::vector<Box> boxes = panelBoxes(3, 0, page.width, page.height);
  const double width = page.width * mmPerPageUnit;
  const Range zoom = zoomOf(drawing.passBand);
  const double f0 = circuit.centreHz;
  const Unit unit = engineeringUnit(
      {{{"", drawing.range.from * f0, drawing.range.to * f0, Scale::Logarithmic},
        (boxes[0].right - boxes[0].left) * width, Direction::Across},
       {{"", zoom.from * f0, zoom.to * f0, Scale::Linear}, (boxes[1].right - boxes[1].left) * width,
        Direction::Across}},
      "Hz", frequencyExponents);
  Figure figure;
  figure.title = "Circuito: " + drawing.title;
  figure.panels.push_back(magnitudePanel(drawing, circuit, unit));
  figure.panels.push_back(bandPanel(drawing, circuit, unit));
  figure.panels.push_back(sectionsPanel(drawing, circuit, unit));
  figure.legend = legendOf(drawing, circuit);
  figure.caption = drawing.caption;
  return figure;
}

}  // namespace manualetto
