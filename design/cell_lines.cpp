// cell_lines.cpp -- the cell line and the credit line.
#include "design/cell_lines.h"

#include "console/host_text.h"

namespace design {

using console::PrintSep;
using console::printSingle;
using console::printString;
using console::operator""_cp;

void printCellLine(console::Single omega, console::Single q) {
  printString("Ωn="_cp, PrintSep::Semicolon);
  printSingle(omega.value(), PrintSep::Comma);
  printString("Qn="_cp, PrintSep::Semicolon);
  printSingle(q.value(), PrintSep::Newline);
}

void printCreditLine() {
  printLine("Celle del 2° ordine in cascata per filtri a capacità commutate"_cp);
}

}  // namespace design
