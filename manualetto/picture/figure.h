// figure.h -- the figures of the booklet as pure data: panels of curves on
// linear or logarithmic axes, with marks, shaded regions and labels, which
// the tests can read. drawing.h draws one into a file. Texts are UTF-8 and
// drawn as they are ("#" included).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace manualetto {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

inline constexpr Colour black{0, 0, 0};

// paletteColour: the colour of the index-th of a set of curves, from ten
// colours that stay apart on white paper; the eleventh is the first again.
// Example: paletteColour(0) is a blue, paletteColour(10) the same blue.
Colour paletteColour(std::size_t index);

enum class Stroke { Thin, Bold };

struct Curve {
  std::vector<double> x;
  std::vector<double> y;   // NaN breaks the line; ±infinity runs off the edge
  Stroke stroke = Stroke::Thin;
  Colour colour = black;
  std::string label;       // drawn on the curve at labelX ("n=3"); empty: none
  double labelX = 0.0;     // NaN: no label
};

enum class Scale { Linear, Logarithmic };

struct Axis {
  std::string label;       // "Ω", "attenuazione [dB]"
  double low = 0.0;        // the range shown, low < high (> 0 when logarithmic)
  double high = 1.0;
  Scale scale = Scale::Linear;
  bool downward = false;   // a y axis whose values grow downward: low at the top
};

// A vertical line across the panel with a short label at its top; marks
// with a higher row put their label lower, so that two marks at one
// frequency stay readable.
struct VerticalMark {
  double x = 0.0;
  std::string label;
  Colour colour = black;
  int row = 0;
};

// A region drawn with a pale fill and a border: a forbidden region of a
// filter's mask. Its edges may lie beyond the axes (or be infinite): it is
// cut to the panel.
struct Shade {
  double xLow = 0.0;
  double xHigh = 0.0;
  double yLow = 0.0;
  double yHigh = 0.0;
};

struct PointMark {
  double x = 0.0;
  double y = 0.0;
  std::string label;
};

struct Panel {
  std::string title;
  Axis x;
  Axis y;
  std::vector<Shade> shades;
  std::vector<Curve> curves;
  std::vector<VerticalMark> marks;
  std::vector<PointMark> points;
  std::vector<std::string> notes;  // lines of text in the top right corner
};

// A figure: its first panel is the main one, on the left; the others are
// stacked on its right, smaller; the caption's lines are under them all.
// The page is width × height pixels for a PNG and as many points for an
// SVG or a PDF, 16 to 32767 a side.
struct Figure {
  std::string title;
  std::vector<Panel> panels;
  std::vector<std::string> caption;
  int width = 1200;
  int height = 800;
};

// Why a figure could not be drawn, in Italian.
class PlotError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ImageFormat { Png, Svg, Pdf };

// imageFormatOf: the format named by the extension of path: ".png", ".svg"
// or ".pdf" (lower case); throws PlotError for any other.
// Example: imageFormatOf("figure/cheb.svg") == ImageFormat::Svg;
// imageFormatOf("a.gif") throws.
ImageFormat imageFormatOf(const std::string& path);

// axisCoordinate: where a value lies on the drawing of its axis: log10 of
// it on a logarithmic axis, itself on a linear one.
// Example: axisCoordinate(100, {"", 1, 1000, Scale::Logarithmic}) == 2.
double axisCoordinate(double value, const Axis& axis);

// A piece of a curve that can be drawn as one line, in the coordinates of
// the panel: log10 of the value on a logarithmic axis.
struct Segment {
  std::vector<double> x;
  std::vector<double> y;
};

// visibleSegments: the curve cut into lines the plotting library can take.
// A point with a NaN coordinate, or a coordinate ≤ 0 on a logarithmic
// axis, ends a line; any coordinate further than ten widths of the axis
// beyond its range (±infinity too) is pulled to that distance, so that a
// line to -∞ dB runs off the edge of the panel; a line needs two points.
// Example: y = {0, NaN, -1, -inf} on x = {1, 2, 3, 4} with a linear y axis
// [-100, 0] gives one segment, (3, -1) to (4, -1100).
std::vector<Segment> visibleSegments(const Curve& curve, const Axis& x, const Axis& y);

struct Tick {
  double value = 0.0;
  std::string text;   // empty for a minor tick (a grid line only)
};

// axisTicks: the ticks of an axis. Linear: the widest step of 1, 2 or 5
// times a power of ten that gives five ticks or more. Logarithmic: the
// decades when there are five or more of them, else 1-2-5 in each decade,
// else finer mantissas, else linear steps (a range well under a decade);
// with the decades or 1-2-5, the other integer mantissas are minor ticks.
// Decades written as powers (10⁵) when any lies beyond 10⁻³ … 10⁴.
// Negative numbers take the minus sign "−".
// Example: axisTicks({"", .1, 10, Scale::Logarithmic}) labels .1 .2 .5 1
// 2 5 10, with minor ticks at .3 .4 .6 ...
std::vector<Tick> axisTicks(const Axis& axis);

}  // namespace manualetto
