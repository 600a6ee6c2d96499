// fatal_error.h -- the run-time errors that end the program, the place
// they are reported at, and the three ways the program ends.
//
// The design code checks nothing; a failing operation calls
// raiseRuntimeError, which writes the report and unwinds to main by throwing
// ProgramExit. main catches it once, makes the key wait where it applies,
// restores the terminal and returns the exit status.
#pragma once
#include <cstdint>
#include <string_view>

namespace console {

enum class RuntimeError : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  DeviceIoError = 57,
  InputPastEndOfFile = 62,
  DeviceUnavailable = 68,
};

std::string_view errorMessage(RuntimeError kind);

// Where a fault happened: the numbered line of the statement group, and a
// segment:offset that identifies the statement itself.
struct ErrorLocation {
  std::uint16_t line = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

enum class ExitReason { None, Error, Break };

// The one exception of the program: thrown by the three endings below and
// caught once, in main.
struct ProgramExit {
  ExitReason reason = ExitReason::None;
  RuntimeError kind = RuntimeError::Overflow;
  ErrorLocation where{};
};

// A place in the program's source, taken where a statement is written.
struct CodePlace {
  const char* file;
  unsigned line;
  static constexpr CodePlace here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CodePlace{file, line};
  }
};

// The statement about to run: its numbered line and its place in the code.
// Every statement of the design code starts with at(n), which also
// takes the pending keyboard events.
void at(std::uint16_t line, CodePlace place = CodePlace::here());
ErrorLocation currentLocation();

// Writes the one-line report and ends the program. Does not return.
[[noreturn]] void raiseRuntimeError(RuntimeError kind, ErrorLocation where);
// The same at the current statement.
[[noreturn]] void raiseRuntimeError(RuntimeError kind);
// The orderly end after a declined continue question: writes nothing.
[[noreturn]] void endProgram();
// The end after a break: "*Break*" at the cursor.
[[noreturn]] void stopOnBreak();

// At the edge (main): the key wait where it applies, then the exit status.
int finishProgram(const ProgramExit& exit);

}  // namespace console
