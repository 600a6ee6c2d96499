// figure.cpp -- the figure model: its colours, its formats, the cutting of
// curves and the axes' ticks, worked out as plain data for the backend.
#include "manualetto/picture/figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace manualetto {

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

Colour rampColour(std::size_t index, std::size_t count) {
  static constexpr std::array<Colour, 5> stops{{
      {40, 60, 170},   // blue
      {20, 140, 210},  // light blue
      {40, 160, 80},   // green
      {225, 140, 20},  // orange
      {200, 30, 30},   // red
  }};
  const double at = count <= 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(count - 1);
  const double place = std::clamp(at, 0.0, 1.0) * (stops.size() - 1);
  const std::size_t from = std::min(static_cast<std::size_t>(place), stops.size() - 2);
  const double t = place - static_cast<double>(from);
  const auto mix = [t](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + t * (b - a)));
  };
  const Colour a = stops[from];
  const Colour b = stops[from + 1];
  return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

// ---------------------------------------------------------------- format

ImageFormat imageFormatOf(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".png") return ImageFormat::Png;
  if (extension == ".svg") return ImageFormat::Svg;
  if (extension == ".pdf") return ImageFormat::Pdf;
  throw PlotError("impossibile scrivere «" + path +
                  "»: il formato si sceglie con l'estensione .png, .svg o .pdf");
}

// ---------------------------------------------------------------- segments

std::vector<double> scaledValues(const std::vector<double>& values, double scale) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const double value : values) out.push_back(value * scale);
  return out;
}

double axisCoordinate(double value, const Axis& axis) {
  return axis.scale == Scale::Logarithmic ? std::log10(value) : value;
}

namespace {

bool logarithmic(const Axis& axis) { return axis.scale == Scale::Logarithmic; }

double placed(double value, const Axis& axis) { return axisCoordinate(value, axis); }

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

// ---------------------------------------------------------------- the page

namespace {

// The code points of a UTF-8 text; a stray byte counts as one.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

bool among(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The advance of a character in heights of the text.
double advanceOf(char32_t c) {
  if (c >= U'0' && c <= U'9') return 0.88;
  if (among(c, U".,:;' |·!")) return 0.46;
  if (among(c, U"ilj")) return 0.4;
  if (among(c, U"ftr[]()₀₁₂₃₄₅₆₇₈₉⁰¹²³⁴⁵⁶⁷⁸⁹")) return 0.58;
  if (among(c, U"⁻skzxyvc")) return 0.78;
  if (among(c, U"−=+×<>~ω")) return 1.14;
  if (among(c, U"M")) return 1.24;
  if (among(c, U"mWw")) return 1.32;
  if (c >= U'A' && c <= U'Z') return 1.06;
  return 0.9;
}

// The room a line of text takes: its height and a half.
constexpr double linePitch = 1.5;
// The room under the panels for their x axes' numbers and labels, and
// above them for the title, in fractions of the page's height.
constexpr double axesRoom = 0.10;
constexpr double panelsTop = 0.87;

double pageWidthMm(int width) { return width * mmPerPageUnit; }
double pageHeightMm(int height) { return height * mmPerPageUnit; }

}  // namespace

double textWidthMm(const std::string& text) {
  double width = 0.0;
  for (const char32_t c : codePoints(text)) width += advanceOf(c);
  return width * textHeightMm;
}

std::vector<Box> panelBoxes(std::size_t panels, std::size_t linesBelow, int, int height) {
  const double bottom =
      axesRoom + linePitch * textHeightMm / pageHeightMm(height) * static_cast<double>(linesBelow);
  if (panels <= 1) return {{0.09, 0.96, bottom, panelsTop}};
  std::vector<Box> boxes{{0.075, 0.585, bottom, panelsTop}};
  const std::size_t side = panels - 1;
  constexpr double gap = 0.13;
  const double tall = (panelsTop - bottom - gap * static_cast<double>(side - 1)) / static_cast<double>(side);
  for (std::size_t i = 0; i < side; ++i) {
    const double top = panelsTop - static_cast<double>(i) * (tall + gap);
    boxes.push_back({0.685, panelsRight, top - tall, top});
  }
  return boxes;
}

std::vector<LegendPlace> legendLayout(const Figure& figure) {
  std::vector<LegendPlace> places;
  const double left = captionLeft * pageWidthMm(figure.width);
  const double right = panelsRight * pageWidthMm(figure.width);
  LegendPlace next{0, left};
  for (const LegendEntry& entry : figure.legend) {
    const double width = legendLineMm + legendTextGapMm + textWidthMm(entry.text);
    if (next.leftMm > left && next.leftMm + width > right) next = {next.row + 1, left};
    places.push_back(next);
    next.leftMm += width + legendEntryGapMm;
  }
  return places;
}

std::size_t linesBelow(const Figure& figure) {
  const std::vector<LegendPlace> places = legendLayout(figure);
  return figure.caption.size() + (places.empty() ? 0 : places.back().row + 1);
}

Extent panelExtent(const Figure& figure, std::size_t index) {
  const Box box = panelBoxes(figure.panels.size(), linesBelow(figure), figure.width, figure.height).at(index);
  return {(box.right - box.left) * pageWidthMm(figure.width), (box.top - box.bottom) * pageHeightMm(figure.height)};
}

// ---------------------------------------------------------------- numbers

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

// The numbers written without an exponent.
constexpr double plainLeast = 1e-3;
constexpr double plainMost = 1e5;
// The decades written as plain numbers.
constexpr double plainDecadeMost = 1e4;

int decadeOf(double value) { return static_cast<int>(std::floor(std::log10(std::fabs(value)) + 1e-12)); }

}  // namespace

std::string shortNumber(double value, int figures) {
  if (value == 0.0) return "0";
  const double size = std::fabs(value);
  char buffer[48];
  if (size >= plainLeast * (1.0 - tickTolerance) && size < plainMost) {
    // %g would turn 20000 into 2e+04: the decimals the figures leave.
    const int decimals = std::max(0, figures - 1 - decadeOf(size));
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, size);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return signedText(value, text);
  }
  int exponent = decadeOf(size);
  double mantissa = size / std::pow(10.0, exponent);
  std::snprintf(buffer, sizeof buffer, "%.*g", std::min(figures, 4), mantissa);
  if (std::string(buffer) == "10") {
    ++exponent;
    std::snprintf(buffer, sizeof buffer, "1");
  }
  std::string text = buffer;
  text += "\u00b7" "10" + superscript(exponent);
  return signedText(value, text);
}

