// command_line.cpp -- parsing and checking the booklet's command line.
#include "manualetto/cli/command_line.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>

#include "manualetto/cli/command_table.h"
#include "manualetto/dialogue/typed_number.h"
#include "manualetto/files/output_file.h"
#include "manualetto/pages/page_text.h"
#include "manualetto/picture/figure.h"
#include "manualetto/circuit/preferred_values.h"

namespace manualetto {

// ---------------------------------------------------------------- numbers

bool parseDecimal(std::string_view text, long double& value) {
  // The text is checked by hand against sign, digits, point and exponent before strtold sees it,
  // because strtold alone would also take \"inf\", \"nan\", hexadecimal and leading spaces.
  // \"5.\", \".5\" and \"-1e3\" pass; \".\", \"1e\" and \"3 \" do not.
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const auto digitsFrom = [&](std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    return pos - start;
  };
  // The digits on both sides of the point are counted together, so either side may be empty but
  // not both.
  std::size_t digits = digitsFrom(at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += digitsFrom(at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digitsFrom(at) == 0) return false;
  }
  if (at != text.size()) return false;
  // strtold needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  errno = 0;
  const long double parsed = std::strtold(copy.c_str(), nullptr);
  // ERANGE also reports results that are too small, so only an infinite one is refused, and then
  // value is left as it was.
  if (errno == ERANGE && std::isinf(parsed)) return false;
  value = parsed;
  return std::isfinite(parsed);
}

// ---------------------------------------------------------------- raw line

namespace {

std::string quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

std::string nameOf(Option option) { return std::string(specOf(option).name); }

// Tells a negative number such as \"-3\" from an option, since both begin with a dash.
bool looksLikeNumber(std::string_view text) {
  long double ignored = 0.0L;
  return parseDecimal(text, ignored);
}

// The arguments sorted into the command word, the operands and the options
// with their texts, before any meaning is given to them.
struct RawLine {
  // The views point into the caller's arguments, which must outlive this line; what goes into the
  // Request is copied.
  std::string_view command;
  std::vector<std::string_view> operands;
  std::map<Option, std::string_view> options;
  std::map<Option, std::string_view> secondValues;  // "--banda F1 F2": F2
  // The values of --requisiti for the command's options that the line
  // does not give.
  std::map<Option, RequirementsValue> fromFile;
};

// addOption: the option at args[i] and its values, i moved past them.
void addOption(RawLine& line, const std::vector<std::string_view>& args, std::size_t& i) {
  const std::string_view arg = args[i];
  // \"--ripple=.5\" is split at the first equals sign. Without one, find gives npos and substr
  // takes the whole argument as the name.
  const std::size_t equals = arg.find('=');
  const OptionSpec* entry = findOption(arg.substr(0, equals));
  if (entry == nullptr) throw UsageError("opzione sconosciuta " + quoted(arg));
  // Repetition is judged by the option found, not by its spelling on the line, and the message
  // gives the name from the option table.
  if (line.options.count(entry->option) != 0) throw UsageError("l'opzione " + std::string(entry->name) + " è ripetuta");
  std::string_view value;
  if (entry->kind == ValueKind::None) {
    if (equals != std::string_view::npos) {
      throw UsageError("l'opzione " + std::string(entry->name) + " non vuole un valore");
    }
  } else if (equals != std::string_view::npos) {
    value = arg.substr(equals + 1);
  } else if (i + 1 < args.size()) {
    // The next argument is taken whatever it looks like, so that \"--ripple -1\" reaches the check
    // of the ripple's range with its value instead of failing as an unknown option.
    value = args[++i];
  } else {
    throw UsageError("all'opzione " + std::string(entry->name) + " manca il valore");
  }
  // An option without a value is stored with an empty text: being in the map is what marks it as
  // given.
  line.options[entry->option] = value;
  if (entry->valueCount < 2) return;
  // 2. The second value: the next argument, which an optional one must look
  // like (a number), so that an operand or an option after it stays one.
  const bool next = i + 1 < args.size() && (!args[i + 1].starts_with("-") || looksLikeNumber(args[i + 1]));
  // With an optional second value, \"700 1400\" takes both numbers, while \"1400 --tabella\" takes
  // one and leaves the option for the next turn of the loop. A required second value takes any
  // next argument that is not an option, and its text is checked later.
  if (next && (!entry->secondOptional || looksLikeNumber(args[i + 1]))) {
    line.secondValues[entry->option] = args[++i];
  } else if (!entry->secondOptional) {
    throw UsageError("all'opzione " + std::string(entry->name) + " manca il secondo valore");
  }
}

RawLine sortArguments(const std::vector<std::string_view>& args) {
  // The command must come first, so a line that opens with an option has none.
  if (args.empty() || args[0].starts_with("-")) {
    throw UsageError("manca il comando: " + commandNames(" o "));
  }
  RawLine line;
  line.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A negative number is kept as an operand, so that \"-3\" as the number of poles is refused
    // for its range and not as an unknown option.
    if (arg.starts_with("-") && !looksLikeNumber(arg)) {
      addOption(line, args, i);
    } else {
      line.operands.push_back(arg);
    }
  }
  return line;
}

// ---------------------------------------------------------------- meaning

const CommandSpec& commandOf(std::string_view name) {
  if (const CommandSpec* command = findCommand(name)) return *command;
  throw UsageError("comando sconosciuto " + quoted(name) + ": i comandi sono " + commandNames(" e "));
}

bool contains(std::span<const Option> options, Option option) {
  for (Option o : options) {
    if (o == option) return true;
  }
  return false;
}

// An option counts as given from the line or from the requirements file. Code that must react to
// the line alone looks in line.options directly.
bool given(const RawLine& line, Option option) { return line.options.count(option) != 0 || line.fromFile.count(option) != 0; }

// checkAllowed: every option of the line is one the command takes.
void checkAllowed(const CommandSpec& command, const RawLine& line) {
  // Only the line is checked. The values of a file are already limited to the command's options
  // when readRequirementsFile takes them.
  for (const auto& [option, text] : line.options) {
    if (!contains(command.required, option) && !contains(command.allowed, option)) {
      throw UsageError("l'opzione " + nameOf(option) + " non si usa con " + std::string(command.name));
    }
  }
}

// checkOptions: the command's required options are there (on the line or
// in the requirements file), and the table commands' --qbp goes with
// --copione.
void checkOptions(const CommandSpec& command, const RawLine& line) {
  for (Option option : command.required) {
    if (!given(line, option)) {
      throw UsageError("manca l'opzione " + nameOf(option) + " per " + std::string(command.name));
    }
  }
  const bool qbp = line.options.count(Option::Qbp) != 0;
  const bool script = line.options.count(Option::Script) != 0;
  if (command.action == Action::Table) {
    if (script && !qbp) throw UsageError("--copione vuole anche --qbp Q, il QBP del passabanda");
    if (qbp && !script) throw UsageError("--qbp si usa solo insieme a --copione");
  }
}

int polesOf(const CommandSpec& command, const RawLine& line) {
  if (line.operands.empty()) {
    throw UsageError("manca il numero dei poli N dopo " + std::string(command.name));
  }
  if (line.operands.size() > 1) throw UsageError("argomento in più " + quoted(line.operands[1]));
  const std::string_view text = line.operands[0];
  long double value = 0.0L;
  // The number is read as a decimal and compared with its floor, so \"4.0\" and \"4e0\" count as 4
  // and \"4.5\" is refused.
  if (!parseDecimal(text, value) || value != std::floor(value)) {
    throw UsageError("il numero dei poli " + quoted(text) + " non è un numero intero");
  }
  // The range is checked while the value is still a long double, because converting an oversized
  // one to int would be undefined.
  if (value < minPoles || value > maxPoles) {
    throw UsageError("il numero dei poli deve essere da " + std::to_string(minPoles) + " a " +
                     std::to_string(maxPoles) + ", non " + quoted(text));
  }
  return static_cast<int>(value);
}

// The line comes first, then the file, then nothing. An empty result means that the option was not
// given; a text that is no number throws instead.
std::optional<long double> numberOption(const RawLine& line, Option option) {
  const auto found = line.options.find(option);
  if (found == line.options.end()) {
    // The file's numbers were read and checked to their key's range.
    const auto fromFile = line.fromFile.find(option);
    if (fromFile == line.fromFile.end() || fromFile->second.numbers.empty()) return std::nullopt;
    return static_cast<long double>(fromFile->second.numbers.front());
  }
  long double value = 0.0L;
  if (!parseDecimal(found->second, value)) {
    throw UsageError("il valore " + quoted(found->second) + " di " + nameOf(option) + " non è un numero");
  }
  // Every figure is one passabanda could be given: a single-precision number.
  if (value != 0.0L && (std::fabs(value) < FLT_MIN || std::fabs(value) > FLT_MAX)) {
    throw UsageError("il valore " + quoted(found->second) + " di " + nameOf(option) +
                     " esce dal campo dei numeri di passabanda (da 1.2E-38 a 3.4E+38)");
  }
  return value;
}

// countOption: a whole number from lowest to highest, or nothing.
std::optional<int> countOption(const RawLine& line, Option option, int lowest, int highest) {
  const auto found = line.options.find(option);
  if (found == line.options.end()) return std::nullopt;
  long double value = 0.0L;
  // Same reading as the number of poles: whole values in any decimal form, with the limits checked
  // before the conversion to int.
  if (!parseDecimal(found->second, value) || value != std::floor(value)) {
    throw UsageError("il valore " + quoted(found->second) + " di " + nameOf(option) + " non è un numero intero");
  }
  if (value < lowest || value > highest) {
    throw UsageError(nameOf(option) + " va da " + std::to_string(lowest) + " a " + std::to_string(highest) +
                     ", non " + quoted(found->second));
  }
  return static_cast<int>(value);
}

// frequencyOption: a frequency, which must be above zero.
std::optional<long double> frequencyOption(const RawLine& line, Option option) {
  const auto value = numberOption(line, option);
  if (value && *value <= 0.0L) throw UsageError("la frequenza di " + nameOf(option) + " deve essere maggiore di 0");
  return value;
}

std::string textOption(const RawLine& line, Option option) {
  const auto found = line.options.find(option);
  // An empty result means that the option is absent. This holds because an option given with an
  // empty name is refused on the next line.
  if (found == line.options.end()) return "";
  if (found->second.empty()) throw UsageError("all'opzione " + nameOf(option) + " manca il nome del file");
  return std::string(found->second);
}

// The ranges of the frequencies: f0 and the clock, which the circuit and
// its netlist are built for, and the other frequencies in Hz (the band,
// the stop edges, the table's range with --f0) or normalised (centre 1).
struct FrequencyRange {
  // unit follows the number in the message and so carries its own leading space. text spells out
  // the two limits and must be changed together with them.
  long double lowest, highest;
  const char* unit;
  const char* text;
};
constexpr FrequencyRange centreRange{0.1L, 1e6L, " Hz", "da 0.1 Hz a 1 MHz"};
constexpr FrequencyRange clockRange{1.0L, 2e8L, " Hz", "da 1 Hz a 200 MHz"};
constexpr FrequencyRange hertzRange{0.01L, 1e8L, " Hz", "da 0.01 Hz a 100 MHz"};
constexpr FrequencyRange normalisedRange{1e-6L, 1e6L, "", "da 1E-06 a 1000000 (senza --f0, centro 1)"};

void checkRange(Option option, std::optional<long double> value, const FrequencyRange& range) {
  // Both ends belong to the range, and an absent value passes.
  if (!value || (*value >= range.lowest && *value <= range.highest)) return;
  throw UsageError(nameOf(option) + " " + typedNumber(*value) + range.unit + " esce dal campo " + range.text);
}

// Every frequency of the request within its range.
void checkFrequencies(const Request& request) {
  checkRange(Option::CentreHz, request.centreHz, centreRange);
  checkRange(Option::Clock, request.clockHz, clockRange);
  // The edges are in Hz for specifiche and whenever a centre is known. The centre may have been
  // worked out from the band, so this runs after the masks are read. Without a centre the
  // normalised range applies: a band of .9 to 1.1 passes.
  const bool hertz = request.action == Action::Requirements || request.centreHz.has_value();
  const FrequencyRange& edges = hertz ? hertzRange : normalisedRange;
  if (request.band) {
    checkRange(Option::Band, request.band->first, edges);
    checkRange(Option::Band, request.band->second, edges);
  }
  for (long double edge : request.stopEdges) checkRange(Option::StopEdges, edge, edges);
  checkRange(Option::From, request.from, edges);
  checkRange(Option::To, request.to, edges);
}

// wordOption: the text of a word option, from the line or the file.
std::optional<std::string_view> wordOption(const RawLine& line, Option option) {
  if (const auto found = line.options.find(option); found != line.options.end()) return found->second;
  if (const auto found = line.fromFile.find(option); found != line.fromFile.end() && !found->second.word.empty()) {
    // The view points into the RawLine's own string, so it must not be kept beyond the line.
    return std::string_view(found->second.word);
  }
  return std::nullopt;
}

BesselNorm normOf(const RawLine& line) {
  const auto found = line.options.find(Option::Norm);
  // The delay is the norm when none is named. The comparison is by exact text, with both spellings
  // of 3db listed.
  if (found == line.options.end() || found->second == "ritardo") return BesselNorm::Delay;
  if (found->second == "3db" || found->second == "3dB") return BesselNorm::ThreeDb;
  if (found->second == "fase") return BesselNorm::Phase;
  throw UsageError("normalizzazione sconosciuta " + quoted(found->second) +
                   ": --norm vale ritardo, 3db o fase");
}

// ---------------------------------------------------------------- values

void readValues(const RawLine& line, Request& request) {
  // The ripple is read before the attenuation, which is compared with it. When --ripple is absent,
  // the comparison uses the value the request starts with.
  if (const auto ripple = numberOption(line, Option::Ripple)) {
    if (*ripple <= 0.0L) throw UsageError("l'ondulazione --ripple deve essere maggiore di 0 dB");
    if (*ripple > maxDecibels) throw UsageError("l'ondulazione --ripple va al più fino a 1000 dB");
    request.rippleDb = *ripple;
  }
  if (const auto attenuation = numberOption(line, Option::Attenuation)) {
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
    // A value such as 1.00000001 is above 1 as a long double but rounds to exactly 1 in single
    // precision.
    if (static_cast<float>(*selectivity) <= 1.0f) {
      throw UsageError("la selettività --selettivita non si distingue da 1 in singola precisione");
    }
    request.selectivity = *selectivity;
  }
  if (const auto qbp = numberOption(line, Option::Qbp)) {
    if (*qbp <= 0.0L) throw UsageError("il QBP --qbp deve essere maggiore di 0");
    request.qbp = *qbp;
  }
  request.norm = normOf(line);
  request.table = given(line, Option::Tabulate);
  request.output = textOption(line, Option::Output);
  if (!request.output.empty()) {
    // Called only for its exception: a wrong extension is refused here, before any design is read
    // or drawn.
    try {
      (void)imageFormatOf(request.output);
    } catch (const PlotError&) {
      throw UsageError("l'immagine " + quoted(request.output) + " vuole l'estensione .png, .svg o .pdf");
    }
  }
  if (request.table && !request.output.empty()) throw UsageError("-o e --tabella non vanno insieme: o l'immagine o la tabella");
}

// ---------------------------------------------------------------- risposta

// The response in time: --durata with it, and neither the frequencies of
// the table nor a mask.
void readTimeOptions(const RawLine& line, Request& request) {
  // The flag is set before the early return because readResponseOptions uses it afterwards to
  // choose the default number of points.
  request.time = given(line, Option::Time);
  if (!request.time) {
    // A duration without --tempo is refused rather than ignored.
    if (given(line, Option::Duration)) throw UsageError("--durata si usa solo con --tempo");
    return;
  }
  for (Option option : {Option::From, Option::To}) {
    if (given(line, option)) throw UsageError(nameOf(option) + " è una frequenza: con --tempo la tabella va da 0 a --durata");
  }
  // A requirements file's mask is there for the other commands: only the
  // line's own mask is refused.
  for (Option option : {Option::Band, Option::Ripple, Option::StopEdges, Option::Attenuation, Option::Verify}) {
    if (line.options.count(option) != 0) {
      throw UsageError("la maschera si verifica sulla risposta in frequenza: " + nameOf(option) + " non va con --tempo");
    }
  }
  request.duration = numberOption(line, Option::Duration);
  if (request.duration && *request.duration <= 0.0L) throw UsageError("la durata --durata deve essere maggiore di 0");
}

void readResponseOptions(const RawLine& line, Request& request) {
  request.design = countOption(line, Option::Design, 1, 1'000'000).value_or(0);
  request.centreHz = frequencyOption(line, Option::CentreHz);
  for (Option option : {Option::Points, Option::From, Option::To}) {
    if (given(line, option) && !request.table) throw UsageError(nameOf(option) + " si usa solo con --tabella");
  }
  // Must come before the points are read, whose default depends on request.time.
  readTimeOptions(line, request);
  request.points = countOption(line, Option::Points, 2, 1'000'000).value_or(request.time ? defaultTimePoints : defaultPoints);
  request.from = frequencyOption(line, Option::From);
  request.to = frequencyOption(line, Option::To);
  // Once both or neither are known to be there, the next line can read the second through the
  // first.
  if (request.from.has_value() != request.to.has_value()) throw UsageError("--da e --a vanno date insieme");
  if (request.from && *request.from >= *request.to) throw UsageError("--da deve essere minore di --a");
}

// ---------------------------------------------------------------- specifiche

// secondNumber: the second value of an option of two, as numberOption reads
// the first.
std::optional<long double> secondNumber(const RawLine& line, Option option) {
  const auto found = line.secondValues.find(option);
  if (found == line.secondValues.end()) {
    const auto fromFile = line.fromFile.find(option);
    // A line that gives the option with one value does not borrow the second from the file:
    // \"--arresto 1400\" over a file with 700 and 1400 leaves the single edge 1400.
    if (line.options.count(option) != 0 || fromFile == line.fromFile.end() || fromFile->second.numbers.size() < 2) {
      return std::nullopt;
    }
    return static_cast<long double>(fromFile->second.numbers[1]);
  }
  // The second text is put alone in a line of its own, so that numberOption applies the same
  // checks and messages to it as to a first value.
  RawLine single;
  single.options[option] = found->second;
  return numberOption(single, option);
}

std::optional<std::pair<long double, long double>> bandOf(const RawLine& line) {
  const auto low = frequencyOption(line, Option::Band);
  if (!low) return std::nullopt;
  const auto high = secondNumber(line, Option::Band);
  // The first frequency was checked by frequencyOption; the second comes through secondNumber,
  // which lets zero and negative numbers pass.
  if (*high <= 0.0L) throw UsageError("la frequenza di --banda deve essere maggiore di 0");
  if (*low >= *high) throw UsageError("--banda F1 F2 vuole F1 minore di F2");
  return std::pair{*low, *high};
}

std::vector<long double> stopEdgesOf(const RawLine& line, const std::optional<std::pair<long double, long double>>& band) {
  std::vector<long double> edges;
  if (const auto first = frequencyOption(line, Option::StopEdges)) edges.push_back(*first);
  if (const auto second = secondNumber(line, Option::StopEdges)) {
    if (*second <= 0.0L) throw UsageError("la frequenza di --arresto deve essere maggiore di 0");
    edges.push_back(*second);
  }
  // The edges may be given in either order. Sorting them lets the test for two edges take edges[0]
  // as the lower one.
  std::sort(edges.begin(), edges.end());
  if (!band) return edges;
  for (long double edge : edges) {
    // An edge that falls exactly on an end of the band is refused too, since the same frequency
    // would have to pass and be attenuated.
    if (edge >= band->first && edge <= band->second) {
      throw UsageError("l'estremo " + typedNumber(edge) + " di --arresto sta nella banda passante");
    }
  }
  // For a band of 900 to 1100, the edges 700 and 1400 pass, while 1200 and 1400 are refused
  // because both lie above it.
  if (edges.size() == 2 && !(edges[0] < band->first && edges[1] > band->second)) {
    throw UsageError("con due estremi, --arresto ne vuole uno sotto la banda passante e uno sopra");
  }
  return edges;
}

void readSeriesAndRatio(const RawLine& line, Request& request);

// The tolerance of the parts: --tolleranza, --dispersione-f0 and -q,
// --prove and --seme.
void readToleranceOptions(const RawLine& line, Request& request) {
  if (const auto tolerance = numberOption(line, Option::Tolerance)) {
    // Zero is refused here: parts without tolerance are asked for by leaving the option out. The
    // chip's spreads below do accept 0.
    if (*tolerance <= 0.0L || *tolerance > 50.0L) {
      throw UsageError("la tolleranza --tolleranza va da più di 0 a 50 %, non " + typedNumber(*tolerance));
    }
    request.tolerancePercent = *tolerance;
  }
  // Each option is paired with the address of its field in the request, so one loop reads both; an
  // absent option leaves its field alone.
  for (const auto& [option, field] : {std::pair{Option::F0Spread, &request.f0SpreadPercent},
                                      std::pair{Option::QSpread, &request.qSpreadPercent}}) {
    if (const auto spread = numberOption(line, option)) {
      if (*spread < 0.0L || *spread > 50.0L) throw UsageError(nameOf(option) + " va da 0 a 50 %");
      *field = *spread;
    }
  }
  request.trials = countOption(line, Option::Trials, 1, 10'000'000).value_or(request.trials);
  // The upper limit is the largest value of the int that countOption returns.
  if (const auto seed = countOption(line, Option::Seed, 0, 2147483647)) request.seed = static_cast<std::uint64_t>(*seed);
}

bool anyGiven(const RawLine& line, std::initializer_list<Option> options) {
  for (Option option : options) {
    if (given(line, option)) return true;
  }
  return false;
}

void readRequirementOptions(const RawLine& line, Request& request) {
  // All four are asked for again here, so that the message can name the requirements file as
  // another place for them.
  for (Option option : {Option::Band, Option::Ripple, Option::Attenuation, Option::StopEdges}) {
    if (!given(line, option)) {
      throw UsageError("manca l'opzione " + nameOf(option) + " per specifiche (o la sua chiave nel file di --requisiti)");
    }
  }
  request.band = bandOf(line);
  request.stopEdges = stopEdgesOf(line, request.band);
  // Set before the response is looked up, because the lookup takes the file's response only when a
  // script is wanted.
  request.script = given(line, Option::Script);
  request.savePath = textOption(line, Option::Save);
  // The response of a requirements file is the script's only with --copione.
  const auto word = line.options.count(Option::ResponseName) != 0 || request.script
                        ? wordOption(line, Option::ResponseName)
                        : std::nullopt;
  if (word) {
    const CommandSpec* table = findCommand(*word);
    // The names of the responses are those of the table commands, so the word is looked up as a
    // command and must be a table. Bessel has a table too, but it is not among the responses this
    // command offers.
    if (table == nullptr || table->action != Action::Table || table->response == Response::Bessel) {
      throw UsageError("risposta sconosciuta " + quoted(*word) + ": --risposta vale butterworth, chebisheff o ellittico");
    }
    request.scriptResponse = *table->response;
  }
  if (const auto ripple = numberOption(line, Option::DesignRipple)) {
    // A design ripple equal to the mask's is allowed. With a mask of .5 dB, .25 passes and .6 is
    // refused.
    if (*ripple <= 0.0L || *ripple > request.rippleDb) {
      throw UsageError("l'ondulazione di progetto --ripple-progetto va da più di 0 a --ripple (" +
                       typedNumber(request.rippleDb) + " dB)");
    }
    request.designRippleDb = *ripple;
  }
  // The search for a design that is built and meets the mask.
  // The search is asked for on the line; a requirements file's tolerance
  // and series are those of a search already made, for circuito.
  request.yieldSearch = line.options.count(Option::Tolerance) != 0;
  if (line.options.count(Option::Yield) != 0 && !request.yieldSearch) {
    throw UsageError("--resa vuole --tolleranza T: la resa dei circuiti con quella tolleranza");
  }
  // These options shape the search only. The test looks at the line alone, so the same keys in a
  // requirements file do not raise the error when no search is asked for.
  for (Option option : {Option::SeriesName, Option::Ratio, Option::F0Spread, Option::QSpread, Option::Trials, Option::Seed}) {
    if (line.options.count(option) != 0 && !request.yieldSearch) {
      throw UsageError(nameOf(option) + " si usa con --tolleranza, nella ricerca del progetto per la resa");
    }
  }
  // With a search the response may be given without a script, and then limits the candidates, or
  // the script without a response. Without a search the two must go together.
  if (request.yieldSearch) {
    readToleranceOptions(line, request);
    readSeriesAndRatio(line, request);
    if (const auto yield = numberOption(line, Option::Yield)) {
      if (*yield <= 0.0L || *yield > 100.0L) throw UsageError("la resa --resa va da più di 0 a 100 %");
      request.yieldPercent = *yield;
    }
  } else if (request.script != request.scriptResponse.has_value()) {
    throw UsageError("--risposta e --copione vanno dati insieme: il copione di quella risposta");
  }
  if (request.script && request.table) throw UsageError("--tabella e --copione non vanno insieme");
}

// Whether the frequencies of a mask are normalised ones: a band around the
// centre 1, stop edges within two decades of it.
bool looksNormalised(const Request& request) {
  // A band of 900 to 1100 fails here because it does not enclose 1; .9 to 1.1 does. A request
  // without band or edges counts as normalised, so no centre is sought for it.
  if (request.band && !(request.band->first < 1.0L && request.band->second > 1.0L)) return false;
  for (long double edge : request.stopEdges) {
    if (edge < 0.01L || edge > 100.0L) return false;
  }
  return true;
}

// The centre of a mask in Hz without --f0 (nor f0 in the file): √(F1·F2)
// of its band; stop edges alone do not tell it.
void centreOfMask(Request& request) {
  // A centre that is already known is never replaced, and without any mask there is nothing to
  // derive one from.
  if (request.centreHz || (!request.band && request.stopEdges.empty())) return;
  if (!request.band) {
    throw UsageError("gli estremi di --arresto in Hz vogliono anche --banda o --f0: da soli non dicono il centro");
  }
  const double f1 = static_cast<double>(request.band->first), f2 = static_cast<double>(request.band->second);
  // For 900 and 1100 the centre is √990000 = 994.99 Hz. The flag set next lets the page tell a
  // derived centre from one that was given.
  request.centreHz = static_cast<long double>(std::sqrt(f1 * f2));
  request.centreFromBand = true;
}

// The mask of risposta and circuito: a pass band with its ripple, stop
// edges with their attenuation, or both; in Hz (its centre f0 given, from
// the file, or √(F1·F2)) with --f0 or --requisiti, when `alwaysHz`, or when
// its frequencies are not normalised ones.
void readMaskOptions(const RawLine& line, Request& request, bool alwaysHz) {
  // Given counts the file as well, so a band on the line may go with a ripple from the file; only
  // a lone half of the pair is refused.
  if (given(line, Option::Band) != given(line, Option::Ripple)) {
    throw UsageError("--banda e --ripple vanno date insieme: la banda passante della maschera");
  }
  if (given(line, Option::StopEdges) != given(line, Option::Attenuation)) {
    throw UsageError("--arresto e --attenuazione vanno date insieme: la banda attenuata della maschera");
  }
  request.band = bandOf(line);
  request.stopEdges = stopEdgesOf(line, request.band);
  request.verify = given(line, Option::Verify);
  if (request.verify && !request.band && request.stopEdges.empty()) {
    throw UsageError("--verifica vuole una maschera: --banda e --ripple, --arresto e --attenuazione");
  }
  // Only a mask whose frequencies look normalised, without a centre, a file or alwaysHz, stays as
  // it is. The centre must have been read by the caller before this point, otherwise a given --f0
  // would be taken as absent.
  if (alwaysHz || request.requirements || request.centreHz || !looksNormalised(request)) centreOfMask(request);
}

// ---------------------------------------------------------------- circuito

void readCircuitOptions(const RawLine& line, Request& request) {
  request.design = countOption(line, Option::Design, 1, 1'000'000).value_or(0);
  request.centreHz = frequencyOption(line, Option::CentreHz);
  request.clockHz = frequencyOption(line, Option::Clock);
  readSeriesAndRatio(line, request);
  if (const auto gain = numberOption(line, Option::Gain)) {
    if (*gain <= 0.0L) throw UsageError("il guadagno --guadagno deve essere maggiore di 0");
    request.gain = *gain;
  }
  request.netlist = textOption(line, Option::Netlist);
  // Reads the mask after --f0, so that its band supplies the centre only when none was given. The
  // check for a missing centre must therefore follow this call.
  readMaskOptions(line, request, true);
  if (!request.centreHz) {
    throw UsageError("manca l'opzione --f0 per circuito (o --banda, o --requisiti con f0): il centro in Hz");
  }
  // The tolerance analysis, against the mask.
  readToleranceOptions(line, request);
  request.yieldTable = given(line, Option::YieldTable);
  // The spread options are refused without a mask because a yield is the share of circuits that
  // meet one.
  const bool mask = request.band || !request.stopEdges.empty();
  if (!mask && anyGiven(line, {Option::Tolerance, Option::F0Spread, Option::QSpread, Option::Trials, Option::Seed,
                               Option::YieldTable})) {
    throw UsageError("la resa vuole la maschera: --banda e --ripple, --arresto e --attenuazione");
  }
  if (request.yieldTable && request.table) throw UsageError("--tabella e --tabella-resa non vanno insieme");
}

// --rapporto and --serie, of circuito and of specifiche's search.
void readSeriesAndRatio(const RawLine& line, Request& request) {
  if (const auto ratio = wordOption(line, Option::Ratio)) {
    // The ratio is compared as text, so \"100\" passes and \"100.0\" does not.
    if (*ratio != "100" && *ratio != "50") {
      throw UsageError("rapporto sconosciuto " + quoted(*ratio) + ": --rapporto vale 100 o 50");
    }
    request.clockRatio = *ratio == "100" ? 100 : 50;
  }
  if (const auto name = wordOption(line, Option::SeriesName)) {
    bool known = false;
    // The word is matched against seriesName itself, so it must have exactly the spelling that
    // designChoices writes. A series added to the enum must be added to this list as well.
    for (Series series : {Series::E12, Series::E24, Series::E48, Series::E96, Series::E192}) {
      if (*name == seriesName(series)) {
        request.series = series;
        known = true;
      }
    }
    if (!known) throw UsageError("serie sconosciuta " + quoted(*name) + ": --serie vale E12, E24, E48, E96 o E192");
  }
}

// ---------------------------------------------------------------- nomogramma

Response nomogramResponseOf(const RawLine& line) {
  if (line.operands.empty()) throw UsageError("manca la risposta dopo nomogramma: butterworth, chebisheff, bessel o ellittico");
  if (line.operands.size() > 1) throw UsageError("argomento in più " + quoted(line.operands[1]));
  const std::string_view word = line.operands[0];
  // As for --risposta, the word is looked up as a table command; here Bessel is accepted.
  const CommandSpec* table = findCommand(word);
  if (table == nullptr || table->action != Action::Table) {
    throw UsageError("risposta sconosciuta " + quoted(word) + ": butterworth, chebisheff, bessel o ellittico");
  }
  return *table->response;
}

// The options a nomogram takes depend on its response: those of the table
// command, and the point (S, A) to read n at.
void checkNomogramOptions(const RawLine& line, Request& request) {
  // Chebyshev and elliptic curves depend on the ripple, so it is required for them and refused for
  // the other two.
  const bool ripple = request.response == Response::Chebyshev || request.response == Response::Elliptic;
  const bool elliptic = request.response == Response::Elliptic;
  if (ripple && !given(line, Option::Ripple)) throw UsageError("manca l'opzione --ripple per questo nomogramma");
  if (!ripple && given(line, Option::Ripple)) throw UsageError("--ripple si usa nel nomogramma di chebisheff e di ellittico");
  if (elliptic && !given(line, Option::Attenuation)) throw UsageError("manca l'opzione --attenuazione per il nomogramma ellittico");
  if (given(line, Option::Norm) && request.response != Response::Bessel) {
    throw UsageError("--norm si usa nel nomogramma di bessel");
  }
  // For the elliptic response the attenuation already belongs to the nomogram, so the selectivity
  // may come or not. For the others the two are the coordinates of one point, and half a point is
  // refused.
  if (!elliptic && given(line, Option::Attenuation) != given(line, Option::Selectivity)) {
    throw UsageError("--attenuazione e --selettivita vanno date insieme: il punto da cui si legge n");
  }
  request.poles = countOption(line, Option::Poles, minPoles, maxPoles).value_or(defaultNomogramPoles);
}

}  // namespace

