// commands.h -- one function per command of the booklet, each putting the
// mathematics, the pages and the pictures together for a Request; the
// core below knows no options.
//
// Everything is worked out before anything is written, so that a command
// line or a transcript that cannot be used leaves standard output empty and
// writes no file.
#pragma once
#include <string>

#include "manualetto/cli/request.h"

namespace manualetto {

// What a run writes on standard output, and its exit status (a mask that
// is not met under --verifica is 1).
struct Outcome {
  std::string text;
  int status = 0;
  std::string message = {};  // for standard error, after the text: why the status is 1
};

// A transcript that cannot be used: exit 2, without the usage hint.
struct InputError {
  std::string message;
};

// runCommand: the outcome of the request's command. Throws UsageError for
// a command line that cannot be carried out, InputError for a transcript
// that cannot be used, Refusal for a figure the command cannot use with its
// input (a clock, say), PlotError or WriteFailure for a file not written.
// Example: runCommand(parseCommandLine({"butterworth", "2"})).text begins
// with the title of the table.
Outcome runCommand(const Request& request);

}  // namespace manualetto
