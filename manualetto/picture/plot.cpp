// plot.cpp -- the figure model drawn by PLplot through its cairo drivers
// (pngcairo, svgcairo, pdfcairo). This is the one file that includes the
// plotting library; the axes' ticks and the cutting of curves are worked
// out here as plain data first, and PLplot only draws them.
#include "manualetto/picture/plot.h"

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace manualetto {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- palette

Colour paletteColour(std::size_t index) {
  static constexpr std::array<Colour, 10> colours{{
      {31, 119, 180},   // blue
      {255, 127, 14},   // orange
      {44, 160, 44},    // green
      {214, 39, 40},    // red
      {148, 103, 189},  // purple
      {140, 86, 75},    // brown
      {227, 119, 194},  // pink
      {127, 127, 127},  // grey
      {188, 189, 34},   // olive
      {23, 190, 207},   // cyan
  }};
  return colours[index % colours.size()];
}

// ---------------------------------------------------------------- format

ImageFormat imageFormatOf(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  if (extension == ".png") return ImageFormat::Png;
  if (extension == ".svg") return ImageFormat::Svg;
  if (extension == ".pdf") return ImageFormat::Pdf;
  throw PlotError("impossibile scrivere «" + path +
                  "»: il formato si sceglie con l'estensione .png, .svg o .pdf");
}

// ---------------------------------------------------------------- segments

namespace {

bool logarithmic(const Axis& axis) { return axis.scale == Scale::Logarithmic; }

// The coordinate of a value on the drawing: log10 on a logarithmic axis.
double placed(double value, const Axis& axis) {
  return logarithmic(axis) ? std::log10(value) : value;
}

// Whether a value can be placed on the axis at all.
bool placeable(double value, const Axis& axis) {
  return !std::isnan(value) && !(logarithmic(axis) && value <= 0.0);
}

// How far beyond its range a coordinate may go: ten widths of the axis.
constexpr double reachWidths = 10.0;

// A placeable value's coordinate, pulled within reach of the axis.
double reached(double value, const Axis& axis) {
  const double low = placed(axis.low, axis);
  const double high = placed(axis.high, axis);
  const double reach = reachWidths * (high - low);
  if (value == INFINITY) return high + reach;
  if (value == -INFINITY) return low - reach;
  return std::clamp(placed(value, axis), low - reach, high + reach);
}

}  // namespace

std::vector<Segment> visibleSegments(const Curve& curve, const Axis& x, const Axis& y) {
  std::vector<Segment> segments;
  Segment current;
  const auto close = [&] {
    if (current.x.size() >= 2) segments.push_back(std::move(current));
    current = Segment{};
  };
  const std::size_t count = std::min(curve.x.size(), curve.y.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!placeable(curve.x[i], x) || !placeable(curve.y[i], y)) {
      close();
      continue;
    }
    current.x.push_back(reached(curve.x[i], x));
    current.y.push_back(reached(curve.y[i], y));
  }
  close();
  return segments;
}

// ---------------------------------------------------------------- ticks

