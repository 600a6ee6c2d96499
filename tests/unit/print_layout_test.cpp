// Print items, separators and zones on the 80-column line.
#include "text/print_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "text/cp437.h"

namespace {

using text::ConsoleOutput;
using text::operator""_cp;
using text::PrintSep;

// Records the text as it would reach the screen, with "|" for a line end.
class RecordingSink : public text::TextSink {
 public:
  void write(std::string_view text) override { screen += text; }
  void lineEnd() override { screen += "|"; }
  void clear() override { screen += "<clear>"; }
  // Holds the code page 437 bytes as written and grows until a test empties it; the sink's own
  // clear() only appends a marker, so the order of text and clearing stays visible.
  std::string screen;
};

struct Layout : ::testing::Test {
  RecordingSink sink;
  ConsoleOutput out{sink};

  void cellLine(float omega, float q) {
    out.printString("Ωn="_cp, PrintSep::Semicolon);
    out.printSingle(omega, PrintSep::Comma);
    out.printString("Qn="_cp, PrintSep::Semicolon);
    out.printSingle(q, PrintSep::Newline);
  }
  void bandpassLine(float fc, float qc) {
    out.printString("I corrispondenti del passa banda sono:", PrintSep::Semicolon);
    out.printString("fcn=", PrintSep::Semicolon);
    out.printSingle(fc, PrintSep::Comma);
    out.printString("Qn=", PrintSep::Semicolon);
    out.printSingle(qc, PrintSep::Newline);
  }
  std::string utf8() const { return text::toUtf8(sink.screen); }
};

// Zones are 14 columns wide. The label takes 3 columns and " .9932296 " takes 10, so Comma adds
// one blank to reach column 14; with "-1.234567E-20 " the item ends at column 17 and 11 blanks
// lead to column 28.
TEST_F(Layout, CellLinesPutQnAtTheNextZone) {
  struct Case {
    float omega, q;
    const char* line;
  };
  const Case cases[] = {
      {0.9932296f, 3.559044f, "Ωn= .9932296  Qn= 3.559044 |"},
      {0.6264565f, 0.5f, "Ωn= .6264565  Qn= .5 |"},
      {1.0461f, 0.7071068f, "Ωn= 1.0461    Qn= .7071068 |"},
      {-1.234567e-20f, 1e10f, "Ωn=-1.234567E-20            Qn= 1E+10 |"},
  };
  for (const Case& c : cases) {
    // Empties only the text; the column is already back at 0 through the Newline, as checked
    // below.
    sink.screen.clear();
    cellLine(c.omega, c.q);
    EXPECT_EQ(utf8(), c.line);
    EXPECT_EQ(out.outputColumn, 0u);
  }
}

// The lead and "fcn=" take 42 columns. A 10-column number ends at 52 and Comma pads 4 blanks to
// the zone at 56; the 14-column " 1.234567E-02 " ends at 56 itself, where Comma ends the line
// instead.
TEST_F(Layout, NumberItemEndingAtAZoneStartPushesQnToTheNextLine) {
  bandpassLine(1.046104f, 12.34567f);
  EXPECT_EQ(utf8(), "I corrispondenti del passa banda sono:fcn= 1.046104     Qn= 12.34567 |");
  sink.screen.clear();
  bandpassLine(0.01234567f, 12.34567f);
  EXPECT_EQ(utf8(), "I corrispondenti del passa banda sono:fcn= 1.234567E-02 |Qn= 12.34567 |");
}

TEST_F(Layout, CommaMovesToTheNextZoneOrEndsTheLine) {
  struct Case {
    std::size_t column;
    std::string after;  // what the Comma writes
  };
  const Case cases[] = {
      {0, std::string(14, ' ')},  {13, " "},  {14, std::string(14, ' ')},
      {55, " "},                  {56, "|"},  {69, "|"},
      {79, "|"},                  {80, "|"},
  };
  for (const Case& c : cases) {
    sink.screen.clear();
    // Set directly, so that no case depends on where the one before it stopped; the empty item
    // leaves only the separator's output.
    out.outputColumn = c.column;
    out.printString("", PrintSep::Comma);
    EXPECT_EQ(sink.screen, c.after) << "at column " << c.column;
  }
}

TEST_F(Layout, RoomCheckNeverSplitsAnItem) {
  const std::string tenChars(10, 'x');
  out.outputColumn = 70;  // fits exactly, ending in the last column
  out.printString(tenChars, PrintSep::Semicolon);
  EXPECT_EQ(sink.screen, tenChars);
  // A full line is not ended at once: the column rests at 80, and a Comma there writes the line
  // end.
  EXPECT_EQ(out.outputColumn, 80u);

  sink.screen.clear();
  out.outputColumn = 71;  // one column short: the line ends first
  out.printString(tenChars, PrintSep::Semicolon);
  EXPECT_EQ(sink.screen, "|" + tenChars);
  EXPECT_EQ(out.outputColumn, 10u);

  sink.screen.clear();
  out.outputColumn = 0;  // an item longer than a line starts where it is
  out.printString(std::string(90, 'y'), PrintSep::Semicolon);
  EXPECT_EQ(sink.screen, std::string(90, 'y'));
}

TEST_F(Layout, NumberItemAlwaysEndsWithABlank) {
  out.printSingle(2.0f, PrintSep::Newline);
  EXPECT_EQ(sink.screen, " 2 |");
  sink.screen.clear();
  out.outputColumn = 66;  // " 1.234568E+07 " is 14 columns: fits up to column 80
  out.printSingle(12345678.0f, PrintSep::Semicolon);
  EXPECT_EQ(sink.screen, " 1.234568E+07 ");
}

TEST_F(Layout, ColumnsCountCharactersNotEncodedBytes) {
  out.printString("Ωn="_cp, PrintSep::Semicolon);
  EXPECT_EQ(out.outputColumn, 3u);
  out.printString("", PrintSep::Newline);
  out.printString("", PrintSep::Newline);
  // The first Newline ends the label's line, the second gives an empty one. The sink holds the
  // single byte 234 for Ω, where UTF-8 needs two.
  EXPECT_EQ(sink.screen, "\xEAn=||");
}

TEST_F(Layout, ClearScreenHomesTheColumn) {
  out.writeText("abc");
  out.clearScreen();
  EXPECT_EQ(out.outputColumn, 0u);
  // The x ends at column 1, so 13 blanks reach column 14; had the column stayed at 3, there would
  // be only 10.
  out.printString("x", PrintSep::Comma);
  EXPECT_EQ(sink.screen, "abc<clear>x" + std::string(13, ' '));
}

}  // namespace
