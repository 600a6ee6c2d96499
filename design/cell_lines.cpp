// cell_lines.cpp -- the credit line.
#include "design/cell_lines.h"

#include "text/cp437.h"

namespace design {

using text::operator""_cp;

void printCreditLine() {
  printLine("Celle del 2° ordine in cascata per filtri a capacità commutate"_cp);
}

}  // namespace design