namespace {

constexpr const char* minusSign = "\u2212";
constexpr double tickTolerance = 1e-9;

std::string superscript(int exponent) {
  static constexpr std::array<const char*, 10> digits{
      "\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string text = exponent < 0 ? "\u207b" : "";
  const std::string decimal = std::to_string(std::abs(exponent));
  for (const char digit : decimal) text += digits[static_cast<std::size_t>(digit - '0')];
  return text;
}

std::string signedText(double value, const std::string& magnitude) {
  return value < 0.0 ? minusSign + magnitude : magnitude;
}

// A tick value as text, six significant digits at most.
std::string plainText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", std::fabs(value));
  return signedText(value, buffer);
}

// A decade as a power of ten: 10⁵.
std::string powerText(double value) {
  std::string text = "10";
  text += superscript(static_cast<int>(std::lround(std::log10(std::fabs(value)))));
  return signedText(value, text);
}

// The decades that plain numbers write well.
constexpr double plainLeast = 1e-3;
constexpr double plainMost = 1e4;

// The number of decimals that every multiple of step needs.
int decimalsOf(double step) {
  int decimals = 0;
  while (decimals < 12 &&
         std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
             1e-6 * step * std::pow(10.0, decimals)) {
    ++decimals;
  }
  return decimals;
}

std::string linearTickText(double value, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  return signedText(value, buffer);
}

long long firstMultiple(double low, double step) {
  return static_cast<long long>(std::ceil(low / step - tickTolerance));
}

long long lastMultiple(double high, double step) {
  return static_cast<long long>(std::floor(high / step + tickTolerance));
}

// The steps 1, 2, 5 × 10^k that suit a span, finest first.
std::vector<double> stepsFor(double span) {
  const int top = static_cast<int>(std::floor(std::log10(span)));
  std::vector<double> steps;
  for (int k = top - 2; k <= top; ++k) {
    for (const double mantissa : {1.0, 2.0, 5.0}) steps.push_back(mantissa * std::pow(10.0, k));
  }
  return steps;
}

constexpr long long fewestTicks = 5;

std::vector<Tick> linearTicks(double low, double high) {
  const std::vector<double> steps = stepsFor(high - low);
  double chosen = steps.front();
  for (const double step : steps) {
    if (lastMultiple(high, step) - firstMultiple(low, step) + 1 >= fewestTicks) chosen = step;
  }
  const int decimals = decimalsOf(chosen);
  std::vector<Tick> ticks;
  for (long long k = firstMultiple(low, chosen); k <= lastMultiple(high, chosen); ++k) {
    double value = static_cast<double>(k) * chosen;
    if (std::fabs(value) < tickTolerance * chosen) value = 0.0;
    ticks.push_back({value, linearTickText(value, decimals)});
  }
  return ticks;
}

// Every m·10^k within [low, high], m from the mantissas.
std::vector<double> decadeValues(double low, double high, const std::vector<double>& mantissas) {
  std::vector<double> values;
  const int first = static_cast<int>(std::floor(std::log10(low))) - 1;
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  for (int k = first; k <= last; ++k) {
    for (const double mantissa : mantissas) {
      const double value = mantissa * std::pow(10.0, k);
      if (value >= low * (1.0 - tickTolerance) && value <= high * (1.0 + tickTolerance)) {
        values.push_back(value);
      }
    }
  }
  return values;
}

// The most decades across which minor ticks are still drawn.
constexpr double minorDecades = 6.0;

std::vector<Tick> logTicks(double low, double high) {
  const std::array<std::vector<double>, 4> sets{{
      {1.0},
      {1.0, 2.0, 5.0},
      {1.0, 1.5, 2.0, 3.0, 5.0, 7.0},
      {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
  }};
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const std::vector<double> major = decadeValues(low, high, sets[s]);
    if (static_cast<long long>(major.size()) < fewestTicks) continue;
    const bool powers = s == 0 && (major.front() < plainLeast * (1.0 - tickTolerance) ||
                                   major.back() > plainMost * (1.0 + tickTolerance));
    std::vector<Tick> ticks;
    for (const double value : major) ticks.push_back({value, powers ? powerText(value) : plainText(value)});
    if (s <= 1 && std::log10(high / low) <= minorDecades) {
      std::vector<double> others;
      for (int m = 2; m <= 9; ++m) {
        if (std::find(sets[s].begin(), sets[s].end(), m) == sets[s].end()) others.push_back(m);
      }
      for (const double value : decadeValues(low, high, others)) ticks.push_back({value, ""});
    }
    return ticks;
  }
  return linearTicks(low, high);
}

}  // namespace

std::vector<Tick> axisTicks(const Axis& axis) {
  return logarithmic(axis) ? logTicks(axis.low, axis.high) : linearTicks(axis.low, axis.high);
}

// ---------------------------------------------------------------- drawing

