// entry_reader.cpp -- reading one entry: the keys come from a redirected
// stream, one byte a key, or from the terminal through the key decoder; the
// entry editor applies them and the entry display echoes the change.
//
// Bytes written to the screen here, besides those of the entry display and
// the function-key line:
//   BEL (0x07)   the beep of a refused key
//   CR LF        after Enter when the stream is a file (the screen shows the
//                typing only, and the next entry starts on a new row), and
//                before the prompt row is shown again after a stop
//   ESC [ 6 n    asks the terminal where its cursor is, where the entry
//                starts (the answer is ESC [ row ; column R)
#include "platform/entry_reader.h"

#include <array>

#include "editor/entry_display.h"
#include "editor/entry_editor.h"
#include "editor/key_decoder.h"
#include "editor/key_line.h"
#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/keyboard_events.h"
#include "platform/printer_echo.h"
#include "platform/terminal.h"
#include "runtime/fatal_error.h"
#include "text/cp437.h"

namespace platform {

using namespace editor;
using runtime::RuntimeError;

namespace {

constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr int escapeWaitMs = 40;  // a lone Esc is one with nothing after it
constexpr std::string_view beep = "\a";

// ---------------------------------------------------------------- the stream

// Standard input, read in blocks.
class InputBytes {
 public:
  explicit InputBytes(InputSource from) : source(from) {}

  // The next byte, or -1 at the end of the input.
  int next() {
    while (position == filled) {
      if (atEnd) return -1;
      consoleDevice().send();
      const long got = source(block.data(), block.size());
      pollKeyboardEvents();
      if (got < 0) continue;
      if (got == 0) {
        atEnd = true;
        return -1;
      }
      position = 0;
      filled = static_cast<std::size_t>(got);
    }
    return static_cast<unsigned char>(block[position++]);
  }

