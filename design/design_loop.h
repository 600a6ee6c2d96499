// design_loop.h -- the design loop: the program's values and the steps of
// its two paths over them.
#pragma once
#include "design/program_values.h"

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
};

}  // namespace design
