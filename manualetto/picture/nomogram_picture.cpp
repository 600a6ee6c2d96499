// nomogram_picture.cpp -- the nomogram as a Figure.
#include "manualetto/picture/nomogram_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace manualetto {

namespace {

constexpr double omegaLow = 0.1;
constexpr double omegaHigh = 10.0;
constexpr double zoomHigh = 1.25;
constexpr int mainPoints = 1200;
constexpr int zoomPoints = 900;

constexpr double defaultDepthDb = 100.0;
constexpr double ellipticLeastDepthDb = 60.0;
constexpr double depthStepDb = 20.0;
constexpr double flatZoomDb = 4.0;

// The room around a label's text on its white patch, in millimetres (as
// the backend draws it).
constexpr double labelPaddingMm = 0.6;

// The depths, as fractions of the panel's, at which a label is tried,
// deepest first (where the curves lie furthest apart), and the Ω of a
// label at the right edge of the main panel.
constexpr double labelLevels[] = {0.9, 0.78, 0.66, 0.54, 0.42, 0.3};
constexpr double rightLabelOmega = 8.0;

// The most curves the pass-band panel shows: around the least n when a
// requirement finds one, else spread from the first to the last.
constexpr std::size_t zoomCurves = 4;

std::string decimalText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

bool hasRipple(Response response) {
  return response == Response::Chebyshev || response == Response::Elliptic;
}

std::string titleOf(const PrototypeSetup& setup) {
  std::string ripple = "r = ";
  ripple.append(decimalText(static_cast<double>(setup.rippleDb))).append(" dB");
  switch (setup.response) {
    case Response::Butterworth:
      return "Nomogramma di Butterworth (−3 dB a Ω=1)";
    case Response::Chebyshev:
      return "Nomogramma di Chebisheff, " + ripple;
    case Response::Bessel:
      switch (setup.norm) {
        case BesselNorm::Delay: return "Nomogramma di Bessel (ritardo di gruppo 1 in continua)";
        case BesselNorm::ThreeDb: return "Nomogramma di Bessel (−3 dB a Ω=1)";
        case BesselNorm::Phase: return "Nomogramma di Bessel (asintoto del Butterworth)";
      }
      break;
    case Response::Elliptic:
      return "Nomogramma ellittico (Cauer), " + ripple + ", A = " +
             decimalText(static_cast<double>(setup.attenuationDb)) + " dB";
  }
  return "Nomogramma";
}

// How deep the main panel goes, in dB, a multiple of 20.
double depthOf(const PrototypeSetup& setup, const std::optional<StopBandRequirement>& requirement) {
  double depth = defaultDepthDb;
  if (setup.response == Response::Elliptic) {
    depth = std::max(ellipticLeastDepthDb, 2.0 * static_cast<double>(setup.attenuationDb));
  }
  if (requirement) depth = std::max(depth, 1.25 * requirement->attenuationDb);
  return std::ceil(depth / depthStepDb) * depthStepDb;
}

double zoomDepthOf(const PrototypeSetup& setup) {
  return hasRipple(setup.response) ? 1.5 * static_cast<double>(setup.rippleDb) : flatZoomDb;
}

std::vector<double> logGrid(double low, double high, int count) {
  std::vector<double> grid;
  for (int i = 0; i < count; ++i) {
    grid.push_back(low * std::pow(high / low, static_cast<double>(i) / (count - 1)));
  }
  return grid;
}

// The grid with every zero of the curves on the jΩ axis inside it added,
// so that each null is drawn to the bottom of the panel.
std::vector<double> withZeros(const std::vector<double>& grid, const Nomogram& nomogram) {
  std::vector<double> zeros;
  for (const NomogramCurve& curve : nomogram.curves) {
    for (const Complex zero : curve.response.zeros) {
      if (zero.imag() > grid.front() && zero.imag() < grid.back()) zeros.push_back(zero.imag());
    }
  }
  return sortedUnion(grid, zeros);
}

std::vector<double> attenuations(const Roots& response, const std::vector<double>& grid) {
  std::vector<double> values;
  values.reserve(grid.size());
  for (const double omega : grid) values.push_back(attenuationDb(response, omega));
  return values;
}

// ---------------------------------------------------------------- labels

struct LabelBox {
  double left;
  double right;
  double top;
  double bottom;
};

bool overlap(const LabelBox& a, const LabelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The box of a label whose point is at (Ω, attenuation), in fractions of
// the panel from its top left corner (the attenuation grows downward from
// 0), for a frame of the given size.
LabelBox boxAt(const std::string& label, double omega, double db, const Panel& panel, const Extent& extent) {
  const double low = axisCoordinate(panel.x.low, panel.x);
  const double x = (axisCoordinate(omega, panel.x) - low) / (axisCoordinate(panel.x.high, panel.x) - low);
  const double y = db / panel.y.high;
  const double halfWidth = (textWidthMm(label) / 2.0 + labelPaddingMm) / extent.widthMm;
  const double halfHeight = (0.55 * textHeightMm + labelPaddingMm) / extent.heightMm;
  return {x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight};
}

// The places tried for a curve's label: where it first reaches each level
// (before `last`), then at `fallback`.
std::vector<double> labelCandidates(const std::vector<double>& grid, const std::vector<double>& db,
                                    double depth, double last, double fallback) {
  std::vector<double> omegas;
  for (const double level : labelLevels) {
    for (std::size_t i = 0; i < grid.size() && grid[i] <= last; ++i) {
      if (db[i] >= level * depth) {
        omegas.push_back(grid[i]);
        break;
      }
    }
  }
  omegas.push_back(fallback);
  return omegas;
}

// The value of the curve at the grid point nearest to omega.
double valueNear(const std::vector<double>& grid, const std::vector<double>& db, double omega) {
  const auto at = std::lower_bound(grid.begin(), grid.end(), omega);
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at - grid.begin()), grid.size() - 1);
  return db[i];
}

