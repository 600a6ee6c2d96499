// cell_lines.h -- the lines that the design paths print.
#pragma once
#include <string_view>

#include "console/arithmetic.h"
#include "console/print_layout.h"

namespace design {

inline void printLine(std::string_view text) {
  console::printString(text, console::PrintSep::Newline);
}

inline void printBlankLine() { printLine(""); }

// "Ωn=" number, the next print zone, "Qn=" number.
void printCellLine(console::Single omega, console::Single q);

// The credit line before and after a listing.
void printCreditLine();

}  // namespace design
