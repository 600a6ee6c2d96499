// entry_display.cpp -- the bytes that echo the entry line.
//
// Escape sequences and controls written here, and nothing else:
//   ESC [ r ; c H   CUP: the cursor to row r, column c (1-based, absolute)
//   LF (0x0A)       written at the bottom row of the text area: scrolls the
//                   text area (the scroll region the caller keeps) up a row
//   ESC [ 4 SP q    DECSCUSR steady underline: overwrite mode
//   ESC [ 2 SP q    DECSCUSR steady block: insert mode
//   ESC [ ? 2 c     Linux console underline cursor: overwrite mode
//   ESC [ ? 4 c     Linux console lower-half cursor: insert mode
//
// Characters go out as UTF-8, the control codes of the entry as their PC
// glyphs. The terminal's automatic wrap is never relied on: after the last
// column of a row has been written the cursor stands there in the pending-
// wrap state, and the next character or cursor place is set with CUP.
#include "editor/entry_display.h"

#include <algorithm>
#include <cstddef>

#include "text/cp437.h"

namespace editor {

namespace {

// ---------------------------------------------------------------- cells

struct Cell {
  int row;
  int column;
};

// The screen cell of the entry's character at `index` (or of the cursor
// standing there). Example: start (3, 78), 80 columns: index 2 is (4, 0).
Cell cellOf(const EntryView& view, std::size_t index) {
  const long linear = static_cast<long>(view.startColumn) + static_cast<long>(index);
  return {view.startRow + static_cast<int>(linear / view.columns), static_cast<int>(linear % view.columns)};
}

bool onScreen(const EntryView& view, Cell cell) { return cell.row >= 0 && cell.row < view.rows; }

// The last cell that the entry needs on the screen: its last character, or
// the cursor when it stands after it. The cell of index 0 for an empty entry.
std::size_t lastNeededIndex(const EntryLine& line) {
  const std::size_t lastCharacter = line.text.empty() ? 0 : line.text.size() - 1;
  return std::max(lastCharacter, line.cursor);
}

// ---------------------------------------------------------------- cursor

bool cursorAt(const EntryView& view, Cell cell) {
  const TerminalCursor& c = view.cursor;
  return c.known && !c.pendingWrap && c.row == cell.row && c.column == cell.column;
}

void moveTo(EntryView& view, Cell cell, std::string& out) {
  out += "\x1b[";
  out += std::to_string(cell.row + 1);
  out += ';';
  out += std::to_string(cell.column + 1);
  out += 'H';
  view.cursor = {cell.row, cell.column, false, true};
}

// Writes one character at a cell of the screen, placing the cursor first
// unless it already stands there; off-screen cells are skipped.
void writeCell(EntryView& view, Cell cell, unsigned char code, std::string& out) {
  if (!onScreen(view, cell)) return;
  if (!cursorAt(view, cell)) moveTo(view, cell, out);
  text::appendGlyphUtf8(out, code);
  if (cell.column + 1 < view.columns) {
    ++view.cursor.column;
  } else {
    view.cursor.pendingWrap = true;
  }
}

// Puts the cursor on the cell of the entry's cursor (on the top row when
// that cell has scrolled off the top).
void placeCursor(EntryView& view, const EntryLine& line, std::string& out) {
  Cell cell = cellOf(view, line.cursor);
  cell.row = std::clamp(cell.row, 0, view.rows - 1);
  if (!cursorAt(view, cell)) moveTo(view, cell, out);
}

// ---------------------------------------------------------------- scrolling

// Scrolls the text area up by `count` rows with line feeds at its bottom row.
void scrollArea(EntryView& view, int count, std::string& out) {
  moveTo(view, {view.rows - 1, 0}, out);
  out.append(static_cast<std::size_t>(count), '\n');
  view.startRow -= count;
}

// Scrolls when the entry's last needed cell lies below the text area.
void scrollToShow(EntryView& view, const EntryLine& line, std::string& out) {
  const int below = cellOf(view, lastNeededIndex(line)).row - (view.rows - 1);
  if (below > 0) scrollArea(view, below, out);
}

// ---------------------------------------------------------------- changes

// What a cell of the entry shows after the change: its character, or a
// blank where a character was removed.
unsigned char shownAfter(const EntryLine& after, std::size_t i) {
  return i < after.text.size() ? static_cast<unsigned char>(after.text[i]) : ' ';
}

// A cell must be written when it shows something else than before; cells
// beyond the old text hold whatever the screen had, so a new character
// there is always written.
bool needsWrite(const EntryLine& before, const EntryLine& after, std::size_t i) {
  if (i < before.text.size()) return shownAfter(after, i) != static_cast<unsigned char>(before.text[i]);
  return i < after.text.size();
}

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last cell to write
};

// The cells to write: from the first to the last that needs it, within the
// range that the report names (from the first changed position up to the
// longer of the old and new lengths). Example: overwriting the "b" of "abc"
// with "x" gives the one cell 1; inserting it gives cells 1 to 3.
Span changedSpan(const EntryLine& before, const EntryLine& after, const EditReport& report) {
  const std::size_t extent = std::max(report.oldLength, after.text.size());
  Span span{extent, extent};
  for (std::size_t i = report.firstChanged; i < extent; ++i) {
    if (!needsWrite(before, after, i)) continue;
    if (span.begin == extent) span.begin = i;
    span.end = i + 1;
  }
  return span;
}

}  // namespace

// ---------------------------------------------------------------- rendering

EntryView openEntryView(int rows, int columns, int row, int column) {
  EntryView view;
  view.rows = std::max(rows, 1);
  view.columns = std::max(columns, 1);
  view.startRow = row + column / view.columns;
  view.startColumn = column % view.columns;
  if (column == view.columns) {
    view.cursor = {row, view.columns - 1, true, true};
  } else {
    view.cursor = {row, column, false, column < view.columns};
  }
  return view;
}

std::string renderEntry(EntryView& view, const EntryLine& before, const EntryLine& after,
                        const EditReport& report) {
  std::string out;
  scrollToShow(view, after, out);
  const Span span = changedSpan(before, after, report);
  for (std::size_t i = span.begin; i < span.end; ++i) writeCell(view, cellOf(view, i), shownAfter(after, i), out);
  placeCursor(view, after, out);
  return out;
}

std::string redrawEntry(EntryView& view, const EntryLine& line) {
  std::string out;
  view.cursor.known = false;
  scrollToShow(view, line, out);
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    writeCell(view, cellOf(view, i), static_cast<unsigned char>(line.text[i]), out);
  }
  placeCursor(view, line, out);
  return out;
}

std::string placeEntryCursor(EntryView& view, const EntryLine& line) {
  std::string out;
  view.cursor.known = false;
  placeCursor(view, line, out);
  return out;
}

std::string resizeEntryArea(EntryView& view, int rows, const EntryLine& line) {
  std::string out;
  rows = std::max(rows, 1);
  const int below = cellOf(view, lastNeededIndex(line)).row - (rows - 1);
  if (rows < view.rows && below > 0) scrollArea(view, below, out);
  view.rows = rows;
  view.cursor.known = false;
  return out;
}

// ---------------------------------------------------------------- cursor shape

std::string_view cursorShapeSequence(bool insertMode) { return insertMode ? "\x1b[2 q" : "\x1b[4 q"; }

std::string_view linuxCursorShapeSequence(bool insertMode) { return insertMode ? "\x1b[?4c" : "\x1b[?2c"; }

}  // namespace editor