namespace {

// PLplot's plexit ends the process once its handler returns, so the
// handler never returns: it throws, and the exception crosses the
// library's C frames (built with unwind tables) back to drawFigure, which
// ends the stream and removes the half-written file. plabort, a warning
// after which PLplot goes on, means a figure not drawn as described: it
// fails the figure too.
int throwOnExit(PLCHAR_VECTOR message) {
  throw PlotError(message != nullptr && *message != '\0' ? message : "errore interno di PLplot");
}

void throwOnAbort(PLCHAR_VECTOR message) { throwOnExit(message); }

// The line widths, in pixels of the PNG (points of an SVG or a PDF).
constexpr double gridWidth = 1.0;
constexpr double frameWidth = 1.6;
constexpr double markWidth = 1.8;
constexpr double thinWidth = 2.2;
constexpr double boldWidth = 4.5;

// The text heights, in millimetres of PLplot's page.
constexpr double textHeight = 4.2;
constexpr double titleHeight = 5.4;

// The colour map 0 entry that every colour is set into before use.
constexpr PLINT drawingColour = 15;

constexpr Colour gridColour{215, 215, 215};
constexpr Colour minorGridColour{236, 236, 236};
constexpr Colour shadeFill{252, 226, 222};
constexpr Colour shadeBorder{205, 92, 80};

void useColour(Colour colour) {
  plscol0(drawingColour, colour.red, colour.green, colour.blue);
  plcol0(drawingColour);
}

// PLplot reads "#" as the start of an escape sequence: "##" is a "#".
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

const char* deviceOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png: return "pngcairo";
    case ImageFormat::Svg: return "svgcairo";
    case ImageFormat::Pdf: return "pdfcairo";
  }
  return "";
}

