// command_line.h -- the booklet's command line.
//
//   manualetto butterworth N
//   manualetto chebisheff N --ripple R
//   manualetto bessel N [--norm ritardo|3db|fase]
//   manualetto ellittico N --ripple R --attenuazione A
//   ... a table command followed by --qbp Q --copione: the passabanda script
//   manualetto ordine --ripple R --attenuazione A --selettivita S
//   manualetto specifiche --banda F1 F2 --ripple R --attenuazione A --arresto FS1 [FS2]
//   manualetto risposta [mask options] [-o FILE | --tabella]   (a transcript on stdin)
//   manualetto nomogramma RISPOSTA [-o FILE | --tabella]
//   manualetto circuito --f0 HZ [mask options] [--netlist FILE] [--tabella]  (a transcript on stdin)
//   ... risposta, circuito and specifiche with --requisiti FILE: the values
//   of a requirements file, under the options of the line
//   manualetto --help, manualetto --version
//
// Every command and option is an entry of command_table.h, which the
// parser, --help, the usage hints and the completion all read.
// Options take their value as the next argument or after "=" (--ripple=1);
// they may stand before or after N.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "manualetto/cli/request.h"

namespace manualetto {

// A command line that cannot be carried out; what() is the Italian message
// (UTF-8), without the program name and without a line end.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The command of the line, when it is one of the booklet's: the usage
  // hint shows its synopsis.
  std::string command;
};

// A requirements file (--requisiti) that cannot be read or used: what() is
// "FILE:LINE: reason", or why the file cannot be read; exit 2, without the
// usage hint.
class RequirementsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// parseCommandLine: the request of the arguments after the program name,
// or UsageError (RequirementsError for the file of --requisiti, which it
// reads). --help (or -h) anywhere asks for the usage text.
// Example: {"chebisheff", "4", "--ripple", "1"} gives a Chebyshev table of
// 4 poles with r = 1; {"butterworth", "21"} throws "il numero dei poli
// deve essere da 1 a 20, non «21»".
Request parseCommandLine(const std::vector<std::string_view>& args);

// parseDecimal: the value of a plain decimal number ("1", "-0.5", ".5",
// "2.5e-3"), or false for any other text (hexadecimal, "inf", "nan",
// "1,5", "1x", an empty text) and for a value beyond the long double range.
// Example: parseDecimal("2.5e-3", v) sets v = 0.0025 and returns true.
bool parseDecimal(std::string_view text, long double& value);

}  // namespace manualetto
