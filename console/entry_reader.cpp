// entry_reader.cpp -- the keys of an entry, from a redirected stream or a
// terminal, through the entry editor.
#include "console/entry_reader.h"

#include <array>

#include "console/console_device.h"
#include "console/fatal_error.h"
#include "console/keyboard_events.h"
#include "console/print_layout.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr std::size_t maxEntryLength = 255;
constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;

// Standard input, read in blocks.
class InputBytes {
 public:
  // The next byte, or -1 at the end of the input.
  int next() {
    // Both counters start at 0, so the first call reads too. The flush shows pending output before
    // the read can wait; a negative result is retried after keyboard events are taken.
    while (position == filled) {
      if (atEnd) return -1;
      consoleDevice().flush();
      const long got = readInput(block.data(), block.size());
      pollKeyboardEvents();
      if (got < 0) continue;
      if (got == 0) {
        atEnd = true;
        return -1;
      }
      position = 0;
      filled = static_cast<std::size_t>(got);
    }
    // Without the cast, byte 255 could come back as -1 and pass for the end of input.
    return static_cast<unsigned char>(block[position++]);
  }

 private:
  std::array<char, 1 << 16> block{};
  std::size_t position = 0;
  std::size_t filled = 0;
  bool atEnd = false;
};

InputBytes input;
// Kept between calls: CR ends an entry, and the next call must skip the LF after it. Thus 4 CR LF
// 5 CR gives "4", then "5", with no empty entry between.
bool lastWasCarriageReturn = false;

}  // namespace

std::string readEntryLine() {
  std::string text;
  for (;;) {
    const int byte = input.next();
    if (byte < 0) raiseRuntimeError(RuntimeError::InputPastEndOfFile);
    const bool followsCarriageReturn = lastWasCarriageReturn;
    lastWasCarriageReturn = byte == carriageReturn;
    if (byte == carriageReturn) break;
    if (byte == lineFeed) {
      if (followsCarriageReturn) continue;
      break;
    }
    if (byte == 3) {
      // Written first because stopOnBreak throws, and its message should follow the typed text.
      writeText(text);
      stopOnBreak();
    }
    if (byte == 8) {
      if (!text.empty()) text.pop_back();
      continue;
    }
    const unsigned char code = byte == 0 ? 254 : static_cast<unsigned char>(byte);
    // Bytes past the limit are dropped, but reading continues to the line end.
    if (text.size() < maxEntryLength) text.push_back(static_cast<char>(code));
  }
  if (inputRedirected() || outputRedirected()) writeText(text);
  return text;
}

}  // namespace console