// Whether PLplot has the device: with an unknown one plinit would ask for
// another on standard input.
bool hasDevice(const char* device) {
  constexpr int room = 256;
  std::vector<PLCHAR_VECTOR> menus(room);
  std::vector<PLCHAR_VECTOR> names(room);
  PLCHAR_VECTOR* menuList = menus.data();
  PLCHAR_VECTOR* nameList = names.data();
  int count = room;
  plgDevs(&menuList, &nameList, &count);
  for (int i = 0; i < count; ++i) {
    if (names[static_cast<std::size_t>(i)] != nullptr &&
        std::string(names[static_cast<std::size_t>(i)]) == device) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- layout

struct Box {
  double left;
  double right;
  double bottom;
  double top;
};

// The main panel on the left, the others stacked on its right, all above
// `bottom` (the room of the caption).
std::vector<Box> panelBoxes(std::size_t count, double bottom) {
  constexpr double top = 0.87;
  if (count == 1) return {{0.09, 0.96, bottom, top}};
  std::vector<Box> boxes{{0.075, 0.585, bottom, top}};
  const std::size_t side = count - 1;
  constexpr double gap = 0.13;
  const double height = (top - bottom - gap * static_cast<double>(side - 1)) / static_cast<double>(side);
  for (std::size_t i = 0; i < side; ++i) {
    const double panelTop = top - static_cast<double>(i) * (height + gap);
    boxes.push_back({0.685, 0.975, panelTop - height, panelTop});
  }
  return boxes;
}

// The sizes of the current viewport and of a character, in millimetres of
// PLplot's page.
struct Measures {
  double width;
  double height;
  double character;
};

Measures measureViewport() {
  PLFLT pageLeft = 0, pageRight = 0, pageBottom = 0, pageTop = 0;
  plgspa(&pageLeft, &pageRight, &pageBottom, &pageTop);
  PLFLT left = 0, right = 0, bottom = 0, top = 0;
  plgvpd(&left, &right, &bottom, &top);
  PLFLT defaultHeight = 0, height = 0;
  plgchr(&defaultHeight, &height);
  return {(right - left) * (pageRight - pageLeft), (top - bottom) * (pageTop - pageBottom), height};
}

// The length of a text as drawn, in millimetres, from its characters
// (PLplot does not export its own measure): a digit of the sans font is
// 0.84 of the character height wide, most other letters less.
double lengthOf(const std::string& text, double character) {
  constexpr double advance = 0.85;
  const auto starts = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return static_cast<double>(starts) * advance * character;
}

// ---------------------------------------------------------------- a panel

// The window of a panel in drawing coordinates, its y ends as drawn, and
// the millimetres of its viewport.
struct Window {
  double xLow;
  double xHigh;
  double yBottom;
  double yTop;
  Measures size;

  // World units per millimetre: across, and upward on the page.
  double xPerMm() const { return (xHigh - xLow) / size.width; }
  double yPerMm() const { return (yTop - yBottom) / size.height; }
};

Window windowOf(const Panel& panel) {
  const double yLow = placed(panel.y.low, panel.y);
  const double yHigh = placed(panel.y.high, panel.y);
  return {placed(panel.x.low, panel.x), placed(panel.x.high, panel.x),
          panel.y.downward ? yHigh : yLow, panel.y.downward ? yLow : yHigh, measureViewport()};
}

// Where a value lies along an axis as drawn, 0 at the left or bottom.
double xFraction(double value, const Window& window, const Axis& axis) {
  return (placed(value, axis) - window.xLow) / (window.xHigh - window.xLow);
}

double yFraction(double value, const Window& window, const Axis& axis) {
  return (placed(value, axis) - window.yBottom) / (window.yTop - window.yBottom);
}

bool inside(double fraction) { return fraction >= -1e-9 && fraction <= 1.0 + 1e-9; }

bool insideWindow(double x, double y, const Window& window) {
  return x >= window.xLow && x <= window.xHigh && y >= std::min(window.yBottom, window.yTop) &&
         y <= std::max(window.yBottom, window.yTop);
}

// A rectangle filled with one colour, in world coordinates.
void fillRectangle(double x0, double x1, double y0, double y1, Colour colour) {
  const std::array<PLFLT, 4> xs{x0, x1, x1, x0};
  const std::array<PLFLT, 4> ys{y0, y0, y1, y1};
  useColour(colour);
  plfill(4, xs.data(), ys.data());
}

void drawShade(const Shade& shade, const Panel& panel, const Window& window) {
  const auto clip = [](double value, const Axis& axis, double a, double b) {
    if (std::isnan(value)) return a;
    if (value == INFINITY) return placed(axis.high, axis);
    if (value == -INFINITY || (logarithmic(axis) && value <= 0.0)) return placed(axis.low, axis);
    return std::clamp(placed(value, axis), std::min(a, b), std::max(a, b));
  };
  const double x0 = clip(shade.xLow, panel.x, window.xLow, window.xHigh);
  const double x1 = clip(shade.xHigh, panel.x, window.xLow, window.xHigh);
  const double y0 = clip(shade.yLow, panel.y, window.yBottom, window.yTop);
  const double y1 = clip(shade.yHigh, panel.y, window.yBottom, window.yTop);
  if (x0 == x1 || y0 == y1) return;
  fillRectangle(x0, x1, y0, y1, shadeFill);
  const std::array<PLFLT, 5> xs{x0, x1, x1, x0, x0};
  const std::array<PLFLT, 5> ys{y0, y0, y1, y1, y0};
  useColour(shadeBorder);
  plwidth(markWidth);
  plline(5, xs.data(), ys.data());
}

void drawGrid(const Panel& panel, const Window& window) {
  plwidth(gridWidth);
  for (const bool major : {false, true}) {
    useColour(major ? gridColour : minorGridColour);
    for (const Tick& tick : axisTicks(panel.x)) {
      if (tick.text.empty() == major) continue;
      const double x = placed(tick.value, panel.x);
      pljoin(x, window.yBottom, x, window.yTop);
    }
    for (const Tick& tick : axisTicks(panel.y)) {
      if (tick.text.empty() == major) continue;
      const double y = placed(tick.value, panel.y);
      pljoin(window.xLow, y, window.xHigh, y);
    }
  }
}

// The length of a tick, a minor one half as long.
constexpr double tickMm = 2.2;

double tickLength(const Tick& tick) { return tick.text.empty() ? tickMm / 2.0 : tickMm; }

// The ticks of the x axis inside the bottom and top of the frame, their
// numbers under it.
void drawXTicks(const Panel& panel, const Window& window) {
  for (const Tick& tick : axisTicks(panel.x)) {
    const double x = placed(tick.value, panel.x);
    const double length = tickLength(tick) * window.yPerMm();
    pljoin(x, window.yBottom, x, window.yBottom + length);
    pljoin(x, window.yTop, x, window.yTop - length);
    if (!tick.text.empty()) {
      plmtex("b", 1.4, xFraction(tick.value, window, panel.x), 0.5, escaped(tick.text).c_str());
    }
  }
}

// The ticks of the y axis inside both sides of the frame, their numbers
// to its left; the width of the widest number, in millimetres.
double drawYTicks(const Panel& panel, const Window& window) {
  double widest = 0.0;
  for (const Tick& tick : axisTicks(panel.y)) {
    const double y = placed(tick.value, panel.y);
    const double length = tickLength(tick) * window.xPerMm();
    pljoin(window.xLow, y, window.xLow + length, y);
    pljoin(window.xHigh, y, window.xHigh - length, y);
    if (!tick.text.empty()) {
      plmtex("lv", 0.6, yFraction(tick.value, window, panel.y), 1.0, escaped(tick.text).c_str());
      widest = std::max(widest, lengthOf(tick.text, window.size.character));
    }
  }
  return widest;
}

// The frame, the ticks and their numbers, the axis labels (the y label
// clear of the widest number) and the panel's title.
void drawAxes(const Panel& panel, const Window& window) {
  useColour(black);
  plwidth(frameWidth);
  plbox("bc", 0.0, 0, "bc", 0.0, 0);
  drawXTicks(panel, window);
  const double widest = drawYTicks(panel, window);
  plmtex("b", 3.0, 0.5, 0.5, escaped(panel.x.label).c_str());
  plmtex("l", 2.0 + widest / window.size.character, 0.5, 0.5, escaped(panel.y.label).c_str());
  if (!panel.title.empty()) plmtex("t", 0.9, 0.5, 0.5, escaped(panel.title).c_str());
}

void drawCurve(const Curve& curve, const Panel& panel) {
  useColour(curve.colour);
  plwidth(curve.stroke == Stroke::Bold ? boldWidth : thinWidth);
  for (const Segment& segment : visibleSegments(curve, panel.x, panel.y)) {
    plline(static_cast<PLINT>(segment.x.size()), segment.x.data(), segment.y.data());
  }
}

// The label of a curve on a white patch centred on its point nearest to
// labelX inside the panel, in the curve's colour; none when no point of
// the curve lies inside.
void drawCurveLabel(const Curve& curve, const Panel& panel, const Window& window) {
  if (curve.label.empty() || !placeable(curve.labelX, panel.x)) return;
  const double target = placed(curve.labelX, panel.x);
  double bestX = NAN;
  double bestY = NAN;
  for (const Segment& segment : visibleSegments(curve, panel.x, panel.y)) {
    for (std::size_t i = 0; i < segment.x.size(); ++i) {
      const bool nearer = std::isnan(bestX) || std::fabs(segment.x[i] - target) < std::fabs(bestX - target);
      if (nearer && insideWindow(segment.x[i], segment.y[i], window)) {
        bestX = segment.x[i];
        bestY = segment.y[i];
      }
    }
  }
  if (std::isnan(bestX)) return;
  constexpr double paddingMm = 0.6;
  const double halfWidth = (lengthOf(curve.label, window.size.character) / 2.0 + paddingMm) * window.xPerMm();
  const double halfHeight = (0.55 * window.size.character + paddingMm) * window.yPerMm();
  fillRectangle(bestX - halfWidth, bestX + halfWidth, bestY - halfHeight, bestY + halfHeight,
                Colour{255, 255, 255});
  useColour(curve.colour);
  plptex(bestX, bestY, 1.0, 0.0, 0.5, escaped(curve.label).c_str());
}

void drawMark(const VerticalMark& mark, const Panel& panel, const Window& window) {
  if (!placeable(mark.x, panel.x)) return;
  const double fraction = xFraction(mark.x, window, panel.x);
  if (!inside(fraction)) return;
  const double x = placed(mark.x, panel.x);
  useColour(mark.colour);
  plwidth(markWidth);
  pllsty(2);
  pljoin(x, window.yBottom, x, window.yTop);
  pllsty(1);
  if (mark.label.empty()) return;
  // The label on the outer side of the line, away from the middle, unless
  // it would leave the panel there.
  constexpr double gap = 0.008;
  const double width = lengthOf(mark.label, window.size.character) / window.size.width;
  bool left = fraction < 0.5;
  if (left && fraction - gap - width < 0.0) left = false;
  if (!left && fraction + gap + width > 1.0) left = true;
  plmtex("t", -1.3 - 1.35 * mark.row, left ? fraction - gap : fraction + gap, left ? 1.0 : 0.0,
         escaped(mark.label).c_str());
}

// A point as a dot, its label on a white patch to the right and a line
// below.
void drawPoint(const PointMark& point, const Panel& panel, const Window& window) {
  if (!placeable(point.x, panel.x) || !placeable(point.y, panel.y)) return;
  if (!inside(xFraction(point.x, window, panel.x)) || !inside(yFraction(point.y, window, panel.y))) {
    return;
  }
  const PLFLT x = placed(point.x, panel.x);
  const PLFLT y = placed(point.y, panel.y);
  useColour(black);
  plstring(1, &x, &y, "\u25cf");
  if (point.label.empty()) return;
  constexpr double paddingMm = 0.6;
  const double left = x + 1.2 * window.size.character * window.xPerMm();
  const double middle = y - 1.0 * window.size.character * window.yPerMm();
  const double width = (lengthOf(point.label, window.size.character) + paddingMm) * window.xPerMm();
  const double halfHeight = (0.55 * window.size.character + paddingMm) * window.yPerMm();
  fillRectangle(left - paddingMm * window.xPerMm(), left + width, middle - halfHeight, middle + halfHeight,
                Colour{255, 255, 255});
  useColour(black);
  plptex(left, middle, 1.0, 0.0, 0.0, escaped(point.label).c_str());
}

void drawNotes(const Panel& panel) {
  useColour(black);
  for (std::size_t i = 0; i < panel.notes.size(); ++i) {
    plmtex("t", -1.6 - 1.4 * static_cast<double>(i), 0.975, 1.0, escaped(panel.notes[i]).c_str());
  }
}

void drawPanel(const Panel& panel, const Box& box) {
  plvpor(box.left, box.right, box.bottom, box.top);
  const Window window = windowOf(panel);
  plwind(window.xLow, window.xHigh, window.yBottom, window.yTop);
  for (const Shade& shade : panel.shades) drawShade(shade, panel, window);
  drawGrid(panel, window);
  for (const Curve& curve : panel.curves) drawCurve(curve, panel);
  for (const VerticalMark& mark : panel.marks) drawMark(mark, panel, window);
  for (const Curve& curve : panel.curves) drawCurveLabel(curve, panel, window);
  for (const PointMark& point : panel.points) drawPoint(point, panel, window);
  drawNotes(panel);
  drawAxes(panel, window);
}

// The whole page as the viewport, 0 … 1 both ways.
Measures usePage() {
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0.0, 1.0, 0.0, 1.0);
  return measureViewport();
}

// The height of the page that one caption line takes.
double captionPitch(const Measures& page) { return 1.5 * page.character / page.height; }

constexpr double captionLeft = 0.075;
constexpr double captionBottom = 0.025;
constexpr double axesRoom = 0.10;

void drawTitle(const std::string& title) {
  if (title.empty()) return;
  usePage();
  plschr(titleHeight, 1.0);
  useColour(black);
  plptex(0.5, 0.955, 1.0, 0.0, 0.5, escaped(title).c_str());
  plschr(textHeight, 1.0);
}

void drawCaption(const std::vector<std::string>& caption) {
  const Measures page = usePage();
  useColour(black);
  const double pitch = captionPitch(page);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const double y = captionBottom + pitch * static_cast<double>(caption.size() - 1 - i);
    plptex(captionLeft, y, 1.0, 0.0, 0.0, escaped(caption[i]).c_str());
  }
}

