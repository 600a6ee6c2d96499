// design_loop.h -- the design loop: the program's values and the steps of
// its two paths over them.
#pragma once
#include "design/program_values.h"
#include "runtime/arithmetic.h"

namespace design {

class DesignLoop : private ProgramValues {
 public:
  [[noreturn]] void run();

 private:
  void showIntroduction();
  void runChebyshevPath();
  void listChebyshevCells();
  // The path for every other response: the user types the prototype cells.
  void runManualEntry();

  // e^x, as runtime::exp, with e^a and e^-a kept from one cell to the next:
  // the formulas of the cells call exp, and find this one.
  runtime::Real exp(runtime::Real x) { return expMemo(x); }
  runtime::ExpMemo expMemo;
};

}  // namespace design