// ---------------------------------------------------------------- ticks

namespace {

// A decade as a power of ten: 10⁵.
std::string powerText(double value) {
  std::string text = "10";
  text += superscript(static_cast<int>(std::lround(std::log10(std::fabs(value)))));
  return signedText(value, text);
}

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

// The most decimals written as such; a step that needs more writes each
// number as shortNumber does.
constexpr int mostDecimals = 4;

long long firstMultiple(double low, double step) {
  return static_cast<long long>(std::ceil(low / step - tickTolerance));
}

long long lastMultiple(double high, double step) {
  return static_cast<long long>(std::floor(high / step + tickTolerance));
}

// The most ticks a linear step is tried with.
constexpr long long mostLinearTicks = 2000;

// A choice of ticks: the labelled values with their texts, and the minor
// ones.
struct Choice {
  std::vector<double> major;
  std::vector<std::string> texts;
  std::vector<double> minor;
  double step = 0.0;  // of a linear choice; 0 for the others
};

// The multiples of step in [low, high], each written with the decimals the
// step needs.
Choice linearChoice(double low, double high, double step) {
  Choice choice;
  choice.step = step;
  const long long first = firstMultiple(low, step);
  const long long last = lastMultiple(high, step);
  if (last - first > mostLinearTicks) return choice;
  const int decimals = decimalsOf(step);
  double largest = 0.0;
  for (long long k = first; k <= last; ++k) {
    double value = static_cast<double>(k) * step;
    if (std::fabs(value) < tickTolerance * step) value = 0.0;
    choice.major.push_back(value);
    largest = std::max(largest, std::fabs(value));
  }
  const bool fixed = decimals <= mostDecimals && largest < plainMost;
  for (const double value : choice.major) {
    if (fixed) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
      choice.texts.push_back(signedText(value, buffer));
    } else {
      choice.texts.push_back(shortNumber(value, 4));
    }
  }
  return choice;
}

