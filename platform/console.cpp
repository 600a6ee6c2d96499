// console.cpp -- the program's console output and the statement mark.
#include "platform/console.h"

#include "platform/console_device.h"
#include "platform/keyboard_events.h"

namespace platform {

// Passes the dialogue's printing to one text::ConsoleOutput, built over consoleDevice() at the
// first call, so that all callers share its print column.
text::ConsoleOutput& consoleOutput() {
  static text::ConsoleOutput output(consoleDevice());
  return output;
}

void printString(std::string_view text, text::PrintSep sep) { consoleOutput().printString(text, sep); }
void printSingle(float value, text::PrintSep sep) { consoleOutput().printSingle(value, sep); }
void writeText(std::string_view text) { consoleOutput().writeText(text); }
void endLine() { consoleOutput().endLine(); }
void clearScreen() { consoleOutput().clearScreen(); }

void at(std::uint16_t line, runtime::CodePlace place) {
  runtime::enterStatement(line, place);
  // Polled after the line is recorded, so that a request taken here finds this statement already
  // current.
  pollKeyboardEvents();
}

}  // namespace platform
