// fatal_error.h -- the run-time errors that end the program, the place
// they are reported at, and the ways the program ends.
//
// The design code checks nothing; a failing operation calls
// raiseRuntimeError, which unwinds to the edge of the program by throwing
// ProgramExit. The edge catches it once and writes what the ending shows
// with writeEnding: the one-line report of an error, "*Break*" after a
// break, nothing after the orderly end or the loss of standard output.
// Nothing is written between the throw and the catch, so the report stands
// where the fault happened.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "text/print_layout.h"

namespace runtime {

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

// errorMessage: the text of an error. Example: errorMessage(DivisionByZero)
// == "Division by zero".
std::string_view errorMessage(RuntimeError kind);

// Where a fault happened: the numbered line of the statement group, and a
// segment:offset that identifies the statement itself.
struct ErrorLocation {
  std::uint16_t line = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// OutputLost: a write to standard output failed; the edge ends the program
// by the cause of that failure, not with the dialogue's status.
enum class ExitReason { None, Error, Break, OutputLost };

// The one exception of the program: thrown by the endings below and caught
// once, at the edge.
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

// The running statement, kept as cheaply as possible: the address shown in
// a report is worked out only when there is one.
namespace detail {
struct Statement {
  std::uint16_t line = 0;
  const char* file = "";
  unsigned sourceLine = 0;
};
inline Statement currentStatement;
}  // namespace detail

// enterStatement: the statement about to run, its numbered line and its
// place in the code; a fault is reported at the last statement entered.
// Example: enterStatement(12, CodePlace::here()), then a fault gives
// "... in line 12 of module PASSABND at address ...".
inline void enterStatement(std::uint16_t line, CodePlace place) {
  detail::currentStatement = detail::Statement{line, place.file, place.line};
}
ErrorLocation currentLocation();

// Ends the program with the report of `kind` at the current statement.
[[noreturn]] void raiseRuntimeError(RuntimeError kind);
// The orderly end after a declined continue question: shows nothing.
[[noreturn]] void endProgram();
// The end after a break: "*Break*" at the cursor.
[[noreturn]] void endOnBreak();
// The end after standard output failed: shows nothing (it could not be seen).
// Example: the console's send() calls it at the first failed write, and the
// edge catches ExitReason::OutputLost.
[[noreturn]] void endOnLostOutput();

// errorReport: the one-line report of an error.
// Example: errorReport(Overflow, {1, 0x1A2B, 0x0042}) ==
// "Overflow in line 1 of module PASSABND at address 1A2B:0042".
std::string errorReport(RuntimeError kind, ErrorLocation where);

// writeEnding: what the ending shows, on `out`: the report on a line of its
// own after an error, "*Break*" after a break, nothing for the orderly end
// or a lost standard output.
void writeEnding(text::ConsoleOutput& out, const ProgramExit& exit);

}  // namespace runtime
