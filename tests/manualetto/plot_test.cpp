// plot_test.cpp -- the figure model's pure functions (formats, the cutting of
// curves, axis ticks) and drawFigure's ways of failing: an error in
// Italian, no file left behind, the old file untouched, no PLplot stream
// lost.
#include "manualetto/picture/drawing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace manualetto {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- helpers

// A folder of its own for each test, removed at the end.
class ScratchFolder {
 public:
  // Suite, test name and process id make the path, so tests running at the same time in separate
  // processes don't share a folder. Whatever an earlier run left under the same name is removed
  // first, because the tests compare the folder's whole content.
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() /
           ("manualetto_plot_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // The overload with an error code doesn't throw on a file system error; an exception leaving a
  // destructor would end the whole test program.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  // Names only, without descending into subfolders. The order of a directory listing is
  // unspecified, so a test that expects several names must sort them.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path)) found.push_back(entry.path().filename().string());
    return found;
  }
  fs::path path;
};

// A valid figure that the failure tests spoil one field at a time. It has one of each element and
// awkward values on purpose: a NaN and an infinity among the samples, a label placed at x = 2,
// where the sample is NaN, and a "#", which PLplot reads as the start of an escape.
Figure smallFigure() {
  Panel panel;
  panel.x = {"Ω", 0.1, 10.0, Scale::Logarithmic};
  panel.y = {"attenuazione [dB]", 0.0, 60.0, Scale::Linear, true};
  panel.curves.push_back({{0.1, 1.0, 2.0, 3.0, 10.0}, {0.0, 3.0, NAN, INFINITY, 60.0}, Stroke::Bold,
                          black, "n=1 #1", 2.0});
  panel.marks.push_back({1.0, "Ω=1", black, 0});
  // Open to the right: the shade starts at x = 2 and has no finite end.
  panel.shades.push_back({2.0, INFINITY, 0.0, 40.0});
  panel.points.push_back({2.0, 40.0, "S = 2"});
  Figure figure;
  figure.title = "prova";
  figure.panels.push_back(panel);
  figure.width = 160;
  figure.height = 120;
  return figure;
}

// Only the samples are set; stroke, colour and label keep their defaults, which visibleSegments'
// results here don't depend on.
Curve curveOf(std::vector<double> x, std::vector<double> y) {
  Curve curve;
  curve.x = std::move(x);
  curve.y = std::move(y);
  return curve;
}

Axis axisOf(double low, double high, Scale scale = Scale::Linear) {
  Axis axis;
  axis.low = low;
  axis.high = high;
  axis.scale = scale;
  return axis;
}

// Reads bytes as they are. A file that can't be opened gives an empty string, so a vanished file
// fails the comparisons below instead of passing.
std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- formats

TEST(ImageFormat, FromTheLowerCaseExtension) {
  EXPECT_EQ(imageFormatOf("a/b.png"), ImageFormat::Png);
  EXPECT_EQ(imageFormatOf("b.svg"), ImageFormat::Svg);
  EXPECT_EQ(imageFormatOf("/x/y.z.pdf"), ImageFormat::Pdf);
  // Refused in turn: an unknown extension, none at all, upper case, a bare name without a dot, and
  // a path ending in a slash, which has no file name.
  for (const char* path : {"a.gif", "a", "a.PNG", "png", "a.png/"}) {
    EXPECT_THROW(imageFormatOf(path), PlotError) << path;
  }
}

// ---------------------------------------------------------------- segments

