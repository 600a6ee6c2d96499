// fatal_error.cpp -- the run-time error report and the end of the program.
#include "console/fatal_error.h"

#include <string>

#include "console/console_device.h"
#include "console/keyboard_events.h"
#include "console/print_layout.h"
#include "console/terminal.h"

namespace console {

namespace {

constexpr std::string_view moduleName = "PASSABND";

// The running statement, kept as cheaply as possible: the address shown in a
// report is worked out only when there is one.
std::uint16_t currentLine = 0;
const char* currentFile = "";
unsigned currentSourceLine = 0;

// A code segment for each source file of the program, stable across builds:
// a hash of the file's own name, without its directory.
std::uint16_t segmentOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(0x1000 | (hash & 0x0FFF));
}

std::string hex4(std::uint16_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[i] = digits[value & 0xF];
  return text;
}

}  // namespace

// ---------------------------------------------------------------- messages

std::string_view errorMessage(RuntimeError kind) {
  switch (kind) {
    case RuntimeError::IllegalFunctionCall: return "Illegal function call";
    case RuntimeError::Overflow: return "Overflow";
    case RuntimeError::SubscriptOutOfRange: return "Subscript out of range";
    case RuntimeError::DivisionByZero: return "Division by zero";
    case RuntimeError::DeviceTimeout: return "Device timeout";
    case RuntimeError::DeviceFault: return "Device fault";
    case RuntimeError::OutOfPaper: return "Out of paper";
    case RuntimeError::DeviceIoError: return "Device I/O error";
    case RuntimeError::InputPastEndOfFile: return "Input past end of file";
    case RuntimeError::DeviceUnavailable: return "Device unavailable";
  }
  return "Overflow";
}

// ---------------------------------------------------------------- location

void at(std::uint16_t line, CodePlace place) {
  currentLine = line;
  currentFile = place.file;
  currentSourceLine = place.line;
  pollKeyboardEvents();
}

ErrorLocation currentLocation() {
  return ErrorLocation{currentLine, segmentOf(currentFile),
                       static_cast<std::uint16_t>(currentSourceLine)};
}

// ---------------------------------------------------------------- endings

void raiseRuntimeError(RuntimeError kind, ErrorLocation where) {
  ConsoleOutput& out = consoleOutput();
  out.endLine();
  out.writeText(errorMessage(kind));
  out.writeText(" in line " + std::to_string(where.line) + " of module ");
  out.writeText(moduleName);
  out.writeText(" at address " + hex4(where.segment) + ":" + hex4(where.offset));
  out.endLine();
  throw ProgramExit{ExitReason::Error, kind, where};
}

void raiseRuntimeError(RuntimeError kind) { raiseRuntimeError(kind, currentLocation()); }

void endProgram() { throw ProgramExit{ExitReason::None, RuntimeError::Overflow, currentLocation()}; }

void stopOnBreak() {
  ignoreKeyboardEvents();
  consoleOutput().writeText("*Break*");
  throw ProgramExit{ExitReason::Break, RuntimeError::Overflow, currentLocation()};
}

// After an error report or a break, on the console: the user reads the
// message before the screen goes back to the shell.
void awaitAnyKey() {
  endLine();
  writeText("Hit any key to return to system");
  waitForAnyKey();
  endLine();
}

int finishProgram(const ProgramExit& exit) {
  ignoreKeyboardEvents();
  if (exit.reason != ExitReason::None && !inputRedirected() && !outputRedirected()) awaitAnyKey();
  consoleDevice().flush();
  return 0;
}

}  // namespace console
