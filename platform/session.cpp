// session.cpp -- the start and the end of the program.
#include "platform/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

std::string failureText(int error) {
  switch (error) {
    case EPIPE: return "la pipe non ha più lettori";
    case EBADF: return "lo standard output è chiuso o non è aperto in scrittura";
    case ENOSPC: return "il dispositivo è pieno";
    case EIO: return "errore di ingresso/uscita";
    default: return std::strerror(error);
  }
}

// The end after a failed write to standard output, the terminal put back.
int lostOutputStatus(int error) {
  restoreConsole();
  if (error == EPIPE) terminal().endOnBrokenPipe();
  const std::string message = "passabanda: scrittura sullo standard output non riuscita: " + failureText(error) + "\n";
  std::fputs(message.c_str(), stderr);
  return 1;
}

}  // namespace

int finishProgram(const runtime::ProgramExit& exit) {
  ignoreKeyboardEvents();
  const runtime::ProgramExit reported = reportEnding(exit);
  const Terminal& t = terminal();
  const bool shown = reported.reason == runtime::ExitReason::Error || reported.reason == runtime::ExitReason::Break;
  if (shown && consoleDevice().streamError() == 0 && !t.inputRedirected() && !t.outputRedirected()) {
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
  if (const int error = consoleDevice().streamError(); error != 0) return lostOutputStatus(error);
  return 0;
}

}  // namespace platform
