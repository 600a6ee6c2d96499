// figure.h -- the figures of the booklet as pure data: panels of curves on
// linear or logarithmic axes, with marks, shaded regions and labels, which
// the tests can read. drawing.h draws one into a file. Texts are UTF-8 and
// drawn as they are ("#" included).
#pragma once
#include <cmath>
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

// The number of colours of the palette.
inline constexpr std::size_t paletteSize = 10;

// paletteColour: the colour of the index-th of a set of curves, from ten
// colours that stay apart on white paper; the eleventh is the first again.
// Example: paletteColour(0) is a blue, paletteColour(10) the same blue.
Colour paletteColour(std::size_t index);

// rampColour: the colour of the index-th of `count` curves in order, from
// a ramp that runs from blue through green and orange to red, for sets too
// large for the palette.
// Example: rampColour(0, 100) is a blue, rampColour(99, 100) a red.
Colour rampColour(std::size_t index, std::size_t count);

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

// A vertical line across the panel with a short label at its top, in its
// row (a higher row lower down) when there is room there: markLabels lays
// the labels out so that none covers another or another mark's line.
struct VerticalMark {
  double x = 0.0;
  std::string label;
  Colour colour = black;
  int row = 0;
};

// How a shaded region is drawn: a forbidden region with a pale fill and a
// border all round, or a bound: a line along its upper edge (yHigh) over a
// paler strip, the side of the line that is forbidden.
enum class ShadeStyle { Region, Bound };