TEST(VisibleSegments, BreakAtNanAndLogNonPositivePullInfinitiesBeyondTheAxis) {
  const Axis linearX = axisOf(0.0, 10.0);
  const Axis logX = axisOf(0.1, 10.0, Scale::Logarithmic);
  // This axis is 100 wide, so ten widths beyond its ends are -100 - 1000 = -1100 and 0 + 1000 =
  // 1000, the limits expected below.
  const Axis db = axisOf(-100.0, 0.0);
  // Segments hold axis coordinates, so on the logarithmic x they are log10 values. That axis runs
  // from -1 to 1 and is 2 wide, its lower limit is -1 - 20 = -21, and 1e-30, at -30, is pulled
  // there. By contrast x = 100 lies outside the frame but within reach and stays at 2. Two breaks
  // in a row, as at x = 0 and -1, leave no empty segment between them.
  const struct {
    std::string name;
    Curve curve;
    Axis x;
    std::vector<Segment> expected;
  } cases[] = {
      {"nan splits, lone points drop",
       curveOf({1, 2, 3, 4, 5, 6}, {0, NAN, -1, -2, NAN, -3}),
       linearX,
       {{{3, 4}, {-1, -2}}}},
      {"-inf and +inf pulled ten widths out",
       curveOf({1, 2, 3}, {-INFINITY, 0, INFINITY}),
       linearX,
       {{{1, 2, 3}, {-1100, 0, 1000}}}},
      {"finite values far out pulled too",
       curveOf({1, 2}, {-1e300, 1e300}),
       linearX,
       {{{1, 2}, {-1100, 1000}}}},
      {"log x: log10, and x <= 0 breaks",
       curveOf({0.1, 1, 0, -1, 10, 100}, {0, -1, -2, -3, -4, -5}),
       logX,
       {{{-1, 0}, {0, -1}}, {{1, 2}, {-4, -5}}}},
      {"x beyond reach pulled in",
       curveOf({1e-30, 1}, {0, 0}),
       logX,
       {{{-21, 0}, {0, 0}}}},
      {"nothing drawable",
       curveOf({1, 2, 3}, {NAN, NAN, NAN}),
       linearX,
       {}},
  };
  for (const auto& c : cases) {
    const std::vector<Segment> got = visibleSegments(c.curve, c.x, db);
    // The sizes are asserted before the elements are compared, since the loops index both lists
    // together.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].x.size(), c.expected[i].x.size()) << c.name;
      for (std::size_t j = 0; j < got[i].x.size(); ++j) {
        EXPECT_NEAR(got[i].x[j], c.expected[i].x[j], 1e-12) << c.name << " x " << j;
        EXPECT_NEAR(got[i].y[j], c.expected[i].y[j], 1e-12) << c.name << " y " << j;
      }
    }
  }
}

// ---------------------------------------------------------------- ticks

std::vector<std::string> labelled(const std::vector<Tick>& ticks) {
  // A tick with an empty text is a minor one; the others keep the order of the axis.
  std::vector<std::string> texts;
  for (const Tick& tick : ticks) {
    if (!tick.text.empty()) texts.push_back(tick.text);
  }
  return texts;
}

