// cell_lines.h -- the lines that the design paths print.
#pragma once
#include <string_view>

#include "platform/console.h"
#include "runtime/arithmetic.h"
#include "text/print_layout.h"

namespace design {

inline void printLine(std::string_view line) { platform::printString(line, text::PrintSep::Newline); }

inline void printBlankLine() { printLine(""); }

// "Ωn=" number, the next print zone, "Qn=" number.
inline void printCellLine(runtime::Single omega, runtime::Single q) {
  text::printCellLine(platform::consoleOutput(), omega.value(), q.value());
}

// The credit line before and after a listing.
void printCreditLine();

}  // namespace design