// The steps 1, 2, 5 × 10^k that suit a span, widest first.
std::vector<double> stepsFor(double span) {
  const int top = static_cast<int>(std::floor(std::log10(span)));
  std::vector<double> steps;
  for (int k = top; k >= top - 3; --k) {
    for (const double mantissa : {5.0, 2.0, 1.0}) steps.push_back(mantissa * std::pow(10.0, k));
  }
  return steps;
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

const std::array<std::vector<double>, 4>& mantissaSets() {
  static const std::array<std::vector<double>, 4> sets{{
      {1.0},
      {1.0, 2.0, 5.0},
      {1.0, 1.5, 2.0, 3.0, 5.0, 7.0},
      {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
  }};
  return sets;
}

// The decades every `every` of them (those whose power is a multiple), the
// others minor; with every decade, 1-2-5 or 1-1.5-2-3-5-7, the other
// integer mantissas minor too, over at most minorDecades.
Choice decadeChoice(double low, double high, std::size_t set, int every) {
  Choice choice;
  const std::vector<double> values = decadeValues(low, high, mantissaSets()[set]);
  for (const double value : values) {
    const bool kept = set > 0 || every == 1 || std::lround(std::log10(value)) % every == 0;
    (kept ? choice.major : choice.minor).push_back(value);
  }
  const bool powers = set == 0 && !choice.major.empty() &&
                      (choice.major.front() < plainLeast * (1.0 - tickTolerance) ||
                       choice.major.back() > plainDecadeMost * (1.0 + tickTolerance));
  for (const double value : choice.major) choice.texts.push_back(powers ? powerText(value) : shortNumber(value));
  if (set <= 2 && every == 1 && std::log10(high / low) <= minorDecades) {
    std::vector<double> others;
    for (int m = 2; m <= 9; ++m) {
      const auto& mantissas = mantissaSets()[set];
      if (std::find(mantissas.begin(), mantissas.end(), m) == mantissas.end()) others.push_back(m);
    }
    for (const double value : decadeValues(low, high, others)) choice.minor.push_back(value);
  }
  return choice;
}

// The choices in the order they are preferred; then those taken only when
// none of these fits.
struct Choices {
  std::vector<Choice> preferred;
  std::vector<Choice> sparser;
};

// The most labels an axis lengthMm long could hold: each takes a digit's
// width (or a line) and the gap.
long long mostLabelsOn(double lengthMm, Direction direction) {
  const double least = direction == Direction::Across ? textWidthMm("0") + tickGapAcrossMm : textHeightMm + tickGapUpMm;
  return std::min(mostLinearTicks, static_cast<long long>(lengthMm / least) + 1);
}

Choices choicesOf(const Axis& axis, long long mostLabels) {
  Choices choices;
  const std::vector<double> steps = stepsFor(axis.high - axis.low);
  if (logarithmic(axis)) {
    for (std::size_t set = 0; set < mantissaSets().size(); ++set) {
      choices.preferred.push_back(decadeChoice(axis.low, axis.high, set, 1));
    }
    for (const int every : {2, 3, 5, 10, 20, 50, 100}) {
      choices.sparser.push_back(decadeChoice(axis.low, axis.high, 0, every));
    }
  }
  // Linear steps on a logarithmic axis only within a few decades.
  constexpr double linearRatio = 20.0;
  if (logarithmic(axis) && axis.high / axis.low > linearRatio) return choices;
  for (const double step : steps) {
    if (lastMultiple(axis.high, step) - firstMultiple(axis.low, step) + 1 > mostLabels) break;
    choices.preferred.push_back(linearChoice(axis.low, axis.high, step));
  }
  // Wider steps than a span has room for: one label, or none.
  for (const double mantissa : {10.0, 20.0, 50.0}) {
    choices.sparser.push_back(linearChoice(axis.low, axis.high, mantissa * steps.front() / 5.0));
  }
  return choices;
}

constexpr std::size_t fewestLabels = 5;
// A label this near an end, in fractions of the axis, reaches it.
constexpr double endReach = 0.25;

std::vector<Tick> ticksOf(const Choice& choice) {
  std::vector<Tick> ticks;
  for (std::size_t i = 0; i < choice.major.size(); ++i) ticks.push_back({choice.major[i], choice.texts[i]});
  for (const double value : choice.minor) ticks.push_back({value, ""});
  return ticks;
}

double fractionAlong(double value, const Axis& axis) {
  const double low = axisCoordinate(axis.low, axis);
  return (axisCoordinate(value, axis) - low) / (axisCoordinate(axis.high, axis) - low);
}

bool fits(const std::vector<TickLabel>& labels, Direction direction) {
  const double gap = direction == Direction::Across ? tickGapAcrossMm : tickGapUpMm;
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const TickLabel& a = labels[i - 1];
    const TickLabel& b = labels[i];
    if (b.centreMm - a.centreMm < (a.extentMm + b.extentMm) / 2.0 + gap) return false;
  }
  return true;
}

bool reachesEnds(const Choice& choice, const Axis& axis) {
  if (choice.major.empty()) return false;
  return fractionAlong(choice.major.front(), axis) <= endReach &&
         fractionAlong(choice.major.back(), axis) >= 1.0 - endReach;
}

// How a choice fares on an axis of a given length.
struct Verdict {
  bool fits = false;
  bool reaches = false;
  std::size_t labels = 0;
};

Verdict judge(const Choice& choice, const Axis& axis, double lengthMm, Direction direction) {
  const std::vector<TickLabel> labels = tickLabels(ticksOf(choice), axis, lengthMm, direction);
  return {fits(labels, direction), reachesEnds(choice, axis), choice.major.size()};
}

// A step wider than the first choice of a linear axis keeps its ticks as
// minor ones.
void addMinorSteps(Choice& chosen, const Choice& natural) {
  if (chosen.step <= 0.0 || natural.step <= 0.0 || natural.step >= chosen.step) return;
  for (const double value : natural.major) {
    const bool labelled = std::any_of(chosen.major.begin(), chosen.major.end(), [&](double major) {
      return std::fabs(major - value) <= tickTolerance * chosen.step;
    });
    if (!labelled) chosen.minor.push_back(value);
  }
}

// A choice's labels kept from its low end up, each clear of the one
// before, the one nearest the high end kept in place of those it would
// crowd; the others become minor ticks.
Choice thinned(const Choice& dense, const Axis& axis, double lengthMm, Direction direction) {
  const double gap = direction == Direction::Across ? tickGapAcrossMm : tickGapUpMm;
  const auto labelOf = [&](std::size_t i) {
    return tickLabels({{dense.major[i], dense.texts[i]}}, axis, lengthMm, direction).front();
  };
  const auto clear = [&](const TickLabel& a, const TickLabel& b) {
    return b.centreMm - a.centreMm >= (a.extentMm + b.extentMm) / 2.0 + gap;
  };
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < dense.major.size(); ++i) {
    if (kept.empty() || clear(labelOf(kept.back()), labelOf(i))) kept.push_back(i);
  }
  const std::size_t last = dense.major.size() - 1;
  if (kept.back() != last) {
    while (kept.size() > 1 && !clear(labelOf(kept.back()), labelOf(last))) kept.pop_back();
    if (clear(labelOf(kept.back()), labelOf(last))) kept.push_back(last);
  }
  Choice choice;
  choice.minor = dense.minor;
  for (std::size_t i = 0, k = 0; i < dense.major.size(); ++i) {
    if (k < kept.size() && kept[k] == i) {
      choice.major.push_back(dense.major[i]);
      choice.texts.push_back(dense.texts[i]);
      ++k;
    } else {
      choice.minor.push_back(dense.major[i]);
    }
  }
  return choice;
}