// ---------------------------------------------------------------- the file

namespace {

// The key of an option in a requirements file: its name without "--",
// "-" written "_" (--ripple-progetto, ripple_progetto).
std::string keyOf(Option option) {
  // Drops the first two characters, taken to be the leading dashes of a long option's name.
  std::string key(specOf(option).name.substr(2));
  std::replace(key.begin(), key.end(), '-', '_');
  return key;
}

// The whole text of a file, or RequirementsError with the reason (a folder
// opens, but reading it fails).
std::string textOfFile(const std::string& path) {
  const auto refuse = [&](int error) {
    // A file that does not exist gets its own words; other errors use the text of reasonOf.
    throw RequirementsError("impossibile leggere " + quoted(path) + ": " +
                            (error == ENOENT ? std::string("il file non esiste") : reasonOf(error)));
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) refuse(errno);
  std::string text;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  // A read that returns 0 may be the end of the file or a failure, and ferror tells which. errno
  // is saved before fclose, which may overwrite it.
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) refuse(error);
  return text;
}

// The file of --requisiti read, and its values taken for the command's
// options that the line does not give.
void readRequirementsFile(RawLine& line, const CommandSpec& command, Request& request) {
  request.requirementsPath = textOption(line, Option::Requirements);
  const RequirementsRead read = readRequirements(textOfFile(request.requirementsPath));
  // The reader returns either the values or the place of the first trouble, shown as path:line:
  // reason.
  if (const auto* error = std::get_if<RequirementsFileError>(&read)) {
    throw RequirementsError(request.requirementsPath + ":" + std::to_string(error->line) + ": " + error->reason);
  }
  // The whole file is kept in the request, and its presence also makes readMaskOptions take the
  // mask as one in Hz.
  request.requirements = std::get<RequirementsFile>(read);
  // The loop goes over the command's options and not over the file's keys, so one file can serve
  // several commands: a key that this command does not take is passed over.
  for (const std::span<const Option> options : {command.required, command.allowed}) {
    for (const Option option : options) {
      // The line wins over the file, option by option. Options without a value are skipped and so
      // can be switched on from the line only.
      if (line.options.count(option) != 0 || specOf(option).kind == ValueKind::None) continue;
      if (const auto value = requirementsValue(*request.requirements, keyOf(option))) line.fromFile[option] = *value;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- the request

namespace {

Request requestOf(const std::vector<std::string_view>& args) {
  RawLine line = sortArguments(args);
  const CommandSpec& command = commandOf(line.command);
  Request request;
  request.action = command.action;
  if (command.response) request.response = *command.response;
  // A nomogram's operand is the name of a response, while other commands with an operand take the
  // number of poles. A command without one refuses any operand.
  if (command.action == Action::Nomogram) {
    request.response = nomogramResponseOf(line);
  } else if (command.operand.empty()) {
    if (!line.operands.empty()) throw UsageError("argomento in più " + quoted(line.operands[0]));
  } else {
    request.poles = polesOf(command, line);
  }
  checkAllowed(command, line);
  // The file is read after the line's options are accepted and before the required ones are
  // checked, so that a required option may come from the file.
  if (given(line, Option::Requirements)) readRequirementsFile(line, command, request);
  checkOptions(command, line);
  // The common values come first: the readers of the single commands rely on the ripple and on the
  // choice of a table being set.
  readValues(line, request);
  if (command.action == Action::Response) readResponseOptions(line, request);
  // Separate from the call above because the mask needs the centre which that call reads.
  if (command.action == Action::Response) readMaskOptions(line, request, false);
  if (command.action == Action::Requirements) readRequirementOptions(line, request);
  if (command.action == Action::Nomogram) checkNomogramOptions(line, request);
  if (command.action == Action::Circuit) readCircuitOptions(line, request);
  // Changed only now, since the checks above compare with the command's own action.
  if (command.action == Action::Table && given(line, Option::Script)) request.action = Action::Script;
  // Last, because the unit of the edges depends on a centre that the mask readers may have
  // derived.
  checkFrequencies(request);
  return request;
}

}  // namespace

Request parseCommandLine(const std::vector<std::string_view>& args) {
  for (std::string_view arg : args) {
    // Help wins wherever it stands, even on a line that is otherwise wrong, and gives a Request
    // with its starting values.
    if (arg == "--help" || arg == "-h") return Request{};
  }
  // The version is recognised only when it is the sole argument; elsewhere it goes through the
  // ordinary parsing.
  if (args.size() == 1 && args[0] == "--version") {
    Request version;
    version.action = Action::Version;
    return version;
  }
  try {
    return requestOf(args);
  } catch (UsageError& error) {
    // The error is caught by reference and thrown on with a bare throw, so that the command's name
    // added here travels with it. An unknown first word leaves the name unset.
    if (!args.empty() && findCommand(args[0]) != nullptr) error.command = std::string(args[0]);
    throw;
  }
}

}  // namespace manualetto
