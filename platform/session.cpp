// session.cpp -- the start and the end of the program.
#include "platform/session.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/keyboard_events.h"
#include "platform/terminal.h"

namespace platform {

void startConsole() {
  Terminal& t = terminal();
  t.start();
  DeviceSetup setup;
  setup.streamFd = STDOUT_FILENO;
  setup.streamIsScreen = !t.outputRedirected();
  setup.screenFd = t.outputRedirected() && !t.inputRedirected() ? t.screenFd() : -1;
  consoleDevice().attach(setup);
  std::atexit(restoreConsole);
}

void restoreConsole() {
  consoleDevice().flush();
  terminal().restore();
}

runtime::ProgramExit reportEnding(runtime::ProgramExit exit) {
  for (;;) {
    try {
      runtime::writeEnding(consoleOutput(), exit);
      return exit;
    } catch (const runtime::ProgramExit& failure) {
      exit = failure;
    }
  }
}

namespace {

// After an error report or a break, on the console: the user reads the
// message before the screen goes back to the shell.
void awaitAnyKey() {
  endLine();
  writeText("Hit any key to return to system");
  consoleDevice().flush();
  terminal().waitForAnyKey();
  endLine();
}

}  // namespace

int finishProgram(const runtime::ProgramExit& exit) {
  ignoreKeyboardEvents();
  const runtime::ProgramExit reported = reportEnding(exit);
  const Terminal& t = terminal();
  if (reported.reason != runtime::ExitReason::None && !t.inputRedirected() && !t.outputRedirected()) {
    for (;;) {
      try {
        awaitAnyKey();
        break;
      } catch (const runtime::ProgramExit& failure) {
        reportEnding(failure);  // the printer failed: its echo is off now
      }
    }
  }
  consoleDevice().flush();
  return 0;
}

}  // namespace platform