// The ticks chosen for an axis, and how they fare.
struct Chosen {
  Choice choice;
  Verdict verdict;
};

// The fewest labels of a regular choice taken when the first choice does
// not fit.
constexpr std::size_t fewestRegularLabels = 3;

// The one of `choices` that fits with the most labels and at least
// `fewest`, reaching both ends when `reaching`; none when there is none.
std::optional<Chosen> mostLabels(const std::vector<const Choice*>& choices, const Axis& axis, double lengthMm,
                                 Direction direction, std::size_t fewest, bool reaching) {
  std::optional<Chosen> best;
  for (const Choice* choice : choices) {
    const Verdict verdict = judge(*choice, axis, lengthMm, direction);
    if (!verdict.fits || verdict.labels < fewest || (reaching && !verdict.reaches)) continue;
    const bool better = !best || (verdict.reaches && !best->verdict.reaches) ||
                        (verdict.reaches == best->verdict.reaches && verdict.labels > best->verdict.labels);
    if (better) best = Chosen{*choice, verdict};
  }
  return best;
}

// The choice of axisTicks: the first preferred choice that has five labels
// or more, fits and reaches both ends; else the regular choice that fits
// and reaches them with the most labels (three at least); else the first
// preferred choice that reaches them, thinned; else whatever fits with the
// most labels.
Chosen chooseTicks(const Axis& axis, double lengthMm, Direction direction) {
  const double length = std::isfinite(lengthMm) ? lengthMm : 1e9;
  // With room for any number of labels, the first choice has a few.
  constexpr long long enoughLabels = 200;
  const Choices choices = choicesOf(axis, std::isfinite(lengthMm) ? mostLabelsOn(lengthMm, direction) : enoughLabels);
  const Choice* natural = nullptr;
  for (const Choice& choice : choices.preferred) {
    const Verdict verdict = judge(choice, axis, length, direction);
    if (verdict.labels >= fewestLabels && verdict.reaches && verdict.fits) return {choice, verdict};
    if (natural == nullptr && verdict.labels >= fewestLabels && verdict.reaches) natural = &choice;
  }
  std::vector<const Choice*> all;
  for (const Choice& choice : choices.preferred) all.push_back(&choice);
  for (const Choice& choice : choices.sparser) all.push_back(&choice);
  std::optional<Chosen> best = mostLabels(all, axis, length, direction, fewestRegularLabels, true);
  if (!best && natural != nullptr) {
    const Choice sparse = thinned(*natural, axis, length, direction);
    best = Chosen{sparse, judge(sparse, axis, length, direction)};
  }
  if (!best) best = mostLabels(all, axis, length, direction, 1, false);
  if (!best) return {};
  if (natural != nullptr) addMinorSteps(best->choice, *natural);
  return *best;
}

}  // namespace