TEST(AxisTicks, LabelsOfLinearAndLogAxes) {
  using Texts = std::vector<std::string>;
  // Ticks are round multiples inside the range, so 423.9 to 488.3 starts at 430. All labels of a
  // linear axis share their decimals, and the minus is the typographic sign, not a hyphen. On
  // logarithmic axes six decades are still written out, ten become powers of ten, and a range as
  // narrow as 0.99 to 1.01 gets even steps of 0.005.
  const struct {
    Axis axis;
    Texts expected;
  } cases[] = {
      {axisOf(-100, 5), {"−100", "−80", "−60", "−40", "−20", "0"}},
      {axisOf(-1.15, 0.2), {"−1.0", "−0.8", "−0.6", "−0.4", "−0.2", "0.0", "0.2"}},
      {axisOf(0, 1.25), {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2"}},
      {axisOf(423.9, 488.3), {"430", "440", "450", "460", "470", "480"}},
      {axisOf(0.1, 10, Scale::Logarithmic), {"0.1", "0.2", "0.5", "1", "2", "5", "10"}},
      {axisOf(1e-3, 1e3, Scale::Logarithmic), {"0.001", "0.01", "0.1", "1", "10", "100", "1000"}},
      {axisOf(1e-4, 1e6, Scale::Logarithmic),
       {"10⁻⁴", "10⁻³", "10⁻²", "10⁻¹", "10⁰", "10¹", "10²", "10³", "10⁴", "10⁵", "10⁶"}},
      {axisOf(1 / 1.5, 1.5, Scale::Logarithmic), {"0.7", "0.8", "0.9", "1", "1.2", "1.5"}},
      {axisOf(0.99, 1.01, Scale::Logarithmic), {"0.990", "0.995", "1.000", "1.005", "1.010"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(labelled(axisTicks(c.axis)), c.expected) << c.axis.low << " … " << c.axis.high;
  }
}

TEST(AxisTicks, MinorTicksFillTheDecadesOfOneTwoFive) {
  std::vector<double> minor;
  for (const Tick& tick : axisTicks(axisOf(0.1, 10, Scale::Logarithmic))) {
    if (tick.text.empty()) minor.push_back(tick.value);
  }
  ASSERT_EQ(minor.size(), 12u);  // 3, 4, 6, 7, 8, 9 in each of two decades
  EXPECT_NEAR(minor.front(), 0.3, 1e-15);
  EXPECT_NEAR(minor.back(), 9.0, 1e-12);
  // On an axis shorter than a decade every tick has a label, so no minor ones remain.
  for (const Tick& tick : axisTicks(axisOf(1 / 1.5, 1.5, Scale::Logarithmic))) {
    EXPECT_FALSE(tick.text.empty());
  }
}

// ---------------------------------------------------------------- drawing

TEST(DrawFigure, WritesTheFileAndNothingElse) {
  const ScratchFolder folder;
  // All three go into one folder, so a temporary file left by any of them would show up in the
  // listing.
  for (const char* name : {"a.png", "a.svg", "a.pdf"}) drawFigure(smallFigure(), (folder.path / name).string());
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.pdf", "a.png", "a.svg"}));
  // A PNG file starts with a byte that isn't text, followed by the letters PNG; hence the offset
  // of 1.
  EXPECT_EQ(contentOf(folder.path / "a.png").substr(1, 3), "PNG");
}

TEST(DrawFigure, FailuresThrowInItalianAndLeaveNoFile) {
  const ScratchFolder folder;
  // Each figure differs from the valid one in a single field, so the error can only come from that
  // field.
  Figure badAxis = smallFigure();
  badAxis.panels[0].x.low = 0.0;  // a log axis from 0
  Figure noPanels = smallFigure();
  noPanels.panels.clear();
  Figure hugePage = smallFigure();
  hugePage.width = 40000;  // cairo would leave the PNG empty
  // Each message is the beginning of the expected text; what follows it is left open.
  const struct {
    std::string name;
    Figure figure;
    fs::path path;
    std::string message;
  } cases[] = {
      {"missing folder", smallFigure(), folder.path / "manca" / "x.png",
       "impossibile scrivere «" + (folder.path / "manca" / "x.png").string() + "»: la cartella non esiste"},
      {"unknown extension", smallFigure(), folder.path / "x.gif", "impossibile scrivere «"},
      {"log axis from 0", badAxis, folder.path / "x.png", "figura non valida: l'asse «Ω»"},
      {"no panels", noPanels, folder.path / "x.png", "figura non valida: nessun riquadro"},
      {"page too large", hugePage, folder.path / "x.png", "figura non valida: pagina di 40000 × 120"},
  };
  for (const auto& c : cases) {
    try {
      drawFigure(c.figure, c.path.string());
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PlotError& error) {
      // Searching backwards from position 0 can match only at the start, so this is a test for a
      // prefix.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.name << ": " << error.what();
    }
    // Checked after each case, as the folder is shared. For the missing folder it also shows that
    // "manca" wasn't created along the way.
    EXPECT_TRUE(folder.names().empty()) << c.name;
  }
}

// The picture is drawn in full and only the rename fails (the target is a
// folder): the temporary file goes, the folder stays as it was.
TEST(DrawFigure, FailedRenameRemovesTheTemporaryFile) {
  const ScratchFolder folder;
  // Even an empty folder can't be replaced by renaming a file onto it.
  fs::create_directory(folder.path / "x.png");
  EXPECT_THROW(drawFigure(smallFigure(), (folder.path / "x.png").string()), PlotError);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"x.png"});
  EXPECT_TRUE(fs::is_directory(folder.path / "x.png"));
}

TEST(DrawFigure, OldFileUntouchedByAFailureReplacedBySuccess) {
  const ScratchFolder folder;
  const fs::path target = folder.path / "x.svg";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before
  // drawFigure runs.
  std::ofstream(target) << "old";
  Figure bad = smallFigure();
  // An axis of no height, refused as invalid.
  bad.panels[0].y.high = bad.panels[0].y.low;
  EXPECT_THROW(drawFigure(bad, target.string()), PlotError);
  EXPECT_EQ(contentOf(target), "old");
  drawFigure(smallFigure(), target.string());
  EXPECT_NE(contentOf(target).find("<svg"), std::string::npos);
  // A single name after one failure and one success: neither left a temporary file.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"x.svg"});
}

// PLplot has room for 100 streams: each figure must give its own back.
TEST(DrawFigure, EveryStreamIsEnded) {
  const ScratchFolder folder;
  // A tiny page keeps the 120 drawings quick. They exceed the 100 streams, so if each kept its
  // own, the loop would run out before its end. All write to the same name, each replacing the
  // last, so one file remains.
  Figure figure = smallFigure();
  figure.width = 32;
  figure.height = 24;
  for (int i = 0; i < 120; ++i) drawFigure(figure, (folder.path / "x.png").string());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"x.png"});
}

}  // namespace
}  // namespace manualetto
