// fuzz_entry_keys.cpp -- terminal bytes through the key decoder, the entry
// editor and the entry display, as the entry reader chains them.
//
// Input: four bytes of setting (height of the text area 1..25, the row and
// the column 0..80 where the entry starts, a start for the chunk sizes), then
// the bytes that the terminal sends.
//
// Decoder: feeding the bytes one at a time, all at once, and in chunks of
// random sizes gives the same keys and leaves the same partial sequence.
//
// Editor, for every key, and also for every byte taken as a key of a
// redirected input: the entry stays within 255 characters, never holds the
// codes 0, 9, 10 or 13, the cursor stays in 0..length; the report is true
// to the change (nothing changed before firstChanged, oldLength the old
// length; Nothing changes nothing, a beep leaves text and cursor, Changed
// changes something, a break leaves the cursor at the end).
//
// Display, on a model of an 80-column terminal: the rendered bytes are CUP,
// line feeds and UTF-8 characters only; no character is written past the
// last column (no row wider than 80 columns: the display never relies on
// the terminal's wrap); a key that changed nothing renders nothing, but for
// the first one after a prompt that filled its row, which places the cursor
// at the entry's start on the next row (scrolling at the bottom); and after
// every key the screen shows, from the entry's start, exactly the entry's
// glyphs followed by blanks, the prompt before it untouched, and the
// terminal's cursor on the entry's cursor, where the display believes it to
// be. Ctrl+T shrinks and grows the text area by the function-key row, as
// the entry reader does.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/entry_display.h"
#include "editor/entry_editor.h"
#include "text/cp437.h"
#include "editor/key_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using editor::EditOutcome;
using editor::EditReport;
using editor::EntryLine;
using editor::Key;

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr char32_t promptCell = U'P';
constexpr char32_t keyLineCell = U'K';

std::string_view fuzzInput;

// The checking code of this file is left out of the coverage that guides
// the fuzzer: its cell-by-cell comparisons would only slow it down.
#if defined(__clang__)
#define CHECKING_CODE __attribute__((no_sanitize("coverage")))
#else
#define CHECKING_CODE
#endif

#define CHECK(condition) FUZZ_CHECK(condition, fuzzInput)

// ---------------------------------------------------------------- terminal

// The cells and the cursor of a terminal, with a scroll region of the top
// `areaRows` rows, fed the bytes that the display renders.
struct ScreenModel {
  int areaRows = screenRows;
  std::vector<std::u32string> cells;
  std::vector<bool> touched;  // rows written or scrolled since the last look
  int row = 0;
  int column = 0;
  bool pendingWrap = false;

  ScreenModel(int rows, int startRow, int startColumn) : areaRows(rows) {
    cells.assign(screenRows, std::u32string(screenColumns, U' '));
    touched.assign(screenRows, false);
    for (int r = 0; r < screenRows; ++r) {
      for (int c = 0; c < screenColumns; ++c) {
        if (r < startRow || (r == startRow && c < startColumn)) cells[r][c] = promptCell;
      }
    }
    row = startRow;
    column = std::min(startColumn, screenColumns - 1);
    pendingWrap = startColumn == screenColumns;
  }

  CHECKING_CODE void scrollArea() {
    for (int r = 0; r + 1 < areaRows; ++r) cells[r] = cells[r + 1];
    cells[areaRows - 1] = std::u32string(screenColumns, U' ');
    std::fill(touched.begin(), touched.begin() + areaRows, true);
  }

  CHECKING_CODE void lineFeed() {
    if (row == areaRows - 1) {
      scrollArea();
    } else if (row < screenRows - 1) {
      ++row;
    }
    pendingWrap = false;
  }

  // CUP "ESC [ r ; c H", from the byte after ESC; returns the bytes used.
  CHECKING_CODE std::size_t cursorPlace(std::string_view bytes) {
    CHECK(bytes.size() >= 2 && bytes[0] == '[');
    std::size_t i = 1;
    int values[2] = {0, 0};
    int count = 0;
    while (i < bytes.size() && bytes[i] != 'H') {
      const char c = bytes[i++];
      if (c == ';') {
        CHECK(count == 0);
        count = 1;
      } else {
        CHECK(c >= '0' && c <= '9');
        values[count] = values[count] * 10 + (c - '0');
        CHECK(values[count] <= 1000);
      }
    }
    CHECK(i < bytes.size() && count == 1);
    CHECK(values[0] >= 1 && values[0] <= screenRows && values[1] >= 1 && values[1] <= screenColumns);
    row = values[0] - 1;
    column = values[1] - 1;
    pendingWrap = false;
    return i + 1;
  }