std::vector<TickLabel> tickLabels(const std::vector<Tick>& ticks, const Axis& axis, double lengthMm,
                                  Direction direction) {
  std::vector<TickLabel> labels;
  for (const Tick& tick : ticks) {
    if (tick.text.empty()) continue;
    const double extent = direction == Direction::Across ? textWidthMm(tick.text) : textHeightMm;
    labels.push_back({tick.value, tick.text, fractionAlong(tick.value, axis) * lengthMm, extent});
  }
  std::sort(labels.begin(), labels.end(),
            [](const TickLabel& a, const TickLabel& b) { return a.centreMm < b.centreMm; });
  return labels;
}

std::vector<Tick> axisTicks(const Axis& axis, double lengthMm, Direction direction) {
  return ticksOf(chooseTicks(axis, lengthMm, direction).choice);
}

// ---------------------------------------------------------------- marks

namespace {

// A level label's box in row `row`, on one side of the line at x.
MarkLabel levelLabel(double x, double width, const Extent& extent, int row, bool left) {
  const double baseline = extent.heightMm - (markRowFirst + markRowPitch * row) * textHeightMm;
  MarkLabel label{true, false, left, row};
  label.leftMm = left ? x - markGapMm - width : x + markGapMm;
  label.rightMm = left ? x - markGapMm : x + markGapMm + width;
  label.bottomMm = baseline - 0.3 * textHeightMm;
  label.topMm = baseline + textHeightMm;
  return label;
}

// An upright label's box, hanging from the top beside the line at x.
MarkLabel uprightLabel(double x, double width, const Extent& extent, bool left) {
  MarkLabel label{true, true, left, 0};
  const double thickness = 1.1 * textHeightMm;
  label.leftMm = left ? x - markGapMm - thickness : x + markGapMm;
  label.rightMm = left ? x - markGapMm : x + markGapMm + thickness;
  label.topMm = extent.heightMm - 0.5 * textHeightMm;
  label.bottomMm = label.topMm - width;
  return label;
}

bool apart(const MarkLabel& a, const MarkLabel& b) {
  return a.rightMm + markLabelGapMm <= b.leftMm || b.rightMm + markLabelGapMm <= a.leftMm ||
         a.topMm + markLabelGapMm <= b.bottomMm || b.topMm + markLabelGapMm <= a.bottomMm;
}

}  // namespace

