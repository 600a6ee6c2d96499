// plplot_backend.cpp -- drawFigure: the figure model drawn by PLplot
// through its cairo drivers (pngcairo, svgcairo, pdfcairo). This is the one
// file that includes the plotting library.
//
// PLplot ends the process when it meets an error it cannot go on from
// (plexit), and it reads standard input when a device is missing. So the
// figure is drawn in a child process, with standard input, output and error
// on /dev/null: its bytes go into the output file through a stream whose
// every write is checked, its errors come back through a pipe, and no
// exception ever crosses the library's C frames. The parent alone commits
// the file, whole, once the child has ended well.
#include "manualetto/picture/drawing.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <plplot.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "manualetto/files/output_file.h"

namespace manualetto {

// ---------------------------------------------------------------- drawing

namespace {

bool logarithmic(const Axis& axis) { return axis.scale == Scale::Logarithmic; }

// Whether a value can be placed on the axis at all.
bool placeable(double value, const Axis& axis) {
  return !std::isnan(value) && !(logarithmic(axis) && value <= 0.0);
}

// The line widths, in pixels of the PNG (points of an SVG or a PDF).
constexpr double gridWidth = 1.0;
constexpr double frameWidth = 1.6;
constexpr double markWidth = 1.8;
constexpr double thinWidth = 2.2;
constexpr double boldWidth = 4.5;
constexpr double boundWidth = 2.4;

// The colour map 0 entry that every colour is set into before use.
constexpr PLINT drawingColour = 15;

constexpr Colour gridColour{215, 215, 215};
constexpr Colour minorGridColour{236, 236, 236};
constexpr Colour shadeFill{252, 226, 222};
constexpr Colour shadeBorder{205, 92, 80};
constexpr Colour boundFill{251, 233, 229};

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

// The length of a text as drawn, in millimetres, at the character height
// of the moment (the model's estimate is for textHeightMm).
double lengthOf(const std::string& text, double character) {
  return textWidthMm(text) * character / textHeightMm;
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
  const double yLow = axisCoordinate(panel.y.low, panel.y);
  const double yHigh = axisCoordinate(panel.y.high, panel.y);
  return {axisCoordinate(panel.x.low, panel.x), axisCoordinate(panel.x.high, panel.x),
          panel.y.downward ? yHigh : yLow, panel.y.downward ? yLow : yHigh, measureViewport()};
}

// Where a value lies along an axis as drawn, 0 at the left or bottom.
double xFraction(double value, const Window& window, const Axis& axis) {
  return (axisCoordinate(value, axis) - window.xLow) / (window.xHigh - window.xLow);
}

double yFraction(double value, const Window& window, const Axis& axis) {
  return (axisCoordinate(value, axis) - window.yBottom) / (window.yTop - window.yBottom);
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
    if (value == INFINITY) return axisCoordinate(axis.high, axis);
    if (value == -INFINITY || (logarithmic(axis) && value <= 0.0)) return axisCoordinate(axis.low, axis);
    return std::clamp(axisCoordinate(value, axis), std::min(a, b), std::max(a, b));
  };
  const double x0 = clip(shade.xLow, panel.x, window.xLow, window.xHigh);
  const double x1 = clip(shade.xHigh, panel.x, window.xLow, window.xHigh);
  const double y0 = clip(shade.yLow, panel.y, window.yBottom, window.yTop);
  const double y1 = clip(shade.yHigh, panel.y, window.yBottom, window.yTop);
  if (x0 == x1 || y0 == y1) return;
  if (shade.style == ShadeStyle::Bound) {
    fillRectangle(x0, x1, y0, y1, boundFill);
    useColour(shadeBorder);
    plwidth(boundWidth);
    pljoin(x0, y1, x1, y1);
    return;
  }
  fillRectangle(x0, x1, y0, y1, shadeFill);
  const std::array<PLFLT, 5> xs{x0, x1, x1, x0, x0};
  const std::array<PLFLT, 5> ys{y0, y0, y1, y1, y0};
  useColour(shadeBorder);
  plwidth(markWidth);
  plline(5, xs.data(), ys.data());
}

// The ticks of a panel's axes, laid out for the size of its frame.
struct PanelTicks {
  std::vector<Tick> x;
  std::vector<Tick> y;
};

PanelTicks ticksOf(const Panel& panel, const Extent& extent) {
  return {axisTicks(panel.x, extent.widthMm, Direction::Across), axisTicks(panel.y, extent.heightMm, Direction::Up)};
}

void drawGrid(const Panel& panel, const PanelTicks& ticks, const Window& window) {
  plwidth(gridWidth);
  for (const bool major : {false, true}) {
    useColour(major ? gridColour : minorGridColour);
    for (const Tick& tick : ticks.x) {
      if (tick.text.empty() == major) continue;
      const double x = axisCoordinate(tick.value, panel.x);
      pljoin(x, window.yBottom, x, window.yTop);
    }
    for (const Tick& tick : ticks.y) {
      if (tick.text.empty() == major) continue;
      const double y = axisCoordinate(tick.value, panel.y);
      pljoin(window.xLow, y, window.xHigh, y);
    }
  }
}

// The length of a tick, a minor one half as long.
constexpr double tickMm = 2.2;

double tickLength(const Tick& tick) { return tick.text.empty() ? tickMm / 2.0 : tickMm; }

// The ticks of the x axis inside the bottom and top of the frame, their
// numbers under it.
void drawXTicks(const Panel& panel, const std::vector<Tick>& ticks, const Window& window) {
  for (const Tick& tick : ticks) {
    const double x = axisCoordinate(tick.value, panel.x);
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
double drawYTicks(const Panel& panel, const std::vector<Tick>& ticks, const Window& window) {
  double widest = 0.0;
  for (const Tick& tick : ticks) {
    const double y = axisCoordinate(tick.value, panel.y);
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
void drawAxes(const Panel& panel, const PanelTicks& ticks, const Window& window) {
  useColour(black);
  plwidth(frameWidth);
  plbox("bc", 0.0, 0, "bc", 0.0, 0);
  drawXTicks(panel, ticks.x, window);
  const double widest = drawYTicks(panel, ticks.y, window);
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
  const double target = axisCoordinate(curve.labelX, panel.x);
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

void drawMark(const VerticalMark& mark, const MarkLabel& place, const Panel& panel, const Window& window) {
  if (!placeable(mark.x, panel.x)) return;
  const double fraction = xFraction(mark.x, window, panel.x);
  if (!inside(fraction)) return;
  const double x = axisCoordinate(mark.x, panel.x);
  useColour(mark.colour);
  plwidth(markWidth);
  pllsty(2);
  pljoin(x, window.yBottom, x, window.yTop);
  pllsty(1);
  if (!place.shown) return;
  if (!place.upright) {
    const double edge = (place.left ? place.rightMm : place.leftMm) / window.size.width;
    plmtex("t", -(markRowFirst + markRowPitch * place.row), edge, place.left ? 1.0 : 0.0,
           escaped(mark.label).c_str());
    return;
  }
  // Upright: reading upward, its end at the top of its box.
  const double middle = window.xLow + 0.5 * (place.leftMm + place.rightMm) * window.xPerMm();
  const double top = window.yBottom + place.topMm * window.yPerMm();
  const double upward = window.yTop > window.yBottom ? 1.0 : -1.0;
  plptex(middle, top, 0.0, upward, 1.0, escaped(mark.label).c_str());
}

// A point as a dot, its label on a white patch to the right and a line
// below.
void drawPoint(const PointMark& point, const Panel& panel, const Window& window) {
  if (!placeable(point.x, panel.x) || !placeable(point.y, panel.y)) return;
  if (!inside(xFraction(point.x, window, panel.x)) || !inside(yFraction(point.y, window, panel.y))) {
    return;
  }
  const PLFLT x = axisCoordinate(point.x, panel.x);
  const PLFLT y = axisCoordinate(point.y, panel.y);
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

void drawPanel(const Panel& panel, const Box& box, const Extent& extent) {
  plvpor(box.left, box.right, box.bottom, box.top);
  const Window window = windowOf(panel);
  plwind(window.xLow, window.xHigh, window.yBottom, window.yTop);
  const PanelTicks ticks = ticksOf(panel, extent);
  for (const Shade& shade : panel.shades) drawShade(shade, panel, window);
  drawGrid(panel, ticks, window);
  for (const Curve& curve : panel.curves) drawCurve(curve, panel);
  const std::vector<MarkLabel> places = markLabels(panel, extent);
  for (std::size_t i = 0; i < panel.marks.size(); ++i) drawMark(panel.marks[i], places[i], panel, window);
  for (const Curve& curve : panel.curves) drawCurveLabel(curve, panel, window);
  for (const PointMark& point : panel.points) drawPoint(point, panel, window);
  drawNotes(panel);
  drawAxes(panel, ticks, window);
}

// The whole page as the viewport, 0 … 1 both ways.
Measures usePage() {
  plvpor(0.0, 1.0, 0.0, 1.0);
  plwind(0.0, 1.0, 0.0, 1.0);
  return measureViewport();
}

// The height of the page that one caption line takes.
double captionPitch(const Measures& page) { return 1.5 * page.character / page.height; }

constexpr double captionBottom = 0.025;

void drawTitle(const std::string& title) {
  if (title.empty()) return;
  usePage();
  plschr(titleHeightMm, 1.0);
  useColour(black);
  plptex(0.5, 0.955, 1.0, 0.0, 0.5, escaped(title).c_str());
  plschr(textHeightMm, 1.0);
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

// The legend's rows under the panels, above the caption: each entry a
// short line in its curve's colour and stroke, then its text.
void drawLegend(const Figure& figure) {
  if (figure.legend.empty()) return;
  const Measures page = usePage();
  const std::vector<LegendPlace> places = legendLayout(figure);
  const double pitch = captionPitch(page);
  const std::size_t rows = places.back().row + 1;
  for (std::size_t i = 0; i < figure.legend.size(); ++i) {
    const LegendEntry& entry = figure.legend[i];
    const LegendPlace& place = places[i];
    const double y = captionBottom + pitch * static_cast<double>(figure.caption.size() + rows - 1 - place.row);
    const double middle = y + 0.35 * page.character / page.height;
    const double left = place.leftMm / page.width;
    const double right = (place.leftMm + legendLineMm) / page.width;
    useColour(entry.colour);
    plwidth(entry.stroke == Stroke::Bold ? boldWidth : thinWidth);
    pljoin(left, middle, right, middle);
    useColour(black);
    plptex((place.leftMm + legendLineMm + legendTextGapMm) / page.width, y, 1.0, 0.0, 0.0,
           escaped(entry.text).c_str());
  }
}

void drawPage(const Figure& figure) {
  const std::vector<Box> boxes = panelBoxes(figure.panels.size(), linesBelow(figure), figure.width, figure.height);
  for (std::size_t i = 0; i < figure.panels.size(); ++i) {
    drawPanel(figure.panels[i], boxes[i], panelExtent(figure, i));
  }
  drawTitle(figure.title);
  drawLegend(figure);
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

// ---------------------------------------------------------------- the child

// The child's report to the parent: a message in the pipe, and its status.
int reportPipe = -1;
int imageFile = -1;
int writeError = 0;          // the first errno of a failed write
std::size_t bytesWritten = 0;
std::array<char, 512> abortMessage{};  // PLplot's first warning

void report(const char* message) {
  std::size_t length = std::strlen(message);
  while (length > 0) {
    const ssize_t written = ::write(reportPipe, message, length);
    if (written <= 0 && errno != EINTR) return;
    if (written > 0) {
      message += written;
      length -= static_cast<std::size_t>(written);
    }
  }
}

// PLplot's fatal error: reported, and the child ends at once, without the
// exit handlers of the parent's copy.
int endOnExit(PLCHAR_VECTOR message) {
  report(message != nullptr && *message != '\0' ? message : "errore interno di PLplot");
  ::_exit(3);
}

// A warning after which PLplot goes on: a figure not drawn as described,
// which fails it too.
void noteAbort(PLCHAR_VECTOR message) {
  if (abortMessage[0] == '\0') {
    std::snprintf(abortMessage.data(), abortMessage.size(), "%s",
                  message != nullptr && *message != '\0' ? message : "errore interno di PLplot");
  }
}

// The stream PLplot writes the image into: every write to the file checked.
ssize_t writeImage(void*, const char* bytes, std::size_t size) {
  if (writeError != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(imageFile, bytes + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      writeError = errno;
      return 0;
    }
    done += static_cast<std::size_t>(written);
  }
  bytesWritten += size;
  return static_cast<ssize_t>(size);
}

void quietStandardStreams() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) return;
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  if (null > 2) ::close(null);
}

void render(const Figure& figure, const char* device, std::FILE* stream) {
  plsdev(device);
  plsfile(stream);
  plspage(0.0, 0.0, figure.width, figure.height, 0, 0);
  plscolbg(255, 255, 255);
  plspause(0);
  plinit();
  plsfont(PL_FCI_SANS, PL_FCI_UPRIGHT, PL_FCI_MEDIUM);
  plschr(textHeightMm, 1.0);
  pladv(0);
  drawPage(figure);
  plend1();  // closes the stream too
}

[[noreturn]] void drawInChild(const Figure& figure, ImageFormat format, int file, int pipe) {
  reportPipe = pipe;
  imageFile = file;
  quietStandardStreams();
  plsexit(endOnExit);
  plsabort(noteAbort);
  try {
    const char* device = deviceOf(format);
    if (!hasDevice(device)) {
      report((std::string("PLplot non ha il dispositivo ") + device + " (plplot-driver-cairo)").c_str());
      ::_exit(2);
    }
    cookie_io_functions_t functions{};
    functions.write = writeImage;
    std::FILE* stream = fopencookie(nullptr, "w", functions);
    if (stream == nullptr) {
      report(reasonOf(errno).c_str());
      ::_exit(2);
    }
    render(figure, device, stream);
  } catch (const std::exception& error) {
    report(error.what());
    ::_exit(2);
  } catch (...) {
    report("errore interno della figura");
    ::_exit(2);
  }
  if (writeError != 0) {
    report(reasonOf(writeError).c_str());
    ::_exit(2);
  }
  if (abortMessage[0] != '\0') {
    report(abortMessage.data());
    ::_exit(2);
  }
  if (bytesWritten == 0) {
    report("PLplot non ha scritto nulla");
    ::_exit(2);
  }
  ::_exit(0);
}

// ---------------------------------------------------------------- the parent

std::string readAll(int fd) {
  std::string text;
  char block[512];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got > 0) {
      if (text.size() < 4096) text.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// The child's failure, or empty when it drew the figure whole.
std::string drawInProcess(const Figure& figure, ImageFormat format, int file) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return reasonOf(errno);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(pipe[0]);
    ::close(pipe[1]);
    return reasonOf(error);
  }
  if (child == 0) {
    ::close(pipe[0]);
    drawInChild(figure, format, file, pipe[1]);
  }
  ::close(pipe[1]);
  std::string message = readAll(pipe[0]);
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && message.empty()) return "";
  if (!message.empty()) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
  }
  if (WIFSIGNALED(status)) return "il disegno si è fermato (segnale " + std::to_string(WTERMSIG(status)) + ")";
  return "il disegno si è fermato (stato " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

void drawFigure(const Figure& figure, const std::string& path) {
  const ImageFormat format = imageFormatOf(path);
  checkFigure(figure);
  try {
    OutputFile out(path);
    const std::string error = drawInProcess(figure, format, out.descriptor());
    if (!error.empty()) out.fail(error);
    out.commit();
  } catch (const WriteFailure& error) {
    throw PlotError(error.what());
  }
}

}  // namespace manualetto
