// response_picture.cpp -- the response of a design as a Figure.
#include "manualetto/picture/response_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <numeric>

#include "manualetto/circuit/circuit.h"

namespace manualetto {

namespace {

constexpr int gridPoints = 2000;
constexpr int cellGridPoints = 400;

// The widest range of plotRange, which it gives when the response never
// falls to -80 dB (an elliptic stop band of 40 dB, a one-pole low-pass).
constexpr double widestRange = 1e3;
// Beyond the largest root (or below the smallest) by this much, such a
// response has settled to its stop band.
constexpr double rootMargin = 1.5;
// The zoom's samples: enough for the ripples of every cell, each of which
// adds one to the pass band.
constexpr int zoomLeastPoints = 801;
constexpr int zoomPointsPerCell = 40;
constexpr int zoomMostPoints = 8001;

constexpr double magnitudeFloorDb = -100.0;
constexpr double magnitudeCeilingDb = 5.0;

// The depth of the strip under the pass band's bound in the overview.
constexpr double boundStripDb = 8.0;

// The zoom reaches a quarter of the band beyond each edge.
constexpr double zoomMargin = 0.25;

// The delay panel reaches this much above the largest delay.
constexpr double delayHeadroom = 1.15;

constexpr Colour edgeColour{90, 90, 90};
constexpr Colour halfPowerColour{213, 94, 0};
constexpr Colour delayColour{0, 114, 178};

// A scale from normalised values to the ones shown, and its unit's name
// (empty for normalised values).
struct Shown {
  double scale;
  std::string name;
};

// The width of the main panel and of the side ones, in millimetres, on the
// figure's page.
struct PanelWidths {
  double main;
  double side;
};

PanelWidths panelWidths() {
  const Figure page;
  const std::vector<Box> boxes = panelBoxes(3, 0, page.width, page.height);
  const double width = page.width * mmPerPageUnit;
  return {(boxes[0].right - boxes[0].left) * width, (boxes[1].right - boxes[1].left) * width};
}

// The frequencies in Hz, in the engineering unit whose labels are shortest
// on the main panel's axis and the zoom's; normalised without f0.
Shown frequencyShown(const std::optional<double>& centreHz, const Range& range, const Range& zoom) {
  if (!centreHz) return {1.0, ""};
  const PanelWidths widths = panelWidths();
  const double f0 = *centreHz;
  const Unit unit = engineeringUnit(
      {{{"", range.from * f0, range.to * f0, Scale::Logarithmic}, widths.main, Direction::Across},
       {{"", zoom.from * f0, zoom.to * f0, Scale::Linear}, widths.side, Direction::Across}},
      "Hz", frequencyExponents);
  return {f0 / unit.size, unit.name};
}

// The delay in seconds, in the unit whose labels are shortest (ps to s);
// units of 1/ω0 without f0.
Shown delayShown(const std::optional<double>& centreHz, const Range& delays) {
  if (!centreHz) return {1.0, ""};
  const double perSecond = 1.0 / (2.0 * std::numbers::pi * *centreHz);
  const Unit unit = engineeringUnit(
      {{{"", delays.from * perSecond, delays.to * perSecond, Scale::Linear}, INFINITY, Direction::Up}}, "s",
      timeExponents);
  return {perSecond / unit.size, unit.name};
}

std::string withUnit(double value, const Shown& unit, int figures = 5) {
  return unit.name.empty() ? shortNumber(value, figures) : shortNumber(value, figures) + " " + unit.name;
}

// ---------------------------------------------------------------- sampling

// The cells' centre frequencies and the total's zeros on the jω axis that
// lie within the range.
std::vector<double> featuresOf(const Cascade& cascade, const Range& range) {
  std::vector<double> features;
  const auto add = [&](double omega) {
    if (omega >= range.from && omega <= range.to) features.push_back(omega);
  };
  for (const Roots& cell : cascade.cells) {
    if (!cell.poles.empty()) add(std::abs(cell.poles.front()));
  }
  for (const Complex zero : cascade.total.zeros) {
    if (zero.real() == 0.0 && zero.imag() > 0.0) add(zero.imag());
  }
  return features;
}

std::vector<double> magnitudesOf(const Roots& h, const std::vector<double>& grid) {
  std::vector<double> values;
  values.reserve(grid.size());
  for (const double omega : grid) values.push_back(magnitudeDb(h, omega));
  return values;
}

// ---------------------------------------------------------------- sections

using CellPairs = std::vector<std::pair<double, double>>;

// The cells of a design as it lists them, or read from the cascade's
// roots: a cell's frequency |p| and Q = |p|/(-2 Re p), .5 for a lone real
// pole; the zeros on the jω axis.
struct Cells {
  CellPairs poles;
  std::vector<double> zeros;
};

Cells cellsOf(const ResponseDesign& design) {
  if (!design.poleCells.empty() && design.poleCells.size() == design.cascade.cells.size()) {
    return {design.poleCells, design.zeroCells};
  }
  Cells cells;
  for (const Roots& cell : design.cascade.cells) {
    const Complex p = cell.poles.front();
    cells.poles.emplace_back(std::abs(p), cell.poles.size() == 1 ? 0.5 : std::abs(p) / (-2.0 * p.real()));
  }
  for (const Complex zero : design.cascade.total.zeros) {
    if (zero.real() == 0.0 && zero.imag() > 0.0) cells.zeros.push_back(zero.imag());
  }
  return cells;
}

// The shape of a section: its pole cell as the cascade has it, with its
// zero pair in place of the band-pass cell's zero at the origin; unit gain.
Roots sectionShape(const Roots& cell, const std::optional<double>& zero, bool bandpass) {
  Roots shape = cell;
  shape.gain = 1.0;
  if (zero) {
    shape.zeros = {Complex(0.0, *zero), Complex(0.0, -*zero)};
    if (bandpass) shape.originZeros = std::max(0, shape.originZeros - 1);
  }
  return shape;
}

// The highest finite value.
double highest(const std::vector<double>& values) {
  double top = -INFINITY;
  for (const double value : values) {
    if (std::isfinite(value)) top = std::max(top, value);
  }
  return top;
}

// ---------------------------------------------------------------- edges

// The ω between a and b where h crosses the half-power level, a and b on
// either side of it.
double bisectHalfPower(const Roots& h, double a, double b) {
  const bool aboveAtA = magnitudeDb(h, a) >= halfPowerDb;
  double low = std::log(a);
  double high = std::log(b);
  for (int i = 0; i < 200 && high - low > 1e-13; ++i) {
    const double middle = 0.5 * (low + high);
    if ((magnitudeDb(h, std::exp(middle)) >= halfPowerDb) == aboveAtA) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return std::exp(0.5 * (low + high));
}

// ---------------------------------------------------------------- zoom

// The frequencies of the zoom: a quarter of the band beyond each edge, in
// log ω for a band-pass, from 0 for a low-pass.
Range zoomRange(const Range& passBand) {
  if (passBand.from <= 0.0) return {0.0, passBand.to * (1.0 + zoomMargin)};
  const double ratio = std::pow(passBand.to / passBand.from, zoomMargin);
  return {passBand.from / ratio, passBand.to * ratio};
}

// The y range of the zoom: from a little below the least value inside the
// band to a little above 0 dB, so that the ripple fills most of it.
Range rippleRange(const std::vector<double>& grid, const std::vector<double>& db, const Range& passBand) {
  double least = 0.0;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (grid[i] >= passBand.from && grid[i] <= passBand.to && std::isfinite(db[i])) {
      least = std::min(least, db[i]);
    }
  }
  const double depth = -least;
  return {least - std::max(0.05, 0.15 * depth), std::clamp(0.2 * depth, 0.05, 0.5)};
}

// ---------------------------------------------------------------- panels

struct Labels {
  std::string frequency;    // the x axes
  std::string lowerEdge;    // the marks of the pass-band edges
  std::string upperEdge;
  std::string delay;        // the y axis of the delay
};

Labels labelsOf(const ResponseDesign& design, const Shown& frequency, const Shown& delay) {
  Labels labels;
  const bool hz = design.centreHz.has_value();
  if (hz) {
    labels.frequency = "f [" + frequency.name + "]";
  } else {
    labels.frequency = design.bandpass ? "ω/ω₀" : "Ω";
  }
  if (design.bandpass) {
    labels.lowerEdge = hz ? "f₁" : "ω₁";
    labels.upperEdge = hz ? "f₂" : "ω₂";
  } else {
    labels.upperEdge = hz ? "fp" : "Ω=1";
  }
  if (hz) {
    labels.delay = "τ [" + delay.name + "]";
  } else {
    labels.delay = design.bandpass ? "τ·ω₀" : "τ·ωp";
  }
  return labels;
}

void addEdgeMarks(Panel& panel, const ResponseDesign& design, const Labels& labels, double scale,
                  int row) {
  if (design.passBand.from > 0.0) {
    panel.marks.push_back({design.passBand.from * scale, labels.lowerEdge, edgeColour, row});
  }
  panel.marks.push_back({design.passBand.to * scale, labels.upperEdge, edgeColour, row});
}

void addHalfPowerMarks(Panel& panel, const HalfPowerEdges& edges, double scale) {
  for (const std::optional<double>& edge : {edges.lower, edges.upper}) {
    if (edge) panel.marks.push_back({*edge * scale, "−3 dB", halfPowerColour, 0});
  }
}

}  // namespace

void addMaskShades(Panel& panel, const std::optional<Mask>& mask, double scale, bool overview) {
  if (!mask) return;
  if (mask->band) {
    const double bound = -mask->rippleDb;
    panel.shades.push_back({mask->band->first * scale, mask->band->second * scale,
                            overview ? bound - boundStripDb : -INFINITY, bound,
                            overview ? ShadeStyle::Bound : ShadeStyle::Region});
  }
  const double middle = mask->band ? std::sqrt(mask->band->first * mask->band->second) : 1.0;
  for (const double edge : mask->stopEdges) {
    if (edge < middle) {
      panel.shades.push_back({-INFINITY, edge * scale, -mask->attenuationDb, INFINITY});
    } else {
      panel.shades.push_back({edge * scale, INFINITY, -mask->attenuationDb, INFINITY});
    }
  }
}

namespace {

// The caption: how the sections are drawn, the -3 dB edges, the pass band.
std::vector<std::string> captionOf(const ResponseDesign& design, const std::vector<ResponseSection>& sections,
                                   const HalfPowerEdges& edges, const Labels& labels, const Shown& unit) {
  std::vector<std::string> caption;
  const std::size_t count = sections.size();
  if (count > 0) {
    std::string line = "In nero la cascata, a colori ";
    line.append(count == 1 ? "la sua sezione" : "le sue " + std::to_string(count) + " sezioni nel loro ordine (Q crescente)");
    line.append(count == 1 ? ", col suo guadagno:" : ", ognuna col suo guadagno:");
    caption.push_back(line);
    line = count == 1 ? "la sua uscita ha il picco a 0 dB" : "l'uscita di ogni sezione ha il picco a 0 dB, e in dB le sezioni sommano la cascata";
    const bool notch = std::any_of(sections.begin(), sections.end(),
                                   [](const ResponseSection& section) { return section.zero.has_value(); });
    line.append(notch ? "; una sezione notch ha i suoi zeri." : ".");
    caption.push_back(line);
  }
  std::string line = "−3 dB:";
  if (!design.centreHz && (edges.lower || edges.upper)) line.append(" ").append(labels.frequency).append(" =");
  if (edges.lower) line.append(" ").append(withUnit(*edges.lower * unit.scale, unit));
  if (edges.lower && edges.upper) line.append(" e");
  if (edges.upper) line.append(" ").append(withUnit(*edges.upper * unit.scale, unit));
  if (!edges.lower && !edges.upper) line.append(" mai raggiunti");
  line.append(";  banda passante: ");
  if (design.passBand.from > 0.0) {
    line.append(labels.lowerEdge).append(" = ").append(withUnit(design.passBand.from * unit.scale, unit));
    line.append(", ").append(labels.upperEdge).append(" = ");
  } else {
    line.append(design.centreHz ? "fino a fp = " : "fino a Ω = ");
  }
  line.append(withUnit(design.passBand.to * unit.scale, unit));
  if (design.centreHz && design.bandpass) line.append(";  f₀ = ").append(withUnit(unit.scale, unit));
  line.append(".");
  caption.push_back(line);
  return caption;
}

// The range drawn: the design's, unless it is plotRange's widest (the
// response never falls to -80 dB): then the narrowest range about 1 that
// takes in every root with a margin (and the least width of plotRange).
Range shownRange(const ResponseDesign& design) {
  if (design.range.to < widestRange * (1.0 - 1e-9)) return design.range;
  double reach = design.bandpass ? 1.5 : 10.0;
  const auto widen = [&](Complex root) {
    const double size = std::abs(root);
    if (size > 0.0) reach = std::max(reach, rootMargin * std::max(size, 1.0 / size));
  };
  for (const Complex pole : design.cascade.total.poles) widen(pole);
  for (const Complex zero : design.cascade.total.zeros) widen(zero);
  reach = std::min(reach, design.range.to);
  return {1.0 / reach, reach};
}

// The colour of the index-th of `count` sections.
Colour sectionColour(std::size_t index, std::size_t count) {
  return count <= paletteSize ? paletteColour(index) : rampColour(index, count);
}

Panel magnitudePanel(const ResponseDesign& design, const std::vector<ResponseSection>& sections,
                     const Labels& labels, const Shown& unit, const Range& range) {
  Panel panel;
  panel.title = "modulo";
  panel.x = {labels.frequency, range.from * unit.scale, range.to * unit.scale, Scale::Logarithmic};
  const std::vector<double> grid = responseGrid(design.cascade, range);
  const std::vector<double> x = scaledValues(grid, unit.scale);
  // A section alone is smooth but for its own peak and null: a coarser grid
  // with the peak, its half-power points and the null draws it as well, at
  // a fifth of the cost.
  const std::vector<double> coarse = logSpaced(range, cellGridPoints);
  double top = 0.0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const ResponseSection& section = sections[i];
    std::vector<double> own;
    const auto add = [&](double omega) {
      if (omega >= range.from && omega <= range.to) own.push_back(omega);
    };
    for (const Complex pole : section.response.poles) {
      for (const double omega : {std::abs(pole), std::abs(pole.imag()) - std::abs(pole.real()),
                                 std::abs(pole.imag()) + std::abs(pole.real())}) {
        add(omega);
      }
    }
    if (section.zero) add(*section.zero);
    const std::vector<double> cellGrid = sortedUnion(coarse, own);
    std::vector<double> db = magnitudesOf(section.response, cellGrid);
    top = std::max(top, highest(db));
    panel.curves.push_back({scaledValues(cellGrid, unit.scale), std::move(db), Stroke::Thin,
                            sectionColour(i, sections.size()), "", 0.0});
  }
  panel.curves.push_back({x, magnitudesOf(design.cascade.total, grid), Stroke::Bold, black, "", 0.0});
  const double ceiling = std::max(magnitudeCeilingDb, std::ceil((top + magnitudeCeilingDb) / 5.0) * 5.0);
  panel.y = {"|H| [dB]", magnitudeFloorDb, ceiling};
  addEdgeMarks(panel, design, labels, unit.scale, 0);
  addMaskShades(panel, design.mask, unit.scale, true);
  return panel;
}

// The legend: the cascade, then each section by its number, with its fc
// and Q (and its zeros) when there are few.
std::vector<LegendEntry> legendOf(const std::vector<ResponseSection>& sections, const Shown& unit) {
  std::vector<LegendEntry> legend{{black, Stroke::Bold, "cascata"}};
  const bool detailed = sections.size() <= paletteSize;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const ResponseSection& section = sections[i];
    std::string text = std::to_string(section.number);
    if (detailed) {
      text.append(": ").append(withUnit(section.omega * unit.scale, unit, 4));
      text.append(", Q ").append(shortNumber(section.q, 4));
      if (section.zero) text.append(", zeri ").append(withUnit(*section.zero * unit.scale, unit, 4));
    }
    legend.push_back({sectionColour(i, sections.size()), Stroke::Thin, text});
  }
  return legend;
}

