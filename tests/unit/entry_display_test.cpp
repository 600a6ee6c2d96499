// The echo of the entry, played on a small model of a terminal: only the
// changed part is sent, removed characters are blanked, the entry wraps and
// scrolls without ever leaning on the terminal's automatic wrap.
#include "editor/entry_display.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace {

using namespace editor;

// ---------------------------------------------------------------- terminal

// A terminal that knows CUP, CR, LF (scrolling at its bottom row) and UTF-8
// characters with the pending-wrap state after the last column. Anything
// else it counts as a stray sequence; a character written in the pending-
// wrap state counts as an automatic wrap.
struct MiniTerminal {
  int rows;
  int columns;
  std::vector<std::vector<std::string>> cells;
  int row = 0;
  int column = 0;
  bool pendingWrap = false;
  int autoWraps = 0;
  int scrolls = 0;
  int strays = 0;

  MiniTerminal(int height, int width)
      : rows(height), columns(width), cells(height, std::vector<std::string>(width, " ")) {}

  void lineFeed() {
    pendingWrap = false;
    if (row < rows - 1) {
      ++row;
      return;
    }
    cells.erase(cells.begin());
    cells.emplace_back(columns, " ");
    ++scrolls;
  }

  void put(const std::string& glyph) {
    if (pendingWrap) {
      ++autoWraps;
      column = 0;
      lineFeed();
    }
    cells[row][column] = glyph;
    if (column == columns - 1) {
      pendingWrap = true;
    } else {
      ++column;
    }
  }

  void escape(std::string_view bytes, std::size_t& i) {
    std::string parameters;
    if (++i >= bytes.size() || bytes[i] != '[') {
      ++strays;
      return;
    }
    while (++i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) parameters += bytes[i];
    if (i >= bytes.size() || bytes[i] != 'H') {
      ++strays;
      return;
    }
    const auto semicolon = parameters.find(';');
    row = std::stoi(parameters.substr(0, semicolon)) - 1;
    column = std::stoi(parameters.substr(semicolon + 1)) - 1;
    pendingWrap = false;
    if (row < 0 || row >= rows || column < 0 || column >= columns) ++strays;
  }

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        escape(bytes, i);
      } else if (b == '\n') {
        lineFeed();
      } else if (b == '\r') {
        column = 0, pendingWrap = false;
      } else if (b < 0x20) {
        ++strays;
      } else {
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        put(std::string(bytes.substr(i, length)));
        i += length - 1;
      }
    }
  }

  std::string rowText(int r) const {
    std::string text;
    for (const std::string& cell : cells[r]) text += cell;
    return text;
  }

  void write(int r, int c, std::string_view text) {
    for (char ch : text) cells[r][c++] = std::string(1, ch);
  }
};

std::string glyph(unsigned char code) {
  std::string s;
  text::appendGlyphUtf8(s, code);
  return s;
}

// ---------------------------------------------------------------- session

// One entry typed on the model terminal.
struct Session {
  MiniTerminal terminal;
  EntryView view;
  EntryLine line;
  std::string sent;  // the bytes of the last key
  std::size_t longest = 0;

  Session(int rows, int columns, int row, int column)
      : terminal(rows, columns), view(openEntryView(rows, columns, row, column)) {
    terminal.row = row;
    terminal.column = std::min(column, columns - 1);
    terminal.pendingWrap = column == columns;
    show(redrawEntry(view, line));
  }

  void show(const std::string& bytes) {
    sent = bytes;
    terminal.feed(bytes);
  }

  void press(const Key& key) {
    const EntryLine before = line;
    const EditReport report = applyKey(line, key);
    show(renderEntry(view, before, line, report));
    longest = std::max(longest, line.text.size());
  }

  void type(std::string_view text) {
    for (char c : text) press(codeKey(static_cast<unsigned char>(c)));
  }

  int rowOf(std::size_t i) const { return view.startRow + static_cast<int>((view.startColumn + i) / view.columns); }
  int columnOf(std::size_t i) const { return static_cast<int>((view.startColumn + i) % view.columns); }

