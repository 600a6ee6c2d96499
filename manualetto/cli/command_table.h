// command_table.h -- the booklet's commands and options as one table: the
// parser reads the command line by it, and --help, the usage hint, the man
// page's check and the shell completion are made from it.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "manualetto/cli/request.h"

namespace manualetto {

enum class Option {
  Ripple, Attenuation, Selectivity, Norm, Qbp, Script,
  Design, CentreHz, Tabulate, Points, From, To, Poles, Output,
  Clock, Ratio, SeriesName, Gain, Netlist,
  Band, StopEdges, Verify, ResponseName, Requirements, Save,
  Time, Duration,
  Tolerance, F0Spread, QSpread, Trials, Seed, YieldTable, DesignRipple, Yield,
  Help, Version,
};

// What the value of an option is, for the parser's messages and for the
// completion: nothing, a number, a whole number, one word of a list, a file.
enum class ValueKind { None, Number, Count, Choice, File };

struct OptionSpec {
  Option option;
  std::string_view name;        // "--ripple"
  std::string_view alias;       // another spelling ("--selettività", "-h"), or empty
  ValueKind kind;
  std::string_view valueName;   // "R" in "--ripple R"; empty without a value
  std::span<const std::string_view> choices;  // ValueKind::Choice
  std::string_view help;        // Italian; "\n" starts another line of it
  int valueCount = 1;           // 2: a second value follows the first ("--banda F1 F2")
  bool secondOptional = false;  // the second value may be left out
};

struct CommandSpec {
  std::string_view name;        // "chebisheff"
  Action action;
  std::optional<Response> response;  // the table commands' own
  std::string_view operand;     // "N", or empty when the command takes none
  std::span<const Option> required;
  std::span<const Option> allowed;   // besides the required ones
  std::string_view synopsis;    // the usage after "manualetto "; "\n" breaks a long one
  std::string_view group;       // the heading it stands under in --help
};

// The options of every command, in the order --help lists them.
std::span<const OptionSpec> optionTable();
// The commands, in the order --help lists them.
std::span<const CommandSpec> commandTable();

// findOption: the option of a name or its alias, or nullptr.
// Example: findOption("--selettività")->option == Option::Selectivity.
const OptionSpec* findOption(std::string_view name);
// specOf: the table's entry of an option. Example: specOf(Option::Norm).name == "--norm".
const OptionSpec& specOf(Option option);
// findCommand: the command of a name, or nullptr. Example: findCommand("ordine")->action == Action::Order.
const CommandSpec* findCommand(std::string_view name);

// commandNames: the names joined as Italian prose, the last two by lastJoin.
// Example: commandNames(" e ") == "butterworth, chebisheff, bessel, ellittico,
// ordine, specifiche, risposta, nomogramma e circuito".
std::string commandNames(std::string_view lastJoin);

}  // namespace manualetto