// The samples of the zoom and the delay panels: the band's edges and any
// cell centre or zero within the zoom are among them.
struct ZoomSamples {
  Range range;
  std::vector<double> omega;
  std::vector<double> db;
  std::vector<double> delay;
  Range delayRange;  // the least and largest finite delay, 0 among them
};

ZoomSamples zoomSamplesOf(const ResponseDesign& design) {
  ZoomSamples zoom;
  zoom.range = zoomRange(design.passBand);
  const int count = std::min(
      zoomMostPoints, zoomLeastPoints + zoomPointsPerCell * static_cast<int>(design.cascade.cells.size()));
  std::vector<double> special = featuresOf(design.cascade, zoom.range);
  special.push_back(design.passBand.to);
  if (design.passBand.from > 0.0) special.push_back(design.passBand.from);
  zoom.omega = sortedUnion(linearSpaced(zoom.range, count), special);
  zoom.db = magnitudesOf(design.cascade.total, zoom.omega);
  zoom.delayRange = {0.0, 0.0};
  for (const double omega : zoom.omega) {
    zoom.delay.push_back(groupDelay(design.cascade.total, omega));
    if (std::isfinite(zoom.delay.back())) {
      zoom.delayRange = {std::min(zoom.delayRange.from, zoom.delay.back()),
                         std::max(zoom.delayRange.to, zoom.delay.back())};
    }
  }
  return zoom;
}

