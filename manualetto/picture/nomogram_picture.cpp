// nomogram_picture.cpp -- the nomogram as a Figure.
#include "manualetto/picture/nomogram_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The room a label "n=12" takes in the main panel, centred on its point,
// as fractions of the panel's width and height (the renderer's text on
// the default page, with a little room around it).
constexpr double labelWidth = 0.08;
constexpr double labelHeight = 0.045;

// The depths, as fractions of the panel's, at which a label is tried,
// deepest first (where the curves lie furthest apart), and the Ω of a
// label at the right edge.
constexpr double labelLevels[] = {0.9, 0.78, 0.66, 0.54, 0.42, 0.3};
constexpr double rightLabelOmega = 8.0;

std::string decimalText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

bool hasRipple(Response response) {
  return response == Response::Chebyshev || response == Response::Elliptic;
}

std::string titleOf(const PrototypeSpec& spec) {
  std::string ripple = "r = ";
  ripple.append(decimalText(static_cast<double>(spec.rippleDb))).append(" dB");
  switch (spec.response) {
    case Response::Butterworth:
      return "Nomogramma di Butterworth (−3 dB a Ω=1)";
    case Response::Chebyshev:
      return "Nomogramma di Chebisheff, " + ripple;
    case Response::Bessel:
      switch (spec.norm) {
        case BesselNorm::Delay: return "Nomogramma di Bessel (ritardo di gruppo 1 in continua)";
        case BesselNorm::ThreeDb: return "Nomogramma di Bessel (−3 dB a Ω=1)";
        case BesselNorm::Phase: return "Nomogramma di Bessel (asintoto del Butterworth)";
      }
      break;
    case Response::Elliptic:
      return "Nomogramma ellittico (Cauer), " + ripple + ", A = " +
             decimalText(static_cast<double>(spec.attenuationDb)) + " dB";
  }
  return "Nomogramma";
}

// How deep the main panel goes, in dB, a multiple of 20.
double depthOf(const PrototypeSpec& spec, const std::optional<StopBandRequirement>& requirement) {
  double depth = defaultDepthDb;
  if (spec.response == Response::Elliptic) {
    depth = std::max(ellipticLeastDepthDb, 2.0 * static_cast<double>(spec.attenuationDb));
  }
  if (requirement) depth = std::max(depth, 1.25 * requirement->attenuationDb);
  return std::ceil(depth / depthStepDb) * depthStepDb;
}

double zoomDepthOf(const PrototypeSpec& spec) {
  return hasRipple(spec.response) ? 1.5 * static_cast<double>(spec.rippleDb) : flatZoomDb;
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
// the panel from its top left corner.
LabelBox boxAt(double omega, double db, double depth) {
  const double x = std::log10(omega / omegaLow) / std::log10(omegaHigh / omegaLow);
  const double y = db / depth;
  return {x - labelWidth / 2.0, x + labelWidth / 2.0, y - labelHeight / 2.0, y + labelHeight / 2.0};
}

// The places tried for a curve's label: where it crosses each level, then
// near the right edge.
std::vector<double> labelCandidates(const std::vector<double>& grid, const std::vector<double>& db,
                                    double depth) {
  std::vector<double> omegas;
  for (const double level : labelLevels) {
    for (std::size_t i = 0; i < grid.size() && grid[i] <= rightLabelOmega; ++i) {
      if (db[i] >= level * depth) {
        omegas.push_back(grid[i]);
        break;
      }
    }
  }
  omegas.push_back(rightLabelOmega);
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
void placeLabels(Panel& panel, double depth) {
  std::vector<LabelBox> placed;
  for (Curve& curve : panel.curves) {
    curve.labelX = NAN;
    for (const double omega : labelCandidates(curve.x, curve.y, depth)) {
      const double db = valueNear(curve.x, curve.y, omega);
      if (!std::isfinite(db) || db > depth) continue;
      const LabelBox box = boxAt(omega, db, depth);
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

std::vector<Curve> curvesOn(const Nomogram& nomogram, const std::vector<double>& grid, bool labelled) {
  std::vector<Curve> curves;
  for (std::size_t i = 0; i < nomogram.curves.size(); ++i) {
    const NomogramCurve& source = nomogram.curves[i];
    curves.push_back({grid, attenuations(source.response, grid), Stroke::Thin, paletteColour(i),
                      labelled ? std::string("n=").append(std::to_string(source.poles)) : "", 0.0});
  }
  return curves;
}

Panel mainPanel(const PrototypeSpec& spec, const Nomogram& nomogram,
                const std::optional<StopBandRequirement>& requirement) {
  Panel panel;
  const double depth = depthOf(spec, requirement);
  const int largest = nomogram.curves.empty() ? 0 : nomogram.curves.back().poles;
  panel.title = std::string("attenuazione dei prototipi, n = 1 … ").append(std::to_string(largest));
  panel.x = {"Ω", omegaLow, omegaHigh, Scale::Logarithmic};
  panel.y = {"attenuazione [dB]", 0.0, depth, Scale::Linear, true};
  panel.curves = curvesOn(nomogram, withZeros(logGrid(omegaLow, omegaHigh, mainPoints), nomogram), true);
  placeLabels(panel, depth);
  if (requirement) {
    const double s = requirement->selectivity;
    const double a = requirement->attenuationDb;
    panel.shades.push_back({s, INFINITY, 0.0, a});
    std::string label = "S = ";
    label.append(decimalText(s)).append(", A = ").append(decimalText(a)).append(" dB");
    panel.points.push_back({s, a, label});
    const std::optional<int> least = leastOrderAt(nomogram.curves, s, a);
    std::string note = least ? "n minimo = " : "nessun n fino a ";
    note.append(std::to_string(least ? *least : largest)).append(least ? "" : " basta");
    panel.notes.push_back(note);
  }
  return panel;
}

Panel zoomPanel(const PrototypeSpec& spec, const Nomogram& nomogram) {
  Panel panel;
  panel.title = "banda passante";
  panel.x = {"Ω", omegaLow, zoomHigh, Scale::Linear};
  panel.y = {"attenuazione [dB]", 0.0, zoomDepthOf(spec), Scale::Linear, true};
  panel.curves = curvesOn(nomogram, linearSpaced({omegaLow, zoomHigh}, zoomPoints), false);
  if (hasRipple(spec.response)) {
    panel.shades.push_back({0.0, 1.0, static_cast<double>(spec.rippleDb), INFINITY});
  }
  return panel;
}

}  // namespace

Figure nomogramFigure(const PrototypeSpec& spec, const Nomogram& nomogram,
                      const std::optional<StopBandRequirement>& requirement) {
  Figure figure;
  figure.title = titleOf(spec);
  figure.panels.push_back(mainPanel(spec, nomogram, requirement));
  figure.panels.push_back(zoomPanel(spec, nomogram));
  return figure;
}

}  // namespace manualetto