  // The screen shows the entry where it belongs, blanks where it was longer,
  // and the cursor on the entry's cursor; nothing wrapped by itself.
  void expectShowsEntry() const {
    for (std::size_t i = 0; i < longest; ++i) {
      if (rowOf(i) < 0) continue;
      ASSERT_LT(rowOf(i), terminal.rows);
      const std::string expected = i < line.text.size() ? glyph(static_cast<unsigned char>(line.text[i])) : " ";
      ASSERT_EQ(terminal.cells[rowOf(i)][columnOf(i)], expected) << "cell " << i;
    }
    EXPECT_EQ(terminal.row, rowOf(line.cursor));
    EXPECT_EQ(terminal.column, columnOf(line.cursor));
    EXPECT_FALSE(terminal.pendingWrap);
    EXPECT_EQ(terminal.autoWraps, 0);
    EXPECT_EQ(terminal.strays, 0);
  }
};

const Key home = namedKey(KeyKind::Home);
const Key right = namedKey(KeyKind::Right);
const Key left = namedKey(KeyKind::Left);

// ---------------------------------------------------------------- tests

TEST(EntryDisplay, TypingAtTheEndSendsOnlyTheCharacter) {
  Session s(25, 80, 3, 10);
  EXPECT_EQ(s.sent, "\x1b[4;11H");  // the start, placed explicitly
  s.type("a");
  EXPECT_EQ(s.sent, "a");
  s.type("b");
  EXPECT_EQ(s.sent, "b");
  s.press(codeKey(1));
  EXPECT_EQ(s.sent, "\u263A");  // Ctrl+A shows as its glyph
  s.press(codeKey(234));
  EXPECT_EQ(s.sent, "\u03A9");
  s.expectShowsEntry();
}

TEST(EntryDisplay, ChangeInTheMiddleRedrawsOnlyWhatMoved) {
  Session s(25, 80, 0, 10);
  s.type("abcdef");
  s.press(home);
  s.press(right);
  s.press(right);
  s.press(codeKey('X'));  // overwrite: one cell
  EXPECT_EQ(s.sent, "X");
  s.press(left);
  s.press(namedKey(KeyKind::Insert));
  s.press(codeKey('Y'));  // insert: the tail from the new character, then back
  EXPECT_EQ(s.sent, "YXdef\x1b[1;14H");
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(0).substr(10, 8), "abYXdef ");
}

TEST(EntryDisplay, RemovedCharactersAreBlanked) {
  Session s(25, 80, 5, 0);
  s.terminal.write(5, 0, "Qn? ");
  s.view = openEntryView(25, 80, 5, 4);
  s.terminal.column = 4;
  s.type("abcdef");
  s.press(left);
  s.press(left);
  s.press(codeKey(8));  // Backspace: "abcef"
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(5).substr(0, 12), "Qn? abcef   ");
  s.press(namedKey(KeyKind::End, ctrlModifier));
  s.press(home);
  s.press(namedKey(KeyKind::End, ctrlModifier));  // Ctrl+End from the start: all gone
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(5).substr(0, 12), "Qn?         ");
  s.type("xyz");
  s.press(codeKey(27));  // Esc: blanked, cursor just after "? "
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(5).substr(0, 8), "Qn?     ");
  EXPECT_EQ(s.terminal.column, 4);
}

// A new character beyond the old end is written even when it is a blank:
// the screen there may still hold older output.
TEST(EntryDisplay, BlankTypedOverOldScreenTextIsWritten) {
  Session s(25, 80, 2, 0);
  s.terminal.write(2, 0, "old text");
  s.type(" ");
  EXPECT_EQ(s.sent, " ");
  EXPECT_EQ(s.terminal.rowText(2).substr(0, 8), " ld text");
}

TEST(EntryDisplay, WrapAtTheRightMarginIsPlacedExplicitly) {
  Session s(25, 10, 0, 7);
  s.type("abc");
  EXPECT_EQ(s.sent, "c\x1b[2;1H");  // last column, then the cursor set below
  s.type("d");
  EXPECT_EQ(s.sent, "d");
  s.type("efghijklm");
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(0), "       abc");
  EXPECT_EQ(s.terminal.rowText(1), "defghijklm");
  EXPECT_EQ(s.terminal.row, 2);
  s.press(home);
  s.press(namedKey(KeyKind::Insert));
  s.press(codeKey('_'));  // the tail moves across two margins
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(1), "cdefghijkl");
  EXPECT_EQ(s.terminal.rowText(2).substr(0, 2), "m ");
}

