// fatal_error.cpp -- the run-time error report and the end of the program.
#include "runtime/fatal_error.h"

namespace runtime {

namespace {

constexpr std::string_view moduleName = "PASSABND";

// A code segment for each source file of the program, stable across builds:
// a hash of the file's own name, without its directory.
std::uint16_t segmentOf(std::string_view path) {
  // Only the part after the last slash is hashed, so building from another directory leaves the
  // segment the same; a path without a slash is hashed whole.
  const auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  // FNV-1a: xor first, then multiply, with the product wrapping modulo 2^32. The cast to unsigned
  // char keeps a negative char from sign-extending into the upper bits.
  for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Keeps the low 12 bits and sets bit 12, so segments run from 1000 to 1FFF in hex; two file
  // names can share one.
  return static_cast<std::uint16_t>(0x1000 | (hash & 0x0FFF));
}

std::string hex4(std::uint16_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  // Fills from the right, one hex digit per four bits: 0x0042 gives 2, then 4, and the leading
  // zeros stay.
  for (int i = 3; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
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
  // Reached only by a value that is none of the enumerators, which a cast from int can produce.
  return "Overflow";
}

std::string errorReport(RuntimeError kind, ErrorLocation where) {
  std::string report(errorMessage(kind));
  report += " in line " + std::to_string(where.line) + " of module ";
  report += moduleName;
  report += " at address " + hex4(where.segment) + ":" + hex4(where.offset);
  return report;
}

// ---------------------------------------------------------------- location

ErrorLocation currentLocation() {
  const detail::Statement& current = detail::currentStatement;
  return ErrorLocation{current.line, segmentOf(current.file), static_cast<std::uint16_t>(current.sourceLine)};
}

// ---------------------------------------------------------------- endings

void raiseRuntimeError(RuntimeError kind) { throw ProgramExit{ExitReason::Error, kind, currentLocation()}; }

// Overflow only fills the field here; writeEnding reads the kind for ExitReason::Error alone.
void endProgram() { throw ProgramExit{ExitReason::None, RuntimeError::Overflow, currentLocation()}; }

void endOnBreak() { throw ProgramExit{ExitReason::Break, RuntimeError::Overflow, currentLocation()}; }

void endOnLostOutput() { throw ProgramExit{ExitReason::OutputLost, RuntimeError::Overflow, currentLocation()}; }

void writeEnding(text::ConsoleOutput& out, const ProgramExit& exit) {
  switch (exit.reason) {
    case ExitReason::None:
    case ExitReason::OutputLost:
      return;
    case ExitReason::Error:
      out.endLine();
      out.writeText(errorReport(exit.kind, exit.where));
      out.endLine();
      return;
    case ExitReason::Break:
      // No endLine first, unlike the error report, so the text continues at the cursor.
      out.writeText("*Break*");
      return;
  }
}

}  // namespace runtime
