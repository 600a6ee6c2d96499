// entry_display.h -- the echo of the entry line on the terminal: the bytes
// that show a change of the entry, with the cursor kept where the entry's
// cursor is.
//
// The entry is shown from the place where it started (just after the prompt
// and "? ") and wraps at the right margin onto the following rows. When it
// reaches past the bottom row of the text area, the text area scrolls and
// the start of the entry moves up with it. Only the changed part of the
// entry is redrawn; characters removed from the end are blanked; control
// characters of the entry show as their PC glyphs (☺ ♦ ► ...).
//
// Everything here only computes bytes: the caller writes them to the
// terminal. See entry_display.cpp for the escape sequences used.
#pragma once
#include <string>
#include <string_view>

#include "editor/entry_editor.h"

namespace editor {

// Where the terminal's cursor stands, as far as the display knows.
struct TerminalCursor {
  int row = 0;               // 0-based
  int column = 0;            // 0-based, at most columns - 1
  bool pendingWrap = false;  // the last column was just written
  bool known = true;         // false: the next output places it explicitly
};

// The screen place of one entry. `rows` is the height of the text area,
// which is the terminal's scroll region (the whole screen, or all but the
// function-key row); `columns` the terminal's width, whatever it is.
struct EntryView {
  int rows = 25;
  int columns = 80;
  int startRow = 0;     // row of the entry's first character; negative once
                        // the start has scrolled off the top
  int startColumn = 0;  // 0 .. columns - 1
  TerminalCursor cursor;
};

// The view of an entry that starts at the terminal's cursor (0-based row and
// column). A column equal to `columns` is the pending-wrap place after a
// prompt that filled its row: the entry then starts on the next row.
// Example: openEntryView(25, 80, 24, 80) starts the entry at row 25, below
// the area; the first render scrolls the area by one row.
EntryView openEntryView(int rows, int columns, int row, int column);

// The bytes that show the change from `before` to `after` that applyKey
// reported, and the place of the cursor; updates the view (start row after
// scrolling, terminal cursor). Any outcome may be rendered: for one that
// changed nothing the bytes are empty, except on the first key after a
// prompt that filled its row, when the cursor leaves the wrap state for the
// next row (scrolling when that was the bottom row).
// Example: at the end of "ab" with the cursor there, typing 'c' renders
// just "c".
std::string renderEntry(EntryView& view, const EntryLine& before, const EntryLine& after,
                        const EditReport& report);

// The bytes that draw the whole entry and place the cursor, each with an
// explicit CUP first (whatever other output did to the terminal's cursor),
// for the start of an entry or after the screen was disturbed.
// Example: for an empty entry opened at row 3, column 10: "\x1b[4;11H".
std::string redrawEntry(EntryView& view, const EntryLine& line);

// The bytes that put the terminal's cursor where the entry's cursor is,
// explicitly (after other output moved it).
std::string placeEntryCursor(EntryView& view, const EntryLine& line);

// Changes the height of the text area (the function-key row shown or
// hidden). When it shrinks, the bytes scroll the old area first, while its
// scroll region is still set, so that the rows of the entry stay inside the
// new area. The terminal cursor is unknown afterwards: the caller sets the
// new scroll region and then calls placeEntryCursor.
std::string resizeEntryArea(EntryView& view, int rows, const EntryLine& line);

// ---------------------------------------------------------------- cursor shape

// DECSCUSR: a steady underline in overwrite mode, a steady block in insert
// mode. The terminal's default shape is given back at the end by the
// terminal layer, which restores the screen on every way out.
std::string_view cursorShapeSequence(bool insertMode);

// The Linux console's own form, which ignores DECSCUSR: an underline in
// overwrite mode, the lower half of the cell in insert mode.
std::string_view linuxCursorShapeSequence(bool insertMode);

}  // namespace editor
