// command_line.cpp -- parsing and checking the booklet's command line.
#include "manualetto/command_line.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace manualetto {

// ---------------------------------------------------------------- numbers

bool parseDecimal(std::string_view text, long double& value) {
  // The grammar is checked by hand before strtold sees the text, because strtold alone would also
  // take leading blanks, hexadecimal, "inf" and "nan".
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const auto digitsFrom = [&](std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos - start;
  };
  // Digits before and after the point are counted together, so "5." and ".5" pass while "." and
  // "+" are refused.
  std::size_t digits = digitsFrom(at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += digitsFrom(at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" do not.
    if (digitsFrom(at) == 0) return false;
  }
  if (at != text.size()) return false;
  // A string_view need not end in a null character, which strtold requires.
  const std::string copy(text);
  errno = 0;
  const long double parsed = std::strtold(copy.c_str(), nullptr);
  // ERANGE is also set on underflow, so only an infinite result is refused: "1e5000" fails and
  // leaves value as it was, while "1e-5000" is accepted as zero or a tiny number.
  if (errno == ERANGE && std::isinf(parsed)) return false;
  value = parsed;
  return std::isfinite(parsed);
}

// ---------------------------------------------------------------- options

namespace {

enum class Option { Ripple, Attenuation, Selectivity, Norm, Qbp, Script };

struct OptionInfo {
  Option option;
  std::string_view name;
  bool takesValue;
};

// Every Option needs a row here: findOption reads the table from name to option and optionName
// from option to name, for the messages.
constexpr OptionInfo optionTable[] = {
    {Option::Ripple, "--ripple", true},
    {Option::Attenuation, "--attenuazione", true},
    {Option::Selectivity, "--selettivita", true},
    {Option::Norm, "--norm", true},
    {Option::Qbp, "--qbp", true},
    {Option::Script, "--copione", false},
};

std::string quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

const OptionInfo* findOption(std::string_view name) {
  // The accented spelling is turned into the table's own name, so giving both spellings counts as
  // a repeated option.
  if (name == "--selettività") name = "--selettivita";
  for (const auto& info : optionTable) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

std::string_view optionName(Option option) {
  for (const auto& info : optionTable) {
    if (info.option == option) return info.name;
  }
  return "";
}

// Tells a negative number such as "-3" from an option, as both start with a dash.
bool looksLikeNumber(std::string_view text) {
  long double ignored = 0.0L;
  return parseDecimal(text, ignored);
}

// ---------------------------------------------------------------- raw line

// The arguments sorted into the command word, the positional arguments and
// the options with their texts, before any meaning is given to them.
struct RawLine {
  // The views point into the caller's argument texts, which must outlive this struct.
  std::string_view command;
  std::vector<std::string_view> positional;
  // Iteration follows the order of the Option enumerators, so with several misplaced options the
  // one reported first does not depend on the order typed.
  std::map<Option, std::string_view> options;
};

// Reads the option at args[i] and, when its value is the following argument, moves i onto that
// value so that the caller's loop steps past it.
void addOption(RawLine& line, const std::vector<std::string_view>& args, std::size_t& i) {
  const std::string_view arg = args[i];
  // Without an "=", equals is npos and the substr below takes the whole argument as the name.
  const std::size_t equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  const OptionInfo* info = findOption(name);
  if (info == nullptr) throw UsageError("opzione sconosciuta " + quoted(arg));
  if (line.options.count(info->option) != 0) {
    throw UsageError("l'opzione " + std::string(info->name) + " è ripetuta");
  }
  std::string_view value;
  if (!info->takesValue) {
    if (equals != std::string_view::npos) {
      throw UsageError("l'opzione " + std::string(info->name) + " non vuole un valore");
    }
  } else if (equals != std::string_view::npos) {
    // "--ripple=" stores an empty value here; numberOption or normOf refuses it later.
    value = arg.substr(equals + 1);
  } else if (i + 1 < args.size()) {
    // The next argument is taken whatever it looks like, so "--ripple -3" gets as far as the range
    // check in readValues instead of being reported as an unknown option.
    value = args[++i];
  } else {
    throw UsageError("all'opzione " + std::string(info->name) + " manca il valore");
  }
  line.options[info->option] = value;
}

RawLine sortArguments(const std::vector<std::string_view>& args) {
  // The command word must come first; options cannot stand before it.
  if (args.empty() || args[0].starts_with("-")) {
    throw UsageError("manca il comando: butterworth, chebisheff, bessel, ellittico o ordine");
  }
  RawLine line;
  line.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A negative number falls through to the positional arguments, where polesOf judges it as a
    // number of poles.
    if (arg.starts_with("-") && !looksLikeNumber(arg)) {
      if (!arg.starts_with("--")) throw UsageError("opzione sconosciuta " + quoted(arg));
      addOption(line, args, i);
    } else {
      line.positional.push_back(arg);
    }
  }
  return line;
}

// ---------------------------------------------------------------- meaning

struct CommandInfo {
  std::string_view name;
  Action action;
  Response response;
  std::vector<Option> required;
  std::vector<Option> allowed;  // besides the required ones
};

// The table is built on the first call and lives until the program ends, so references returned by
// findCommand stay valid.
const std::vector<CommandInfo>& commandTable() {
  static const std::vector<CommandInfo> commands = {
      {"butterworth", Action::Table, Response::Butterworth, {}, {Option::Qbp, Option::Script}},
      {"chebisheff", Action::Table, Response::Chebyshev, {Option::Ripple},
       {Option::Qbp, Option::Script}},
      {"bessel", Action::Table, Response::Bessel, {}, {Option::Norm, Option::Qbp, Option::Script}},
      {"ellittico", Action::Table, Response::Elliptic, {Option::Ripple, Option::Attenuation},
       {Option::Qbp, Option::Script}},
      {"ordine", Action::Order, Response::Butterworth,
       {Option::Ripple, Option::Attenuation, Option::Selectivity}, {}},
  };
  return commands;
}

const CommandInfo& findCommand(std::string_view name) {
  for (const auto& info : commandTable()) {
    if (info.name == name) return info;
  }
  throw UsageError("comando sconosciuto " + quoted(name) +
                   ": i comandi sono butterworth, chebisheff, bessel, ellittico e ordine");
}

bool contains(const std::vector<Option>& options, Option option) {
  for (Option o : options) {
    if (o == option) return true;
  }
  return false;
}

// Checks which options are present, not their values: first those the command does not take, then
// the required ones that are absent, then the pair --qbp and --copione.
void checkOptions(const CommandInfo& command, const RawLine& line) {
  for (const auto& [option, text] : line.options) {
    if (!contains(command.required, option) && !contains(command.allowed, option)) {
      throw UsageError("l'opzione " + std::string(optionName(option)) + " non si usa con " +
                       std::string(command.name));
    }
  }
  for (Option option : command.required) {
    if (line.options.count(option) == 0) {
      throw UsageError("manca l'opzione " + std::string(optionName(option)) + " per " +
                       std::string(command.name));
    }
  }
  const bool qbp = line.options.count(Option::Qbp) != 0;
  const bool script = line.options.count(Option::Script) != 0;
  // Neither option of the pair is accepted without the other, so a Script request always comes
  // with a QBP.
  if (script && !qbp) throw UsageError("--copione vuole anche --qbp Q, il QBP del passabanda");
  if (qbp && !script) throw UsageError("--qbp si usa solo insieme a --copione");
}

int polesOf(const CommandInfo& command, const RawLine& line) {
  if (line.positional.empty()) {
    throw UsageError("manca il numero dei poli N dopo " + std::string(command.name));
  }
  if (line.positional.size() > 1) throw UsageError("argomento in più " + quoted(line.positional[1]));
  const std::string_view text = line.positional[0];
  long double value = 0.0L;
  // The number is judged by its value, not its spelling: "4.0" and "4e0" are both 4, while "4.5"
  // is refused.
  if (!parseDecimal(text, value) || value != std::floor(value)) {
    throw UsageError("il numero dei poli " + quoted(text) + " non è un numero intero");
  }
  // The range is checked while the value is still a long double, so the cast to int below cannot
  // overflow on input such as "1e30".
  if (value < minPoles || value > maxPoles) {
    throw UsageError("il numero dei poli deve essere da " + std::to_string(minPoles) + " a " +
                     std::to_string(maxPoles) + ", non " + quoted(text));
  }
  return static_cast<int>(value);
}

// An absent option gives nullopt, and the request then keeps its default; a text that is not a
// number throws instead.
std::optional<long double> numberOption(const RawLine& line, Option option) {
  const auto found = line.options.find(option);
  if (found == line.options.end()) return std::nullopt;
  long double value = 0.0L;
  if (!parseDecimal(found->second, value)) {
    throw UsageError("il valore " + quoted(found->second) + " di " +
                     std::string(optionName(option)) + " non è un numero");
  }
  return value;
}

BesselNorm normOf(const RawLine& line) {
  const auto found = line.options.find(Option::Norm);
  // An absent --norm means the delay normalisation. This also runs for commands that do not take
  // the option, as checkOptions has already refused it there.
  if (found == line.options.end() || found->second == "ritardo") return BesselNorm::Delay;
  if (found->second == "3db" || found->second == "3dB") return BesselNorm::ThreeDb;
  if (found->second == "fase") return BesselNorm::Phase;
  throw UsageError("normalizzazione sconosciuta " + quoted(found->second) +
                   ": --norm vale ritardo, 3db o fase");
}

// ---------------------------------------------------------------- values

void readValues(const RawLine& line, Request& request) {
  // The ripple must be read before the attenuation, which is compared with request.rippleDb.
  if (const auto ripple = numberOption(line, Option::Ripple)) {
    if (*ripple <= 0.0L) throw UsageError("l'ondulazione --ripple deve essere maggiore di 0 dB");
    if (*ripple > maxDecibels) throw UsageError("l'ondulazione --ripple va al più fino a 1000 dB");
    request.rippleDb = *ripple;
  }
  if (const auto attenuation = numberOption(line, Option::Attenuation)) {
    // Equality is refused too: with --ripple 0.5, an attenuation of 0.5 fails and 0.6 passes.
    if (*attenuation <= request.rippleDb) {
      throw UsageError("l'attenuazione --attenuazione deve essere maggiore dell'ondulazione --ripple");
    }
    if (*attenuation > maxDecibels) {
      throw UsageError("l'attenuazione --attenuazione va al più fino a 1000 dB");
    }
    request.attenuationDb = *attenuation;
  }
  if (const auto selectivity = numberOption(line, Option::Selectivity)) {
    if (*selectivity <= 1.0L) throw UsageError("la selettività --selettivita deve essere maggiore di 1");
    request.selectivity = *selectivity;
  }
  if (const auto qbp = numberOption(line, Option::Qbp)) {
    if (*qbp <= 0.0L) throw UsageError("il QBP --qbp deve essere maggiore di 0");
    // The QBP must fit a normal single-precision number, roughly 1.18e-38 to 3.4e38; a smaller
    // positive value is refused even though long double can hold it.
    if (*qbp > FLT_MAX || *qbp < FLT_MIN) {
      throw UsageError("il QBP --qbp esce dal campo dei numeri di passabanda");
    }
    request.qbp = *qbp;
  }
  request.norm = normOf(line);
}

}  // namespace

// ---------------------------------------------------------------- the request

Request parseCommandLine(const std::vector<std::string_view>& args) {
  // Help is looked for before anything else is parsed, so it wins even when the rest of the line
  // is wrong. A default Request already has Action::Help.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") return Request{};
  }
  const RawLine line = sortArguments(args);
  const CommandInfo& command = findCommand(line.command);
  Request request;
  request.action = command.action;
  request.response = command.response;
  if (command.action == Action::Order) {
    if (!line.positional.empty()) throw UsageError("argomento in più " + quoted(line.positional[0]));
  } else {
    request.poles = polesOf(command, line);
  }
  // Presence is checked before values, so an option that does not belong to the command is
  // reported as such even if its value is also bad.
  checkOptions(command, line);
  readValues(line, request);
  // Only commands that allow --copione get this far with it, so Script replaces Table and never
  // Order; request.response still says which table the script is for.
  if (line.options.count(Option::Script) != 0) request.action = Action::Script;
  return request;
}

}  // namespace manualetto