  // One UTF-8 character written at the cursor.
  CHECKING_CODE std::size_t character(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    CHECK(lead >= 0x20 && lead != 0x7F && (lead < 0x80 || lead >= 0xC2) && lead <= 0xF4);
    CHECK(bytes.size() >= length);
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      CHECK((static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80);
      value = (value << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
    }
    // A character with the cursor in the pending-wrap state needs the
    // terminal's wrap: the row would be wider than 80 columns.
    CHECK(!pendingWrap);
    cells[row][column] = value;
    touched[row] = true;
    if (column + 1 < screenColumns) {
      ++column;
    } else {
      pendingWrap = true;
    }
    return length;
  }

  CHECKING_CODE void feed(std::string_view bytes) {
    while (!bytes.empty()) {
      if (bytes[0] == '\x1b') {
        bytes.remove_prefix(1 + cursorPlace(bytes.substr(1)));
      } else if (bytes[0] == '\n') {
        lineFeed();
        bytes.remove_prefix(1);
      } else {
        bytes.remove_prefix(character(bytes));
      }
    }
  }
};

// The character that the screen shows for a code of the entry.
CHECKING_CODE char32_t glyphOf(unsigned char code) {
  static const std::vector<char32_t> glyphs = [] {
    std::vector<char32_t> table(256);
    for (int c = 0; c < 256; ++c) {
      std::string utf8;
      text::appendGlyphUtf8(utf8, static_cast<unsigned char>(c));
      ScreenModel one(1, 0, 0);
      one.feed(utf8);
      table[static_cast<std::size_t>(c)] = one.cells[0][0];
    }
    return table;
  }();
  return glyphs[code];
}

// ---------------------------------------------------------------- entry

// One entry on the model terminal, as the entry reader drives it.
struct TerminalEntry {
  int baseRows;
  int startRow;
  int startColumn;
  bool keyLineShown = false;
  bool rendered = false;  // the display has written something for this entry
  editor::EntryView view;
  ScreenModel screen;
  EntryLine line;

  TerminalEntry(int rows, int row, int column)
      : baseRows(rows),
        startRow(row),
        startColumn(column),
        view(editor::openEntryView(rows, screenColumns, row, column)),
        screen(rows, row, column) {}

  void restart() { *this = TerminalEntry(baseRows, startRow, startColumn); }

  // Ctrl+T: the function-key row appears at the bottom or goes again.
  void toggleKeyLine() {
    if (baseRows < 2) return;
    keyLineShown = !keyLineShown;
    const int rows = keyLineShown ? baseRows - 1 : baseRows;
    screen.feed(editor::resizeEntryArea(view, rows, line));
    if (keyLineShown) {
      screen.cells[rows] = std::u32string(screenColumns, keyLineCell);
    } else {
      screen.cells[baseRows - 1] = std::u32string(screenColumns, U' ');
    }
    screen.areaRows = rows;
    screen.feed(editor::placeEntryCursor(view, line));
    rendered = true;
  }