std::vector<MarkLabel> markLabels(const Panel& panel, const Extent& extent) {
  // Every mark's line, in millimetres from the left of the frame (NaN off the axis).
  std::vector<double> lines;
  for (const VerticalMark& mark : panel.marks) {
    const bool onAxis = !std::isnan(mark.x) && !(logarithmic(panel.x) && mark.x <= 0.0);
    const double fraction = onAxis ? fractionAlong(mark.x, panel.x) : NAN;
    lines.push_back(onAxis && fraction >= -1e-9 && fraction <= 1.0 + 1e-9 ? fraction * extent.widthMm : NAN);
  }
  std::vector<MarkLabel> places(panel.marks.size());
  std::vector<MarkLabel> placed;
  const auto fits = [&](const MarkLabel& box, std::size_t own) {
    if (box.leftMm < 0.0 || box.rightMm > extent.widthMm || box.bottomMm < 0.0 || box.topMm > extent.heightMm) {
      return false;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k != own && !std::isnan(lines[k]) && lines[k] >= box.leftMm - markGapMm / 2.0 &&
          lines[k] <= box.rightMm + markGapMm / 2.0) {
        return false;
      }
    }
    return std::all_of(placed.begin(), placed.end(), [&](const MarkLabel& other) { return apart(box, other); });
  };
  for (std::size_t i = 0; i < panel.marks.size(); ++i) {
    const VerticalMark& mark = panel.marks[i];
    if (mark.label.empty() || std::isnan(lines[i])) continue;
    const double x = lines[i];
    const double width = textWidthMm(mark.label);
    const bool outerLeft = x < extent.widthMm / 2.0;
    std::vector<MarkLabel> tries;
    for (int row = std::clamp(mark.row, 0, markRows - 1); row < markRows; ++row) {
      tries.push_back(levelLabel(x, width, extent, row, outerLeft));
      tries.push_back(levelLabel(x, width, extent, row, !outerLeft));
    }
    tries.push_back(uprightLabel(x, width, extent, outerLeft));
    tries.push_back(uprightLabel(x, width, extent, !outerLeft));
    for (const MarkLabel& box : tries) {
      if (fits(box, i)) {
        places[i] = box;
        placed.push_back(box);
        break;
      }
    }
  }
  return places;
}

// ---------------------------------------------------------------- units

namespace {

std::string prefixOf(int exponent) {
  switch (exponent) {
    case -12: return "p";
    case -9: return "n";
    case -6: return "µ";
    case -3: return "m";
    case 3: return "k";
    case 6: return "M";
    case 9: return "G";
    case 12: return "T";
    default: return "";
  }
}

// How well an axis is labelled in a unit: whether its labels fit and
// reach both ends, two of them at least, and the width of the widest.
struct Labelling {
  bool legible = false;
  double widestMm = 0.0;
};

Labelling labellingOf(const AxisRoom& room) {
  const Chosen chosen = chooseTicks(room.axis, room.lengthMm, room.direction);
  Labelling labelling{chosen.verdict.fits && chosen.verdict.reaches && chosen.verdict.labels >= 2, 0.0};
  for (const std::string& text : chosen.choice.texts) labelling.widestMm = std::max(labelling.widestMm, textWidthMm(text));
  return labelling;
}

double middleOf(const Axis& axis) {
  return logarithmic(axis) ? std::sqrt(axis.low * axis.high) : 0.5 * (axis.low + axis.high);
}

}  // namespace

Axis scaledAxis(Axis axis, const Unit& unit) {
  axis.low /= unit.size;
  axis.high /= unit.size;
  if (!axis.label.empty()) axis.label += " [" + unit.name + "]";
  return axis;
}

Unit engineeringUnit(const std::vector<AxisRoom>& axes, const std::string& base, const std::vector<int>& exponents) {
  Unit best{1.0, base};
  std::size_t bestIllegible = axes.size() + 1;
  double bestWidth = INFINITY;
  double bestStray = INFINITY;
  constexpr double sameWidthMm = 0.5;
  for (const int exponent : exponents) {
    const Unit unit{std::pow(10.0, exponent), prefixOf(exponent) + base};
    double widest = 0.0;
    std::size_t illegible = 0;
    for (AxisRoom room : axes) {
      room.axis = scaledAxis(room.axis, unit);
      const Labelling labelling = labellingOf(room);
      widest = std::max(widest, labelling.widestMm);
      illegible += labelling.legible ? 0 : 1;
    }
    // How many decades the middle of the first axis lies outside 1 … 1000.
    const double middle = axes.empty() ? 1.0 : std::log10(std::fabs(middleOf(axes.front().axis)) / unit.size);
    const double stray = std::max({0.0, -middle, middle - 3.0});
    const bool fewer = illegible < bestIllegible;
    const bool narrower = illegible == bestIllegible && widest < bestWidth - sameWidthMm;
    const bool same = illegible == bestIllegible && std::fabs(widest - bestWidth) <= sameWidthMm;
    if (fewer || narrower || (same && stray < bestStray)) {
      best = unit;
      bestIllegible = illegible;
      bestWidth = widest;
      bestStray = stray;
    }
  }
  return best;
}

}  // namespace manualetto