TEST(EntryDisplay, TextAreaScrollsAtItsBottomRow) {
  Session s(3, 10, 2, 0);
  s.terminal.write(0, 0, "first");
  s.terminal.write(2, 0, "Qn? ");
  s.view = openEntryView(3, 10, 2, 4);
  s.terminal.column = 4;
  s.type("abcde");
  EXPECT_EQ(s.terminal.scrolls, 0);
  s.type("f");  // last column of the bottom row: the cursor needs the next row
  EXPECT_EQ(s.terminal.scrolls, 1);
  EXPECT_EQ(s.view.startRow, 1);
  s.type("ghij");
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(0), "          ");
  EXPECT_EQ(s.terminal.rowText(1), "Qn? abcdef");
  EXPECT_EQ(s.terminal.rowText(2), "ghij      ");
}

TEST(EntryDisplay, PromptEndingInTheLastColumnStartsTheEntryBelow) {
  Session s(25, 80, 24, 80);  // the prompt filled the bottom row
  EXPECT_EQ(s.sent, "\x1b[25;1H\n");
  EXPECT_EQ(s.view.startRow, 24);
  s.type("7");
  EXPECT_EQ(s.sent, "7");
  s.expectShowsEntry();
}

// After other output moved the cursor (a redraw on resume, the key line),
// the whole entry goes back where it was, each part placed explicitly.
TEST(EntryDisplay, RedrawDoesNotTrustTheOldCursor) {
  Session s(25, 10, 2, 6);
  s.type("abcdefg");
  s.press(home);                       // the view believes the cursor is at the start
  s.terminal.feed("\x1b[25;1H--");  // output elsewhere, unknown to the view
  s.terminal.write(2, 6, "zz");        // and a disturbed screen
  s.terminal.write(3, 0, "xxx");
  s.show(redrawEntry(s.view, s.line));
  s.expectShowsEntry();
  EXPECT_EQ(s.terminal.rowText(3).substr(0, 4), "efg ");
}

TEST(EntryDisplay, ShrinkingTheAreaKeepsTheEntryInside) {
  Session s(5, 10, 4, 0);
  s.type("abc");
  EXPECT_EQ(resizeEntryArea(s.view, 4, s.line), "\x1b[5;1H\n");
  EXPECT_EQ(s.view.startRow, 3);
  EXPECT_EQ(placeEntryCursor(s.view, s.line), "\x1b[4;4H");
}

// Random editing on narrow terminals, with the entry starting near the
// bottom and growing to the limit: after every key the screen shows the
// entry and no character relied on the terminal's own wrap.
TEST(EntryDisplay, RandomEditingNeverOverrunsTheMargin) {
  const Key pool[] = {
      codeKey('a'), codeKey('b'), codeKey(' '), codeKey('7'), codeKey(1), codeKey('x'), codeKey('y'), codeKey('z'),
      codeKey(8), codeKey(9), namedKey(KeyKind::Delete), namedKey(KeyKind::Insert), left, right, home,
      namedKey(KeyKind::End), namedKey(KeyKind::Left, ctrlModifier), namedKey(KeyKind::Right, ctrlModifier),
  };
  // Rare, so that the entry reaches its limit now and then.
  const Key erasers[] = {codeKey(27), namedKey(KeyKind::End, ctrlModifier)};
  const struct {
    int rows, columns, row, column;
  } screens[] = {{30, 9, 29, 3}, {12, 24, 11, 23}, {8, 40, 7, 39}, {30, 10, 29, 10}, {25, 80, 24, 75}};
  std::mt19937 random(437);
  for (const auto& screen : screens) {
    Session s(screen.rows, screen.columns, screen.row, screen.column);
    for (int step = 0; step < 3000; ++step) {
      const std::size_t pick = random() % 400;
      if (pick < std::size(erasers)) {
        s.press(erasers[pick]);
      } else {
        s.press(pick % 2 ? pool[pick % std::size(pool)] : codeKey(static_cast<unsigned char>('a' + pick % 26)));
      }
      SCOPED_TRACE(testing::Message() << screen.columns << " columns, step " << step);
      ASSERT_NO_FATAL_FAILURE(s.expectShowsEntry());
      if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(s.longest, maxEntryLength);  // the limit was reached ...
    EXPECT_GT(s.terminal.scrolls, 0);      // ... and the area scrolled
  }
}

}  // namespace