  // What the screen must show now: on the rows that the display wrote or
  // scrolled since the last look, or on the whole text area.
  CHECKING_CODE void checkScreen(bool wholeArea) {
    for (int r = 0; r < view.rows; ++r) {
      if (!wholeArea && !screen.touched[r]) continue;
      screen.touched[r] = false;
      for (int c = 0; c < screenColumns; ++c) {
        const long index = static_cast<long>(r - view.startRow) * screenColumns + (c - view.startColumn);
        char32_t expected = promptCell;
        if (index >= 0) {
          expected = index < static_cast<long>(line.text.size())
                         ? glyphOf(static_cast<unsigned char>(line.text[static_cast<std::size_t>(index)]))
                         : U' ';
        }
        CHECK(screen.cells[r][c] == expected);
      }
    }
    if (view.cursor.known) {
      CHECK(view.cursor.row == screen.row && view.cursor.column == screen.column &&
            view.cursor.pendingWrap == screen.pendingWrap);
    }
    // Until the display writes, the cursor stays where the prompt left it.
    if (!rendered) return;
    const long linear = view.startColumn + static_cast<long>(line.cursor);
    const int cursorRow = std::clamp(view.startRow + static_cast<int>(linear / screenColumns), 0, view.rows - 1);
    CHECK(screen.row == cursorRow && screen.column == static_cast<int>(linear % screenColumns));
    CHECK(!screen.pendingWrap);
  }
};

// ---------------------------------------------------------------- editor

CHECKING_CODE void checkEdit(const EntryLine& before, const EntryLine& after, const EditReport& report) {
  CHECK(after.text.size() <= editor::maxEntryLength);
  CHECK(after.cursor <= after.text.size());
  CHECK(after.text.find_first_of(std::string_view("\0\t\n\r", 4)) == std::string::npos);
  CHECK(report.oldLength == before.text.size());
  CHECK(report.firstChanged <= after.text.size());
  CHECK(before.text.substr(0, report.firstChanged) == after.text.substr(0, report.firstChanged));
  switch (report.outcome) {
    case EditOutcome::Nothing: CHECK(after == before); break;
    case EditOutcome::Changed: CHECK(!(after == before)); break;
    case EditOutcome::Beep: CHECK(after.text == before.text && after.cursor == before.cursor); break;
    case EditOutcome::Break: CHECK(after.cursor == after.text.size()); break;
    case EditOutcome::Enter:
    case EditOutcome::ToggleKeyLine: break;
  }
}

// One key of the terminal: edit, render, and look at the screen.
void typeKey(TerminalEntry& entry, const Key& key) {
  const EntryLine before = entry.line;
  const EditReport report = editor::applyKey(entry.line, key);
  checkEdit(before, entry.line, report);
  // A prompt that filled its row leaves the cursor in the pending-wrap state
  // and the entry's start on the next row (below the text area after the
  // bottom row): the first render places the cursor there, scrolling if it
  // must, whatever the key did.
  const bool cursorOffStart = !entry.rendered && (entry.view.cursor.pendingWrap ||
                                                  entry.view.startRow >= entry.view.rows);
  const std::string bytes = editor::renderEntry(entry.view, before, entry.line, report);
  if (report.outcome == EditOutcome::Nothing && !cursorOffStart) CHECK(bytes.empty());
  entry.screen.feed(bytes);
  entry.rendered = entry.rendered || !bytes.empty();
  const bool ends = report.outcome == EditOutcome::Enter || report.outcome == EditOutcome::Break;
  entry.checkScreen(ends);
  if (report.outcome == EditOutcome::ToggleKeyLine) {
    entry.toggleKeyLine();
    entry.checkScreen(true);
  }
  if (ends) entry.restart();
}

// Every byte as the key of a redirected input.
void typeRedirected(std::string_view bytes) {
  EntryLine line;
  for (char byte : bytes) {
    const EntryLine before = line;
    const EditReport report = editor::applyKey(line, editor::redirectedKey(static_cast<unsigned char>(byte)));
    checkEdit(before, line, report);
    if (report.outcome == EditOutcome::Enter || report.outcome == EditOutcome::Break) line = EntryLine{};
  }
}

// ---------------------------------------------------------------- decoder

struct Decoded {
  std::vector<Key> keys;
  std::optional<Key> afterWait;  // what the expired wait gives at the end
  bool pending = false;
};

Decoded finish(editor::KeyDecoder& decoder, std::vector<Key> keys) {
  Decoded decoded{std::move(keys), std::nullopt, editor::inSequence(decoder)};
  if (decoded.pending) decoded.afterWait = editor::endEscapeWait(decoder);
  CHECK(!editor::inSequence(decoder));
  return decoded;
}

Decoded oneAtATime(std::string_view bytes) {
  editor::KeyDecoder decoder;
  std::vector<Key> keys;
  for (char byte : bytes) {
    if (auto key = editor::feedByte(decoder, static_cast<unsigned char>(byte))) keys.push_back(*key);
  }
  return finish(decoder, std::move(keys));
}

Decoded inChunks(std::string_view bytes, std::uint32_t state) {
  editor::KeyDecoder decoder;
  std::vector<Key> keys;
  while (!bytes.empty()) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = std::min<std::size_t>(bytes.size(), 1 + (state >> 16) % 16);
    for (const Key& key : editor::decodeBytes(decoder, bytes.substr(0, length))) keys.push_back(key);
    bytes.remove_prefix(length);
  }
  return finish(decoder, std::move(keys));
}

bool sameDecoding(const Decoded& a, const Decoded& b) {
  return a.keys == b.keys && a.pending == b.pending && a.afterWait == b.afterWait;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzInput = fuzzing::asText(data, size);
  std::uint8_t setting[4] = {24, 52, 23, 0};
  const std::size_t taken = std::min<std::size_t>(size, 4);
  std::copy(data, data + taken, setting);
  const std::string_view bytes = fuzzInput.substr(taken);

  const int rows = 1 + setting[0] % screenRows;
  const int row = setting[2] % rows;
  const int column = setting[1] % (screenColumns + 1);

  const Decoded decoded = oneAtATime(bytes);
  editor::KeyDecoder whole;
  CHECK(sameDecoding(decoded, finish(whole, editor::decodeBytes(whole, bytes))));
  CHECK(sameDecoding(decoded, inChunks(bytes, setting[3])));

  TerminalEntry entry(rows, row, column);
  for (const Key& key : decoded.keys) typeKey(entry, key);
  if (decoded.afterWait) typeKey(entry, *decoded.afterWait);
  entry.checkScreen(true);

  typeRedirected(bytes);
  return 0;
}
