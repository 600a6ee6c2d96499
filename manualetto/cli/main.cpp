// main.cpp -- the entry point of manualetto, the booklet that comes with
// passabanda: prototype tables, least orders, passabanda scripts, the
// nomograms, the response and the circuit of a design.
//
// A command line or a transcript that cannot be used leaves standard output
// empty and writes no file: the message goes to standard error (with a
// usage hint for a command line), and the exit status is 2. A write that
// fails is status 1.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "manualetto/cli/command_line.h"
#include "manualetto/cli/commands.h"
#include "manualetto/cli/usage_text.h"
#include "manualetto/files/output_file.h"
#include "manualetto/numerics/refusal.h"
#include "manualetto/picture/figure.h"

namespace {

using namespace manualetto;

constexpr int usageStatus = 2;
constexpr int writeFailureStatus = 1;

bool writeStandardOutput(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int usageFailure(const std::string& message, std::string_view command) {
  std::cerr << "manualetto: " << message << '\n' << usageHint(command);
  return usageStatus;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Request request;
  try {
    request = parseCommandLine(args);
  } catch (const UsageError& error) {
    return usageFailure(error.what(), error.command);
  } catch (const RequirementsError& error) {
    std::cerr << "manualetto: " << error.what() << '\n';
    return usageStatus;
  }
  Outcome outcome;
  try {
    outcome = runCommand(request);
  } catch (const UsageError& error) {
    // A figure the command cannot use with its input (a clock, say): the
    // usage of that command.
    return usageFailure(error.what(), args.front());
  } catch (const Refusal& error) {
    return usageFailure(error.what(), args.front());
  } catch (const InputError& error) {
    std::cerr << "manualetto: " << error.message << '\n';
    return usageStatus;
  } catch (const PlotError& error) {
    std::cerr << "manualetto: " << error.what() << '\n';
    return writeFailureStatus;
  } catch (const WriteFailure& error) {
    std::cerr << "manualetto: " << error.what() << '\n';
    return writeFailureStatus;
  }
  if (!writeStandardOutput(outcome.text)) {
    std::cerr << "manualetto: scrittura sull'uscita non riuscita\n";
    return writeFailureStatus;
  }
  if (!outcome.message.empty()) std::cerr << "manualetto: " << outcome.message;
  return outcome.status;
}
