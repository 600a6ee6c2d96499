// main.cpp -- passabanda: band-pass filters as cascades of second-order
// cells. Starts the console and runs the design loop until the program ends.
#include "design/design.h"
#include "platform/session.h"
#include "runtime/fatal_error.h"

int main() {
  platform::ConsoleSession session;
  try {
    design::runDesignLoop();
  } catch (const runtime::ProgramExit& exit) {
    return platform::finishProgram(exit);
  }
}