// A region of a filter's mask. Its edges may lie beyond the axes (or be
// infinite): it is cut to the panel.
struct Shade {
  double xLow = 0.0;
  double xHigh = 0.0;
  double yLow = 0.0;
  double yHigh = 0.0;
  ShadeStyle style = ShadeStyle::Region;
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

// An entry of a figure's legend: a short line in the colour and stroke of
// a curve, and its text.
struct LegendEntry {
  Colour colour = black;
  Stroke stroke = Stroke::Thin;
  std::string text;
};

// A figure: its first panel is the main one, on the left; the others are
// stacked on its right, smaller; the legend's entries, in rows, and the
// caption's lines are under them all. The page is width × height pixels
// for a PNG and as many points for an SVG or a PDF, 16 to 32767 a side.
struct Figure {
  std::string title;
  std::vector<Panel> panels;
  std::vector<std::string> caption;
  int width = 1200;
  int height = 800;
  std::vector<LegendEntry> legend;
};

// ---------------------------------------------------------------- the page

// The page is measured in millimetres at 72 of its units an inch (a pixel
// of a PNG, a point of an SVG or a PDF), and text is drawn at these heights.
inline constexpr double mmPerPageUnit = 25.4 / 72.0;
inline constexpr double textHeightMm = 4.2;
inline constexpr double titleHeightMm = 5.4;

// textWidthMm: the width of a text drawn at textHeightMm in the sans font,
// estimated from the advance of its characters as measured in PLplot's
// drawings (a digit 0.86 of the height, a point 0.44, a minus 1.11, an M
// 1.2), a little generous: a digit counts 0.88.
// Example: textWidthMm("10000") == 5 · 0.88 · 4.2.
double textWidthMm(const std::string& text);

// A rectangle on the page, in fractions of its width and height from the
// bottom left corner.
struct Box {
  double left = 0.0;
  double right = 1.0;
  double bottom = 0.0;
  double top = 1.0;
};

// panelBoxes: the frames of `panels` panels on a page width × height with
// `linesBelow` lines of text under them (the legend's rows, the caption):
// one panel across the page, or the first on the left and the others
// stacked on its right.
// Example: panelBoxes(1, 0, 1200, 800) is {{.09, .96, .10, .87}}.
std::vector<Box> panelBoxes(std::size_t panels, std::size_t linesBelow, int width, int height);

// The lines of text under a figure's panels: its legend's rows and its
// caption. Example: a figure of two caption lines and no legend has 2.
std::size_t linesBelow(const Figure& figure);

// The size of a panel's frame on the page, in millimetres.
struct Extent {
  double widthMm = 0.0;
  double heightMm = 0.0;
};

// Where a legend entry is drawn: its row (0 the top one) and the left end
// of its line, in millimetres from the page's left edge.
struct LegendPlace {
  std::size_t row = 0;
  double leftMm = 0.0;
};

// The length of a legend entry's line, the room between it and its text,
// and between one entry and the next, in millimetres.
inline constexpr double legendLineMm = 7.0;
inline constexpr double legendTextGapMm = 1.5;
inline constexpr double legendEntryGapMm = 5.0;

// legendLayout: the place of each legend entry, in order, filling rows
// from the caption's left margin to the right edge of the panels, a new
// row when the next entry would pass it.
// Example: four short entries on a 1200-pixel page fill one row.
std::vector<LegendPlace> legendLayout(const Figure& figure);

// The left margin of the legend and of the caption, and the right edge of
// the panels, in fractions of the page's width.
inline constexpr double captionLeft = 0.075;
inline constexpr double panelsRight = 0.975;

// panelExtent: the size of the index-th panel's frame of the figure.
// Example: the main panel of a three-panel 1200 × 800 figure is 215.9 mm
// wide.
Extent panelExtent(const Figure& figure, std::size_t index);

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

// scaledValues: each value times `scale`, for a curve's values in the
// unit of its axis.
// Example: scaledValues({1, 2}, 1000) == {1000, 2000}.
std::vector<double> scaledValues(const std::vector<double>& values, double scale);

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

// How the labels of an axis stand: side by side under a horizontal axis
// (each as wide as its text), or one above the other beside a vertical one
// (each as tall as a line of text).
enum class Direction { Across, Up };

// axisTicks: the ticks of an axis lengthMm long, whose labels never
// overlap (textWidthMm with a gap between them) and reach near both ends:
// a label within a quarter of the length of each end when any choice
// allows. The first of these that has five labels or more and fits is
// taken:
//   linear: the widest step of 1, 2 or 5 times a power of ten;
//   logarithmic: the decades, else 1-2-5 in each decade, else finer
//     mantissas, else linear steps (a range well under a decade); with the
//     decades, 1-2-5 or 1-1.5-2-3-5-7, the other integer mantissas are
//     minor ticks;
// else, of every choice (every second, third, fifth decade too), the one
// that fits and reaches both ends with the most labels, three at least;
// else the first choice that reaches them, its labels thinned from the low
// end up until they fit (the one nearest the high end kept); else
// whatever fits with the most labels. A step wider than the first choice
// keeps that choice's ticks as minor ones.
// Numbers are short: decades as powers (10⁵) when any lies beyond 10⁻³ …
// 10⁴, any other number beyond 10⁻³ … 10⁵ as 1.5·10⁶; the minus sign "−".
// An infinite length (the default) takes the first choice.
// Example: axisTicks({"", .1, 10, Scale::Logarithmic}) labels .1 .2 .5 1
// 2 5 10, with minor ticks at .3 .4 .6 ...; on 20 mm it labels .1 1 10.
std::vector<Tick> axisTicks(const Axis& axis, double lengthMm = INFINITY, Direction direction = Direction::Across);

// A labelled tick laid out along its axis: the middle of its label, in
// millimetres from the axis' low end, and the room it takes along the
// axis (its width across, a line's height up).
struct TickLabel {
  double value = 0.0;
  std::string text;
  double centreMm = 0.0;
  double extentMm = 0.0;
};

// The least room between two labels of an axis, in millimetres.
inline constexpr double tickGapAcrossMm = 2.5;
inline constexpr double tickGapUpMm = 1.5;

// tickLabels: the labelled ticks of `ticks` laid out along the axis,
// lengthMm long, in the order of their values.
// Example: on {"", 0, 10} 100 mm long the tick (5, "5") has its centre at
// 50 mm and an extent of textWidthMm("5") across.
std::vector<TickLabel> tickLabels(const std::vector<Tick>& ticks, const Axis& axis, double lengthMm,
                                  Direction direction);

// ---------------------------------------------------------------- marks

// Where a mark's label goes, in millimetres from the bottom left corner of
// its panel's frame: the box it takes, and how it stands: level, in a row
// under the top of the frame beside the line, or upright (turned a quarter
// to read upward), hanging from the top beside the line.
struct MarkLabel {
  bool shown = false;
  bool upright = false;
  bool left = false;   // on the left of its line
  int row = 0;
  double leftMm = 0.0;
  double rightMm = 0.0;
  double bottomMm = 0.0;
  double topMm = 0.0;
};

// The room between a mark's line and its label, and the least between
// two labels, in millimetres.
inline constexpr double markGapMm = 1.0;
inline constexpr double markLabelGapMm = 0.8;

// The level labels' rows: the baseline of row r lies (1.3 + 1.35·r) text
// heights under the top of the frame.
inline constexpr double markRowFirst = 1.3;
inline constexpr double markRowPitch = 1.35;
inline constexpr int markRows = 4;

// markLabels: a place for the label of each mark of the panel (in order;
// shown false for a mark without a label, outside the x axis, or with no
// room), the marks placed in the order of the panel's list. The places
// tried: level in the mark's row and then the rows below it, each on the
// outer side of the line (away from the middle of the panel) and then the
// inner one; then upright on the outer side and the inner one. A place is
// taken when its box lies inside the frame, holds no other mark's line,
// and keeps markLabelGapMm from the labels placed before.
// Example: a mark "f₁" 4 mm right of a mark "−3 dB", whose level label
// has no room outside and would cross f₁'s line inside, gets an upright
// label on its outer side.
std::vector<MarkLabel> markLabels(const Panel& panel, const Extent& extent);

// ---------------------------------------------------------------- units

// An engineering unit: a value in the base unit is shown divided by size,
// followed by name ("kHz").
struct Unit {
  double size = 1.0;
  std::string name;
};

// An axis, in base units, with the room its labels have.
struct AxisRoom {
  Axis axis;
  double lengthMm = INFINITY;
  Direction direction = Direction::Across;
};

// engineeringUnit: of the units 10^e · base for the exponents given
// (multiples of 3: m, µ, k, M ...), the one whose ticks (axisTicks) fit
// and reach both ends of the most of the axes given, with the shortest
// widest label; of equal ones, the one
// that puts the middle of the first axis (geometric on a logarithmic one)
// between 1 and 1000, or nearest to them.
// Example: engineeringUnit({{{"", 6658, 14981, Scale::Logarithmic}, 216}},
// "Hz", {-3, 0, 3, 6, 9}) is {1000, "kHz"}: labels 7 … 14.
Unit engineeringUnit(const std::vector<AxisRoom>& axes, const std::string& base, const std::vector<int>& exponents);

// The exponents of the frequency units, mHz to GHz (and µHz, THz beyond
// them), and of the time units, ps to s.
inline const std::vector<int> frequencyExponents{-6, -3, 0, 3, 6, 9, 12};
inline const std::vector<int> timeExponents{-12, -9, -6, -3, 0};

// scaledAxis: the axis in the unit: its ends divided by the unit's size,
// the name in its label's brackets ("f [kHz]") when the label is given.
// Example: scaledAxis({"f", 1e3, 1e4, Scale::Logarithmic}, {1e3, "kHz"})
// is {"f [kHz]", 1, 10, Scale::Logarithmic}.
Axis scaledAxis(Axis axis, const Unit& unit);

// shortNumber: a number in at most six significant figures, without an
// exponent from 10⁻³ to 10⁵, else as 1.5·10⁶; the minus sign "−".
// Example: shortNumber(9455.9) == "9455.9"; shortNumber(-2e-7) == "−2·10⁻⁷".
std::string shortNumber(double value, int figures = 6);

}  // namespace manualetto
