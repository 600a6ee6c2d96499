// design_loop.cpp -- the design loop and the Chebyshev prototype.
//
// Every statement starts with at(N): N is the numbered line that a fault in
// it is reported in, and the keyboard requests are taken there.
//
//   line 1   the introduction, the questions, the prototype of cell k and a
//            second-order cell's lines
//   line 15  the first-order cell's lines
//   line 10  the advance of k, the closing credit line, the continue question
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

// ---------------------------------------------------------------- texts

namespace {

constexpr std::array credits = {
    "Calcolo di filtri passabanda a capacità commutate, realizzati come"_cp,
    "cascata di celle del 2° ordine: celle del prototipo passabasso e loro"_cp,
    "conversione con la trasformazione passabasso-passabanda s -> QBP(s+1/s)."_cp,
};

constexpr std::array instructions = {
    "Per ottenere il passabanda alla Chebisheff occorre prima determinare,"_cp,
    "tramite i nomogrammi del manualetto accluso, o con altri metodi, il"_cp,
    "numero n dei poli del passabasso prototipo (uguale a metà dell'ordine"_cp,
    "del passabanda ). Quindi si stabilisce l'entità, che si intende accet"_cp,
    "tare, di ondulazione picco-picco, r in dB, in banda passante e si fissa"_cp,
    "il QBP del filtro passabanda finale. Il programma, con tali dati in"_cp,
    "ingresso, fornisce in risposta i parametri delle celle passabasso nor"_cp,
    "malizzate del 2° ordine e l'eventuale del 1° e infine quelli dei passa"_cp,
    "banda normalizzati corrispondenti del 2° ordine: in numero doppio da"_cp,
    "quelle del 2° ma una sola da quella del 1°:le frequenze centrali effet"_cp,
    "tive delle celle passabanda si ottengono moltiplicando le normalizzate"_cp,
    "per quella centrale del passabanda finale. Se invece si vogliono"_cp,
    "passabanda alla Bessel o Butterworth o ellittici o altro, si salta la"_cp,
    "procedura Chebisheff, fornendo sempre il QBP del passabanda finale e le"_cp,
    "pulsazioni normalizzate Ωn con relativi Qn dei rispettivi passabasso"_cp,
    "prototipi desumendoli, per alcuni tipi, dalle tabelle del manualetto"_cp,
    "citato. Con questi dati il programma fornisce i parametri dei"_cp,
    "corrispondenti passabanda del 2°ordine."_cp,
};

constexpr std::string_view secondOrderHeader =
    "Parametri di una cella del 2°ordine del passabasso prototipo "_cp;
constexpr std::string_view firstOrderHeader =
    "Parametri della cella di 1°ordine (RC) del passabasso prototipo: "_cp;

// ---------------------------------------------------------------- the listing

}  // namespace

// Cells 1 to cellCount of the Chebyshev prototype, each followed by its
// band-pass cells when QBP > 0.
void DesignLoop::listChebyshevCells() {
  for (at(1), limit = cellCount, k = 1; k <= limit; at(10), k = k + 1) {
    if (at(1), roundToInt32(k) % 4 == 0) {
      inputString(cp437Of<dialogue::waitQuestion>());
    }
    at(1), sigma = ((exp(a) - exp(-a)) / 2) * sin(((2 * k) - 1) * pi / (2 * n));
    at(1), omega = ((exp(a) + exp(-a)) / 2) * cos(((2 * k) - 1) * pi / (2 * n));
    at(1), cellOmega = sqrt(power(sigma, 2) + power(omega, 2));
    at(1), cellQ = cellOmega / (2 * sigma);
    at(1), protoOmega[tableIndex(k)] = cellOmega;
    at(1), protoQ[tableIndex(k)] = cellQ;
    if (at(1), roundToInt32(n) % 2 != 0 && k == cellCount) {
      at(15), printBlankLine();
      at(15), printLine(firstOrderHeader);
      at(15), printCellLine(protoOmega[tableIndex(k)], protoQ[tableIndex(k)]);
      if (at(15), qbp > 0) convertToBandpass(*this, qbp, protoOmega[tableIndex(k)], protoQ[tableIndex(k)]);
    } else {
      at(1), printBlankLine();
      at(1), printLine(secondOrderHeader);
      at(1), printCellLine(protoOmega[tableIndex(k)], protoQ[tableIndex(k)]);
      if (at(1), qbp > 0) convertToBandpass(*this, qbp, protoOmega[tableIndex(k)], protoQ[tableIndex(k)]);
    }
  }
}

// n, r and QBP in; the cells out.
void DesignLoop::runChebyshevPath() {
  at(1), n = inputSingle(cp437Of<dialogue::polesQuestion>());
  at(1), r = inputSingle(cp437Of<dialogue::rippleQuestion>());
  at(1), qbp = inputSingle(cp437Of<dialogue::qbpQuestion>());
  at(1), epsilon = sqrt(exp(r / 4.3429448) - 1.0);  // ε = √(10^(r/10) − 1)
  at(1), invEpsilon = 1 / epsilon;
  at(1), a = log(sqrt(power(invEpsilon, 2) + 1) + invEpsilon);  // arsinh(1/ε)
  at(1), a = a / n;
  at(1), cellCount = (roundToInt32(n) % 2) + floor(n / 2);
  at(1), printCreditLine();
  listChebyshevCells();
  at(10), printCreditLine();
}

void DesignLoop::showIntroduction() {
  at(1), platform::clearScreen();
  for (std::string_view line : credits) at(1), printLine(line);
  at(1), printBlankLine();
  for (std::string_view line : instructions) at(1), printLine(line);
  at(1), printBlankLine();
}

// ---------------------------------------------------------------- the loop

void DesignLoop::run() {
  for (;;) {
    showIntroduction();
    at(1), pi = 3.1415927f;  // the single just above π
    at(1), answer = inputString(cp437Of<dialogue::pathQuestion>());
    if (at(1), answer != "s") {
      runManualEntry();
      continue;
    }
    runChebyshevPath();
    at(10), answer = inputString(cp437Of<dialogue::continueQuestion>());
    if (at(10), answer != "s") at(12), endProgram();
  }
}

void runDesignLoop() {
  DesignLoop loop;
  loop.run();
}

}  // namespace design