// The top of the delay panel: a little above the largest delay.
double delayTopOf(const ZoomSamples& zoom) {
  return zoom.delayRange.to > 0.0 ? delayHeadroom * zoom.delayRange.to : 1.0;
}

Axis zoomAxis(const ZoomSamples& zoom, const Labels& labels, const Shown& unit) {
  return {labels.frequency, zoom.range.from * unit.scale, zoom.range.to * unit.scale};
}

Panel bandPanel(const ResponseDesign& design, const ZoomSamples& zoom, const HalfPowerEdges& edges,
                const Labels& labels, const Shown& unit) {
  Panel panel;
  panel.title = "banda passante";
  const Range ripple = rippleRange(zoom.omega, zoom.db, design.passBand);
  panel.x = zoomAxis(zoom, labels, unit);
  panel.y = {"|H| [dB]", ripple.from, ripple.to};
  panel.curves.push_back({scaledValues(zoom.omega, unit.scale), zoom.db, Stroke::Bold, black, "", 0.0});
  addEdgeMarks(panel, design, labels, unit.scale, 0);
  addHalfPowerMarks(panel, edges, unit.scale);
  addMaskShades(panel, design.mask, unit.scale, false);
  return panel;
}

Panel delayPanel(const ResponseDesign& design, const ZoomSamples& zoom, const Labels& labels,
                 const Shown& unit, const Shown& delay) {
  Panel panel;
  panel.title = "ritardo di gruppo";
  panel.x = zoomAxis(zoom, labels, unit);
  const double top = delayTopOf(zoom);
  panel.y = {labels.delay, zoom.delayRange.from * delay.scale, top * delay.scale};
  panel.curves.push_back(
      {scaledValues(zoom.omega, unit.scale), scaledValues(zoom.delay, delay.scale), Stroke::Bold, delayColour, "", 0.0});
  addEdgeMarks(panel, design, labels, unit.scale, 0);
  return panel;
}

}  // namespace