void drawPage(const Figure& figure) {
  const double bottom =
      axesRoom + captionPitch(usePage()) * static_cast<double>(figure.caption.size());
  const std::vector<Box> boxes = panelBoxes(figure.panels.size(), bottom);
  for (std::size_t i = 0; i < figure.panels.size(); ++i) drawPanel(figure.panels[i], boxes[i]);
  drawTitle(figure.title);
  drawCaption(figure.caption);
}

// ---------------------------------------------------------------- checks

void checkAxis(const Axis& axis) {
  const bool ordered = std::isfinite(axis.low) && std::isfinite(axis.high) && axis.low < axis.high;
  if (!ordered || (logarithmic(axis) && axis.low <= 0.0)) {
    throw PlotError("figura non valida: l'asse «" + axis.label + "» va da " +
                    std::to_string(axis.low) + " a " + std::to_string(axis.high));
  }
}

void checkFigure(const Figure& figure) {
  if (figure.panels.empty()) throw PlotError("figura non valida: nessun riquadro");
  // cairo's images go up to 32767 pixels a side; beyond, a PNG is left empty.
  constexpr int smallest = 16;
  constexpr int largest = 32767;
  if (figure.width < smallest || figure.height < smallest || figure.width > largest ||
      figure.height > largest) {
    throw PlotError("figura non valida: pagina di " + std::to_string(figure.width) + " × " +
                    std::to_string(figure.height) + " (da 16 a 32767 per lato)");
  }
  for (const Panel& panel : figure.panels) {
    checkAxis(panel.x);
    checkAxis(panel.y);
  }
}

