// session.h -- the start and the end of the program on its console.
//
// main makes a ConsoleSession, runs the dialogue, and hands the ProgramExit
// that ends it to finishProgram, which writes what the ending shows, makes
// the key wait where it applies and gives the exit status. The terminal is
// put back however main is left: by the session's destructor, by atexit,
// and by the handlers of the signals that end the program.
#pragma once
#include "runtime/fatal_error.h"

namespace platform {

// Starts the terminal and attaches the console device to the streams.
void startConsole();
// Sends what is buffered and puts the terminal back as it was. Safe to call
// more than once.
void restoreConsole();

class ConsoleSession {
 public:
  ConsoleSession() { startConsole(); }
  ~ConsoleSession() { restoreConsole(); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
};

// reportEnding: writes what the ending shows on the console (see
// runtime::writeEnding) and returns the ending reported: a device error
// while it is written (the printer echo failing) ends the program in its
// place. Example: reportEnding of a DivisionByZero exit writes its report.
runtime::ProgramExit reportEnding(runtime::ProgramExit exit);

// finishProgram: reportEnding, then on the console, after an error or a
// break, "Hit any key to return to system" and the key; everything sent.
// Returns the exit status: 0 for every end of the dialogue. When a write to
// standard output failed (at any time, the last one included) the terminal
// is put back and the failure decides: a broken pipe ends the program by
// SIGPIPE (Terminal::endOnBrokenPipe), any other failure is told on
// standard error and gives 1.
// Example: finishProgram of the orderly end, all written, returns 0; with
// standard output on /dev/full it writes "passabanda: scrittura sullo
// standard output non riuscita: il dispositivo è pieno" and returns 1.
int finishProgram(const runtime::ProgramExit& exit);

}  // namespace platform