// ---------------------------------------------------------------- public

HalfPowerEdges halfPowerEdges(const Roots& h, const std::vector<double>& grid) {
  HalfPowerEdges edges;
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (magnitudeDb(h, grid[i]) >= halfPowerDb) {
      if (!first) first = i;
      last = i;
    }
  }
  if (!first) return edges;
  if (*first > 0) edges.lower = bisectHalfPower(h, grid[*first - 1], grid[*first]);
  if (*last + 1 < grid.size()) edges.upper = bisectHalfPower(h, grid[*last], grid[*last + 1]);
  return edges;
}

ResponseDesign responseDesignOf(const DesignResponse& design) {
  ResponseDesign picture;
  picture.title = design.title;
  picture.cascade = design.cascade;
  picture.bandpass = design.bandpass;
  picture.range = design.range;
  picture.passBand = design.passEdges;
  picture.poleCells = design.cascadePoleCells;
  picture.zeroCells = design.cascadeZeroCells;
  return picture;
}

std::vector<ResponseSection> responseSections(const ResponseDesign& design) {
  const Cells cells = cellsOf(design);
  std::vector<double> frequencies;
  for (const auto& [omega, q] : cells.poles) frequencies.push_back(omega);
  const std::vector<int> paired = pairZeros(frequencies, cells.zeros);
  // The order of cascadeOrder: increasing Q, then frequency.
  std::vector<std::size_t> order(cells.poles.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return cells.poles[a].second != cells.poles[b].second ? cells.poles[a].second < cells.poles[b].second
                                                          : cells.poles[a].first < cells.poles[b].first;
  });
  // Each section's gain from the peaks, on the grid, of the unit-gain
  // products of the sections up to it: the output of the k-th peaks at
  // 0 dB when the k-th has the gain P(k-1) - P(k) dB.
  const std::vector<double> grid = responseGrid(design.cascade, design.range);
  std::vector<double> product(grid.size(), 0.0);
  double before = 0.0;
  std::vector<ResponseSection> sections;
  for (const std::size_t i : order) {
    ResponseSection section;
    section.number = static_cast<int>(sections.size()) + 1;
    section.omega = cells.poles[i].first;
    section.q = cells.poles[i].second;
    if (paired[i] >= 0) section.zero = cells.zeros[static_cast<std::size_t>(paired[i])];
    section.response = sectionShape(design.cascade.cells[i], section.zero, design.bandpass);
    for (std::size_t g = 0; g < grid.size(); ++g) product[g] += magnitudeDb(section.response, grid[g]);
    const double peak = highest(product);
    section.response.gain = std::pow(10.0, (before - peak) / 20.0);
    before = peak;
    sections.push_back(std::move(section));
  }
  return sections;
}

std::vector<double> responseGrid(const Cascade& cascade, const Range& range) {
  return sortedUnion(logSpaced(range, gridPoints), featuresOf(cascade, range));
}

Figure responseFigure(const ResponseDesign& design) {
  const Range range = shownRange(design);
  const HalfPowerEdges edges = halfPowerEdges(design.cascade.total, responseGrid(design.cascade, range));
  const ZoomSamples zoom = zoomSamplesOf(design);
  const Shown frequency = frequencyShown(design.centreHz, range, zoom.range);
  const Shown delay = delayShown(design.centreHz, {zoom.delayRange.from, delayTopOf(zoom)});
  const Labels labels = labelsOf(design, frequency, delay);

  const std::vector<ResponseSection> sections = responseSections(design);

  Figure figure;
  figure.title = design.title;
  figure.panels.push_back(magnitudePanel(design, sections, labels, frequency, range));
  figure.panels.push_back(bandPanel(design, zoom, edges, labels, frequency));
  figure.panels.push_back(delayPanel(design, zoom, labels, frequency, delay));
  figure.legend = legendOf(sections, frequency);
  figure.caption = captionOf(design, sections, edges, labels, frequency);
  return figure;
}

}  // namespace manualetto