// ---------------------------------------------------------------- files

std::string reasonOf(std::error_code error) {
  if (error == std::errc::no_such_file_or_directory) return "la cartella non esiste";
  if (error == std::errc::permission_denied) return "permesso negato";
  if (error == std::errc::read_only_file_system) return "il file system è in sola lettura";
  if (error == std::errc::no_space_on_device) return "il disco è pieno";
  if (error == std::errc::is_a_directory) return "è una cartella";
  if (error == std::errc::not_a_directory) return "una parte del percorso non è una cartella";
  return error.message();
}

// A new file beside the target, made here (so that PLplot never meets a
// folder it cannot write, where it would ask for another name), with a
// name no other drawing uses.
fs::path temporaryBeside(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::random_device random;
  std::error_code error = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += suffix;
    const fs::path name = folder / hidden;
    errno = 0;
    if (std::FILE* file = std::fopen(name.c_str(), "wx")) {
      std::fclose(file);
      return name;
    }
    error = std::error_code(errno, std::generic_category());
    if (error != std::errc::file_exists) break;
  }
  throw PlotError(reasonOf(error));
}

// A PLplot stream for one figure, ended (and its resources freed) on every
// way out.
class Stream {
 public:
  Stream() { plmkstrm(&id); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    if (!open) return;
    try {
      plsstrm(id);
      plend1();
    } catch (const PlotError&) {
      // Already failing: the first error is the one reported.
    }
  }
  void end() {
    open = false;
    plsstrm(id);
    plend1();
  }

