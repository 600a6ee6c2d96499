// manual_entry.cpp -- the manual path: the user types the prototype cells
// of any response (or its zeros), each converted as soon as it is typed.
// Every statement is in numbered line 11.
#include <array>
#include <string_view>

#include "design/cell_lines.h"
#include "design/design.h"
#include "design/design_loop.h"
#include "platform/console.h"
#include "platform/prompted_input.h"
#include "runtime/arithmetic.h"
#include "runtime/fatal_error.h"
#include "text/cp437.h"
#include "text/dialogue_text.h"

namespace design {

using namespace runtime;
using platform::at;
using platform::inputSingle;
using platform::inputString;
using text::operator""_cp;
using text::cp437Of;
namespace dialogue = text::dialogue;

namespace {

constexpr std::array instructions = {
    "Inserisci i dati per Butterworth, Bessel, Ellittico o altro"_cp,
    "e anche per Chebysheff, se se ne desidera il controllo manuale."_cp,
    "Si possono inserire zeri (anch'essi vanno normalizzati)"_cp,
    "allo stesso modo dei poli. Per zeri immaginari porre il relativo"_cp,
    "Qn=10^6. Per inserire gli zeri far girare questa sezione del"_cp,
    "programma una volta per i poli e un'altra per gli zeri."_cp,
};

}  // namespace

// Taken when the path answer in run() is not "s". It asks its own continue question, because run()
// then goes straight to the next design and skips the one at its end.
void DesignLoop::runManualEntry() {
  for (std::string_view line : instructions) at(11), printLine(line);
  at(11), printCreditLine();
  at(11), poles = inputSingle(cp437Of<dialogue::manualPolesQuestion>());
  at(11), qbp = inputSingle(cp437Of<dialogue::manualQbpQuestion>());
  at(11), printBlankLine();
  // An odd count is raised to the next even one, so that the real pole gets a cell of its own: 5
  // poles become 6 and give 3 cells, 4 give 2.
  if (at(11), roundToInt32(poles) % 2 != 0) at(11), poles = poles + 1;
  at(11), manualCells = poles / 2;
  // With a count of 0 or below the loop asks for no cell.
  for (at(11), limit = manualCells, j = 1; j <= limit; at(11), j = j + 1) {
    at(11), printBlankLine();
    at(11), cellOmega = inputSingle("Inserisci la pulsazione del passabasso prototipo Ωn="_cp);
    at(11), cellQ = inputSingle("Immetti Qn corrispondente a Ωn, Qn="_cp);
    at(11), printBlankLine();
    at(11), printLine("Dati del passabasso prototipo");
    at(11), printCellLine(cellOmega, cellQ);
    // Converted inside the loop because the next cell overwrites cellOmega and cellQ; nothing goes
    // into the prototype tables, so protoTableLast does not bound this path.
    at(11), convertToBandpass(*this, qbp, cellOmega, cellQ);
  }
  at(11), answer = inputString(cp437Of<dialogue::continueQuestion>());
  // On "s" the method returns and run() starts again from the introduction.
  if (at(11), answer != "s") at(12), endProgram();
}

}  // namespace design
