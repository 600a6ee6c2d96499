// console.h -- the program's console: its one output on the console
// device, the print operations of the dialogue on it, and the mark that
// every statement of the design code begins with.
#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/fatal_error.h"
#include "text/print_layout.h"

namespace platform {

// The program's one console output, on the console device.
text::ConsoleOutput& consoleOutput();

// The print operations of the dialogue, on consoleOutput().
void printString(std::string_view text, text::PrintSep sep);
void printSingle(float value, text::PrintSep sep);
void writeText(std::string_view text);
void endLine();
void clearScreen();

// at: the statement about to run, its numbered line (the one a fault in it
// is reported in); the keyboard requests are taken here.
// Example: at(12), re = -omega / (2 * q);
void at(std::uint16_t line, runtime::CodePlace place = runtime::CodePlace::here());

}  // namespace platform