 private:
  PLINT id = 0;
  bool open = true;
};

void render(const Figure& figure, const char* device, const fs::path& file) {
  Stream stream;
  plsdev(device);
  plsfnam(file.c_str());
  plspage(0.0, 0.0, figure.width, figure.height, 0, 0);
  plscolbg(255, 255, 255);
  plspause(0);
  plinit();
  plsfont(PL_FCI_SANS, PL_FCI_UPRIGHT, PL_FCI_MEDIUM);
  plschr(textHeight, 1.0);
  pladv(0);
  drawPage(figure);
  stream.end();
}

void removeQuietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

// Draws into a new file beside the target and renames it to the target
// once complete; on any failure the new file goes.
void writeThroughTemporary(const Figure& figure, const char* device, const fs::path& target) {
  const fs::path temporary = temporaryBeside(target);
  try {
    render(figure, device, temporary);
    std::error_code error;
    if (fs::file_size(temporary, error) == 0 || error) throw PlotError("PLplot non ha scritto nulla");
    fs::rename(temporary, target, error);
    if (error) throw PlotError(reasonOf(error));
  } catch (...) {
    removeQuietly(temporary);
    throw;
  }
}

}  // namespace

void drawFigure(const Figure& figure, const std::string& path) {
  const ImageFormat format = imageFormatOf(path);
  checkFigure(figure);
  const std::string failure = "impossibile scrivere «" + path + "»: ";
  try {
    plsexit(throwOnExit);
    plsabort(throwOnAbort);
    const char* device = deviceOf(format);
    if (!hasDevice(device)) {
      throw PlotError(std::string("PLplot non ha il dispositivo ") + device + " (plplot-driver-cairo)");
    }
    writeThroughTemporary(figure, device, fs::path(path));
  } catch (const PlotError& error) {
    throw PlotError(failure + error.what());
  }
}

}  // namespace manualetto