 private:
  InputSource source;
  std::array<char, 1 << 16> block{};
  std::size_t position = 0;
  std::size_t filled = 0;
  bool atEnd = false;
};

long readStandardInput(char* buffer, std::size_t size) { return terminal().readInput(buffer, size); }

// The redirected input: its bytes, and whether the last one read was a
// carriage return (a line feed right after it belongs to the same line end).
struct RedirectedInput {
  InputBytes bytes{readStandardInput};
  bool lastWasCarriageReturn = false;
};
RedirectedInput input;

// ---------------------------------------------------------------- the screen

std::string_view shapeFor(bool insertMode) {
  switch (terminal().cursorShapeStyle()) {
    case CursorShapeStyle::Decscusr: return cursorShapeSequence(insertMode);
    case CursorShapeStyle::LinuxConsole: return linuxCursorShapeSequence(insertMode);
    case CursorShapeStyle::None: break;
  }
  return {};
}

// The entry's own characters as the screen shows them.
std::string glyphs(std::string_view text) {
  std::string out;
  for (char c : text) text::appendGlyphUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// Ctrl+T: the function-key line appears or goes, and the entry stays inside
// the text area.
void toggleKeyLine(EntryView* view, const EntryLine& line) {
  Terminal& t = terminal();
  const ScreenSize size = t.screenSize();
  std::string out;
  t.setKeyLineShown(!t.keyLineShown());
  const int rows = textAreaRows(size.rows, t.keyLineShown());
  if (t.keyLineShown()) {
    t.noteScrollRegionUsed();
    if (view != nullptr) out += resizeEntryArea(*view, rows, line);
    out += keyLineDrawing(size.rows, size.columns);
  } else {
    out += keyLineRemoval(size.rows);
    if (view != nullptr) out += resizeEntryArea(*view, rows, line);
  }
  if (view != nullptr) out += placeEntryCursor(*view, line);
  consoleDevice().writeScreen(out);
}

// The cursor's place on the screen (0-based), asked of the terminal after
// what is still buffered, so that the answer names the place the prompt
// left the cursor at; false when the terminal does not answer.
bool askCursorPosition(int& row, int& column) {
  if (!terminal().canAskCursor()) return false;
  consoleDevice().writeScreen("\x1b[6n");
  consoleDevice().send();
  return terminal().readCursorAnswer(row, column);
}

// ---------------------------------------------------------------- endings

// What the stream holds of a finished entry: the text after the prompt, when
// the stream is not the screen the typing was seen on.
void echoIntoStream(const EntryLine& line) {
  if (terminal().outputRedirected()) writeText(line.text);
}

[[noreturn]] void breakEntry(const EntryLine& line) {
  echoIntoStream(line);
  stopOnBreak();
}

// ---------------------------------------------------------------- redirected

// One entry from a redirected input: each byte is the key with that code.
// A carriage return ends the entry and a line feed right after it is
// ignored; a line feed alone ends it too, so that Unix text files work.
std::string readRedirectedEntry() {
  EntryLine line;
  for (;;) {
    const int byte = input.bytes.next();
    if (byte < 0) runtime::raiseRuntimeError(RuntimeError::InputPastEndOfFile);
    const bool followsCarriageReturn = input.lastWasCarriageReturn;
    input.lastWasCarriageReturn = byte == carriageReturn;
    if (byte == lineFeed) {
      if (followsCarriageReturn) continue;
      break;
    }
    const EditReport report = applyKey(line, redirectedKey(static_cast<unsigned char>(byte)));
    if (report.outcome == EditOutcome::Enter) break;
    if (report.outcome == EditOutcome::Break) {
      if (!terminal().outputRedirected()) consoleDevice().writeScreen(glyphs(line.text));
      breakEntry(line);
    }
    if (report.outcome == EditOutcome::Beep) consoleDevice().writeScreen(beep);
    if (report.outcome == EditOutcome::ToggleKeyLine && consoleDevice().hasScreen()) {
      toggleKeyLine(nullptr, line);
    }
  }
  // The screen shows what was read as if it had been typed.
  if (terminal().outputRedirected()) {
    echoIntoStream(line);
  } else {
    consoleDevice().writeScreen(glyphs(line.text));
  }
  return line.text;
}

// ---------------------------------------------------------------- terminal

// The terminal hands every key to the editor while the entry lasts.
struct EntryKeys {
  EntryKeys() {
    terminal().beginEntryKeys();
    setEntryReadsKeyboard(true);
  }
  ~EntryKeys() {
    setEntryReadsKeyboard(false);
    terminal().endEntryKeys();
  }
  EntryKeys(const EntryKeys&) = delete;
  EntryKeys& operator=(const EntryKeys&) = delete;
};

class TerminalEntry {
 public:
  std::string read() {
    // A job in the background stops here until it is brought back; one
    // that cannot be stopped has lost its keyboard.
    if (!terminal().awaitForeground()) runtime::raiseRuntimeError(RuntimeError::InputPastEndOfFile);
    EntryKeys keys;
    if (terminal().takeResumed()) showRowAgain();
    openView();
    std::string bytes;
    terminal().takeTypeAhead(bytes);
    for (;;) {
      if (bytes.empty()) {
        consoleDevice().send();
        const long got = terminal().readKeys(bytes, inSequence(decoder) ? escapeWaitMs : -1);
        if (got == 0 && inSequence(decoder)) {
          if (auto key = endEscapeWait(decoder); key && handle(*key)) return finish(bytes, 0);
          continue;
        }
        // A terminal that went away ends the input like a stream would.
        if (got == keyboardGone) runtime::raiseRuntimeError(RuntimeError::InputPastEndOfFile);
        if (got <= 0) {
          takeEvents();
          continue;
        }
      }
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto key = feedByte(decoder, static_cast<unsigned char>(bytes[i]));
        if (key && handle(*key)) return finish(bytes, i + 1);
      }
      bytes.clear();
      takeEvents();
    }
  }

 private:
  void openView() {
    Terminal& t = terminal();
    const ScreenSize size = t.screenSize();
    const int rows = textAreaRows(size.rows, t.keyLineShown());
    int row = rows - 1;
    int column = static_cast<int>(consoleOutput().outputColumn % static_cast<std::size_t>(size.columns));
    if (askCursorPosition(row, column)) {
      // A prompt that filled its row leaves the cursor in the wrap state.
      const std::size_t printed = consoleOutput().outputColumn;
      if (printed > 0 && printed % static_cast<std::size_t>(size.columns) == 0 && column == size.columns - 1) {
        column = size.columns;
      }
    }
    view = openEntryView(rows, size.columns, row, column);
    std::string out(shapeFor(false));
    if (!out.empty()) t.noteCursorShapeUsed();
    consoleDevice().writeScreen(out);
  }

  // True when the key ends the entry.
  bool handle(const Key& key) {
    // Alt+P switches the printer echo here too; the editor still refuses
    // it with a beep, as it does every Alt key.
    if (key == altKey('p') || key == altKey('P')) recordPrinterToggle();
    const EntryLine before = line;
    const EditReport report = applyKey(line, key);
    std::string out = renderEntry(view, before, line, report);
    if (before.insertMode != line.insertMode) out += shapeFor(line.insertMode);
    switch (report.outcome) {
      case EditOutcome::Beep:
        out += beep;
        break;
      case EditOutcome::Enter:
        consoleDevice().writeScreen(out);
        return true;
      case EditOutcome::Break:
        consoleDevice().writeScreen(out);
        breakEntry(line);
      case EditOutcome::ToggleKeyLine:
        consoleDevice().writeScreen(out);
        toggleKeyLine(&view, line);
        return false;
      case EditOutcome::Nothing:
      case EditOutcome::Changed:
        break;
    }
    consoleDevice().writeScreen(out);
    return false;
  }

  // The keyboard requests, and a screen that changed under the entry.
  void takeEvents() {
    if (breakRecorded()) {
      // "*Break*" follows the characters typed so far.
      line.cursor = line.text.size();
      consoleDevice().writeScreen(placeEntryCursor(view, line));
      echoIntoStream(line);
    }
    pollKeyboardEvents();
    if (terminal().takeResumed()) {
      resume();
    } else if (terminal().takeWindowChange()) {
      redraw(true);
    }
  }

  // The shell has written on the screen while the program was stopped: the
  // prompt's row is shown again on a new row.
  void showRowAgain() {
    std::string out = "\r\n";
    out += text::toUtf8(consoleDevice().currentRow());
    consoleDevice().writeScreen(out);
  }

  // Continued after a stop: the prompt's row and the entry on a new row.
  void resume() {
    showRowAgain();
    openView();
    consoleDevice().writeScreen(redrawEntry(view, line) + std::string(shapeFor(line.insertMode)));
  }

  void redraw(bool resized) {
    Terminal& t = terminal();
    const ScreenSize size = t.screenSize();
    const int rows = textAreaRows(size.rows, t.keyLineShown());
    std::string out;
    if (t.keyLineShown()) out += keyLineDrawing(size.rows, size.columns);
    if (resized) {
      // The entry goes on from where the terminal now shows its cursor.
      int row = 0, column = 0;
      if (askCursorPosition(row, column)) {
        const long linear = static_cast<long>(row) * size.columns + column - static_cast<long>(line.cursor);
        const long start = linear < 0 ? 0 : linear;
        view = openEntryView(rows, size.columns, static_cast<int>(start / size.columns),
                             static_cast<int>(start % size.columns));
      } else {
        view.rows = rows;
        view.columns = size.columns;
      }
    }
    out += shapeFor(line.insertMode);
    out += redrawEntry(view, line);
    consoleDevice().writeScreen(out);
  }

  std::string finish(const std::string& bytes, std::size_t used) {
    if (used < bytes.size()) terminal().keepTypeAhead(std::string_view(bytes).substr(used));
    if (terminal().outputRedirected()) {
      echoIntoStream(line);
      consoleDevice().writeScreen("\r\n");
    } else {
      echoToPrinter(line.text);  // the screen's copy of the typing
    }
    return line.text;
  }

  EntryLine line;
  KeyDecoder decoder;
  EntryView view;
};

}  // namespace

void setInputSource(InputSource source) {
  input = RedirectedInput{InputBytes(source), false};
}

std::string readEntryLine() {
  if (!terminal().keyboardIsInput()) return readRedirectedEntry();
  TerminalEntry entry;
  return entry.read();
}

}  // namespace platform