// labelX for each curve of the panel: the first candidate whose box stays
// inside the panel and clear of the labels already placed; NaN (no label)
// when there is none.
void placeLabels(Panel& panel, const Extent& extent, double last, double fallback) {
  const double depth = panel.y.high;
  std::vector<LabelBox> placed;
  for (Curve& curve : panel.curves) {
    curve.labelX = NAN;
    for (const double omega : labelCandidates(curve.x, curve.y, depth, last, fallback)) {
      const double db = valueNear(curve.x, curve.y, omega);
      if (!std::isfinite(db) || db > depth) continue;
      const LabelBox box = boxAt(curve.label, omega, db, panel, extent);
      const bool clear = box.left >= 0.0 && box.right <= 1.0 && box.top >= 0.0 && box.bottom <= 1.0 &&
                         std::none_of(placed.begin(), placed.end(),
                                      [&](const LabelBox& other) { return overlap(box, other); });
      if (clear) {
        curve.labelX = omega;
        placed.push_back(box);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- panels

Curve curveOf(const NomogramCurve& source, std::size_t index, const std::vector<double>& grid, bool least) {
  return {grid, attenuations(source.response, grid), least ? Stroke::Bold : Stroke::Thin, paletteColour(index),
          std::string("n=").append(std::to_string(source.poles)), 0.0};
}

// The frame of each of the figure's two panels.
Extent extentOf(std::size_t index) {
  Figure page;
  page.panels.resize(2);
  return panelExtent(page, index);
}

// The least n that meets the requirement, if there is one.
std::optional<int> leastOf(const Nomogram& nomogram, const std::optional<StopBandRequirement>& requirement) {
  if (!requirement) return std::nullopt;
  return leastOrderAt(nomogram.curves, requirement->selectivity, requirement->attenuationDb);
}

Panel mainPanel(const PrototypeSetup& setup, const Nomogram& nomogram,
                const std::optional<StopBandRequirement>& requirement) {
  Panel panel;
  const double depth = depthOf(setup, requirement);
  const int largest = nomogram.curves.empty() ? 0 : nomogram.curves.back().poles;
  const std::optional<int> least = leastOf(nomogram, requirement);
  panel.title = std::string("attenuazione dei prototipi, n = 1 … ").append(std::to_string(largest));
  panel.x = {"Ω", omegaLow, omegaHigh, Scale::Logarithmic};
  panel.y = {"attenuazione [dB]", 0.0, depth, Scale::Linear, true};
  const std::vector<double> grid = withZeros(logGrid(omegaLow, omegaHigh, mainPoints), nomogram);
  for (std::size_t i = 0; i < nomogram.curves.size(); ++i) {
    panel.curves.push_back(curveOf(nomogram.curves[i], i, grid, least == nomogram.curves[i].poles));
  }
  placeLabels(panel, extentOf(0), rightLabelOmega, rightLabelOmega);
  if (requirement) {
    const double s = requirement->selectivity;
    const double a = requirement->attenuationDb;
    panel.shades.push_back({s, INFINITY, 0.0, a});
    std::string label = "S = ";
    label.append(decimalText(s)).append(", A = ").append(decimalText(a)).append(" dB");
    panel.points.push_back({s, a, label});
    std::string note = least ? "n minimo = " : "nessun n fino a ";
    note.append(std::to_string(least ? *least : largest)).append(least ? "" : " basta");
    panel.notes.push_back(note);
  }
  return panel;
}

// The curves the pass-band panel shows, by their index: the least n and
// its neighbours, or up to zoomCurves spread from the first to the last.
std::vector<std::size_t> zoomChoice(const Nomogram& nomogram, const std::optional<int>& least) {
  const std::size_t count = nomogram.curves.size();
  std::vector<std::size_t> chosen;
  if (least) {
    for (std::size_t i = 0; i < count; ++i) {
      if (std::abs(nomogram.curves[i].poles - *least) <= 1) chosen.push_back(i);
    }
    return chosen;
  }
  if (count <= zoomCurves) {
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(i);
    return chosen;
  }
  for (std::size_t k = 0; k < zoomCurves; ++k) {
    chosen.push_back(static_cast<std::size_t>(std::lround(static_cast<double>(k) * (count - 1) / (zoomCurves - 1))));
  }
  return chosen;
}

Panel zoomPanel(const PrototypeSetup& setup, const Nomogram& nomogram, const std::optional<int>& least) {
  Panel panel;
  panel.x = {"Ω", omegaLow, zoomHigh, Scale::Linear};
  panel.y = {"attenuazione [dB]", 0.0, zoomDepthOf(setup), Scale::Linear, true};
  const std::vector<double> grid = linearSpaced({omegaLow, zoomHigh}, zoomPoints);
  std::string shown;
  for (const std::size_t i : zoomChoice(nomogram, least)) {
    panel.curves.push_back(curveOf(nomogram.curves[i], i, grid, least == nomogram.curves[i].poles));
    shown.append(shown.empty() ? "" : ", ").append(std::to_string(nomogram.curves[i].poles));
  }
  panel.title = "banda passante" + (shown.empty() ? std::string() : ", n = " + shown);
  placeLabels(panel, extentOf(1), zoomHigh, 0.5 * (omegaLow + 1.0));
  if (hasRipple(setup.response)) {
    panel.shades.push_back({0.0, 1.0, static_cast<double>(setup.rippleDb), INFINITY});
  }
  return panel;
}

}  // namespace

Figure nomogramFigure(const PrototypeSetup& setup, const Nomogram& nomogram,
                      const std::optional<StopBandRequirement>& requirement) {
  Figure figure;
  figure.title = titleOf(setup);
  figure.panels.push_back(mainPanel(setup, nomogram, requirement));
  figure.panels.push_back(zoomPanel(setup, nomogram, leastOf(nomogram, requirement)));
  return figure;
}

}  // namespace manualetto
