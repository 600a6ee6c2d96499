// main.cpp -- passabanda: band-pass filters as cascades of second-order
// cells. Starts the console and runs the design loop until the program ends.
#include "console/fatal_error.h"
#include "console/terminal.h"
#include "design/design.h"

int main() {
  console::ConsoleSession session;
  try {
    design::runDesignLoop();
  } catch (const console::ProgramExit& exit) {
    return console::finishProgram(exit);
  }
}
