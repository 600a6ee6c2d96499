// requirements_file.cpp -- the requirements file, read and written.
#include "manualetto/response/requirements_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <type_traits>

#include "manualetto/prototype/prototype_setup.h"

namespace manualetto {

namespace {

// Reads and writes the "chiave = valore" text, with one table, `keys`, steering both directions.
// Reading cuts the text into lines, finds each key's row and lets `readValue` follow the row's
// member pointer, whose type decides between a listed word, one number and several. Writing walks
// the same rows in order and fetches each value through `requirementsValue`, so a new row takes
// part in both. Reading stops at the first line it refuses and returns that line's number with a
// reason in Italian; no state outlives a call.
constexpr std::string_view responseWords[] = {"butterworth", "chebisheff", "ellittico"};
constexpr std::string_view seriesWords[] = {"E12", "E24", "E48", "E96", "E192"};
constexpr std::string_view ratioWords[] = {"100", "50"};

// The smallest single-precision number passabanda takes.
constexpr double smallest = 1.2e-38;

using R = RequirementsFile;

// Every key: one row each.
constexpr RequirementsKey keys[] = {
    {.key = "banda", .field = &R::band, .meaning = "la banda passante F1 F2 in Hz", .fewest = 2, .most = 2, .rising = true},
    {.key = "arresto", .field = &R::stopEdges, .meaning = "gli estremi della banda attenuata in Hz", .most = 2},
    {.key = "ripple", .field = &R::rippleDb, .meaning = "l'ondulazione in banda passante in dB", .atMost = 1000},
    {.key = "attenuazione", .field = &R::attenuationDb, .meaning = "l'attenuazione in banda attenuata in dB", .atMost = 1000},
    {.key = "f0", .field = &R::centreHz, .meaning = "il centro geometrico √(F1·F2) in Hz", .fullDigits = true},
    {.key = "risposta", .field = &R::response, .meaning = "la risposta del progetto", .words = responseWords},
    {.key = "n", .field = &R::poles, .meaning = "il numero dei poli del prototipo", .atMost = maxPoles},
    {.key = "ripple_progetto", .field = &R::designRippleDb, .meaning = "l'ondulazione del progetto in dB", .atMost = 1000},
    {.key = "attenuazione_progetto", .field = &R::designAttenuationDb, .meaning = "l'attenuazione del progetto in dB",
     .atMost = 1000},
    {.key = "serie", .field = &R::series, .meaning = "la serie dei resistori", .words = seriesWords},
    {.key = "tolleranza", .field = &R::tolerancePercent, .meaning = "la tolleranza dei resistori in %", .atMost = 100},
    {.key = "rapporto", .field = &R::ratio, .meaning = "il rapporto fra clock e centro del chip", .words = ratioWords},
    {.key = "clock", .field = &R::clockHz, .meaning = "il clock in Hz"},
    {.key = "dispersione_f0", .field = &R::f0SpreadPercent, .meaning = "la dispersione di f0 del chip in %",
     .atMost = 50},
    {.key = "dispersione_q", .field = &R::qSpreadPercent, .meaning = "la dispersione di Q del chip in %",
     .atMost = 50},
    {.key = "prove", .field = &R::trials, .meaning = "i circuiti del Monte Carlo", .atMost = 10'000'000},
    {.key = "seme", .field = &R::seed, .meaning = "il seme del Monte Carlo", .above = -1, .atMost = 2147483647},
    {.key = "resa", .field = &R::yieldPercent, .meaning = "la resa voluta in %", .atMost = 100},
};

// ---------------------------------------------------------------- text

// Text of the file for a message: printable ASCII as it is, every other
// byte "?", at most 40 characters.
std::string shown(std::string_view text) {
  std::string out = "«";
  for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (text.size() > 40) out += "...";
  return out + "»";
}

// Lines are cut at '\n' alone, so the '\r' here is what lets a file with CRLF line ends be read.
// The result is a view into `text`, as are those of `wordsOf`, and must not outlive it.
std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    // Trailing blanks bring the scan to the end with `at == start`; this test keeps them from
    // adding an empty word, which would upset the count in `numbersOf`.
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// A plain decimal ("1", "-0.5", ".5", "2.5e-3"), read to the nearest
// double; nothing for any other text and for a value beyond double.
std::optional<double> decimalOf(std::string_view text) {
  // The grammar is scanned by hand before the conversion because `from_chars` would also take
  // "inf" and "nan". For "2.5e-3" the scan counts two digits around the point, then needs at least
  // one in the exponent, and must end exactly at the end of the text.
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t signEnd = at;
  std::size_t count = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    count += digits();
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while ".", "+"
  // and an empty text do not.
  if (count == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // from_chars takes no "+".
  const std::size_t from = signEnd == 1 && text[0] == '+' ? 1 : 0;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data() + from, text.data() + text.size(), value);
  // A well-formed text can still fail here: "1e999" fits the grammar, but the conversion reports
  // it as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string number(double value, bool fullDigits) {
  char text[64];
  if (fullDigits) {
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  }
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// ---------------------------------------------------------------- values

// "E12, E24, E48, E96 o E192".
std::string listOf(std::span<const std::string_view> words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Only the last word gets " o " before it: two words give "100 o 50", with no comma.
    if (i > 0) list += i + 1 == words.size() ? " o " : ", ";
    list += words[i];
  }
  return list;
}

// With different bounds only the two ends are named, which reads right as long as they are
// adjacent, as in `arresto`: "1 o 2 numeri".
std::string countText(const RequirementsKey& key) {
  if (key.fewest == key.most) return std::to_string(key.fewest) + (key.fewest == 1 ? " numero" : " numeri");
  return std::to_string(key.fewest) + " o " + std::to_string(key.most) + " numeri";
}

// The numbers of a value, each checked against the key's range; a reason
// when one is not what the key takes.
std::variant<std::vector<double>, std::string> numbersOf(const RequirementsKey& key, std::string_view text,
                                                         bool whole) {
  const std::vector<std::string_view> words = wordsOf(text);
  const std::string name = shown(key.key);
  // The count is settled before any number is parsed. Since `fewest` is at least 1 in every row, a
  // successful result is never empty, and `readValue` relies on that when it takes `front()`.
  if (words.size() < static_cast<std::size_t>(key.fewest) || words.size() > static_cast<std::size_t>(key.most)) {
    return name + " vuole " + countText(key) + " (" + std::string(key.meaning) + "), non " +
           std::to_string(words.size());
  }
  std::vector<double> numbers;
  for (const std::string_view word : words) {
    const std::optional<double> value = decimalOf(word);
    if (!value) return "il valore " + shown(word) + " di " + name + " non è un numero";
    // Wholeness is judged on the value, not the spelling, so "1e3" is accepted as 1000.
    if (whole && *value != std::floor(*value)) return "il valore " + shown(word) + " di " + name + " non è un numero intero";
    // The bound `above` is itself excluded, while `atMost` below is included. Whole numbers skip
    // the `smallest` test because `seme` has `above` = -1 and must accept 0, which that test would
    // refuse; for the others 1e-40 is above 0 and still turned away.
    if (!(*value > key.above) || (!whole && *value < smallest)) {
      return "il valore " + shown(word) + " di " + name + " deve essere maggiore di " + number(key.above, false) +
             (whole ? "" : " (e almeno 1.2E-38)");
    }
    if (*value > key.atMost) return "il valore " + shown(word) + " di " + name + " va al più fino a " + number(key.atMost, false);
    // Comparing with the previous number is enough to keep the whole list strictly rising, so "900
    // 900" is refused as well as "1100 900". `arresto` is not marked `rising` and keeps its
    // numbers in the order given.
    if (key.rising && !numbers.empty() && !(*value > numbers.back())) {
      return "i numeri di " + name + " vanno dal minore al maggiore: " + shown(text);
    }
    numbers.push_back(*value);
  }
  return numbers;
}

// The value of one key read into the file's member; a reason when it is
// not what the key takes.
std::optional<std::string> readValue(const RequirementsKey& key, std::string_view text, RequirementsFile& file) {
  if (text.empty()) return "manca il valore di " + shown(key.key) + " (" + std::string(key.meaning) + ")";
  // The lambda is instantiated once for each member type, and `if constexpr` drops the branches
  // whose assignment would not compile for that type. The member is assigned only after the value
  // has passed its checks.
  return std::visit(
      [&](auto member) -> std::optional<std::string> {
        using Value = typename std::remove_reference_t<decltype(file.*member)>::value_type;
        if constexpr (std::is_same_v<Value, std::string>) {
          for (const std::string_view word : key.words) {
            if (word == text) {
              file.*member = std::string(text);
              return std::nullopt;
            }
          }
          return shown(key.key) + " vale " + listOf(key.words) + ", non " + shown(text);
        } else {
          auto read = numbersOf(key, text, std::is_same_v<Value, int>);
          if (const auto* reason = std::get_if<std::string>(&read)) return *reason;
          const std::vector<double>& numbers = std::get<std::vector<double>>(read);
          if constexpr (std::is_same_v<Value, int>) {
            // The cast loses nothing: `numbersOf` has checked that the value is whole, and each
            // int row sets its own `atMost` in place of the 3.4e38 default, which no int could
            // hold.
            file.*member = static_cast<int>(numbers.front());
          } else if constexpr (std::is_same_v<Value, double>) {
            file.*member = numbers.front();
          } else {
            file.*member = numbers;
          }
          return std::nullopt;
        }
      },
      key.field);
}

// The match is exact, case included. The pointer refers to the constant table and stays valid for
// the whole run.
const RequirementsKey* keyNamed(std::string_view name) {
  for (const RequirementsKey& key : keys) {
    if (key.key == name) return &key;
  }
  return nullptr;
}

std::string keyList() {
  std::vector<std::string_view> names;
  for (const RequirementsKey& key : keys) names.push_back(key.key);
  return listOf(names);
}

}  // namespace

std::span<const RequirementsKey> requirementsKeys() { return keys; }

RequirementsRead readRequirements(std::string_view text) {
  RequirementsFile file;
  // The map's keys are the table's own strings, not pieces of the text.
  std::map<std::string_view, int> seen;  // key -> its line
  int lineNumber = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // A last line without '\n' runs to the end of the text; `at` then becomes one more than the
    // size, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before comments and blank lines are skipped, so the number in an error is the line's
    // place in the file.
    ++lineNumber;
    // 1. The comment goes, and a blank line says nothing.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // Trimming follows the removal of the comment, so the blanks left before a "#" go too, and a
    // line with only a comment becomes empty.
    line = trimmed(line);
    if (line.empty()) continue;
    // 2. The key and its value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return RequirementsFileError{lineNumber, "manca «=» in " + shown(line) + ": ogni riga è «chiave = valore»"};
    }
    const std::string_view name = trimmed(line.substr(0, equals));
    // Only the first "=" divides the line. In "n = 3 = 4" the value is "3 = 4", three words, and
    // is refused by the count.
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (name.empty()) return RequirementsFileError{lineNumber, "manca la chiave prima di «=»"};
    const RequirementsKey* key = keyNamed(name);
    if (key == nullptr) {
      return RequirementsFileError{lineNumber, "chiave sconosciuta " + shown(name) + ": le chiavi sono " + keyList()};
    }
    // Tested before the value is read, so a repeated key is reported as repeated even when its
    // second value is also wrong.
    if (const auto first = seen.find(key->key); first != seen.end()) {
      return RequirementsFileError{lineNumber,
                                   "la chiave " + shown(name) + " è già alla riga " + std::to_string(first->second)};
    }
    seen[key->key] = lineNumber;
    // 3. The value, as its key takes it.
    if (const auto reason = readValue(*key, value, file)) return RequirementsFileError{lineNumber, *reason};
  }
  return file;
}

std::optional<RequirementsValue> requirementsValue(const RequirementsFile& file, std::string_view name) {
  const RequirementsKey* key = keyNamed(name);
  if (key == nullptr) return std::nullopt;
  // The same dispatch by member type as in `readValue`, run the other way: whichever type is held
  // comes out as either a word or a list of numbers.
  return std::visit(
      [&](auto member) -> std::optional<RequirementsValue> {
        const auto& held = file.*member;
        if (!held) return std::nullopt;
        RequirementsValue value;
        using Value = typename std::remove_reference_t<decltype(held)>::value_type;
        if constexpr (std::is_same_v<Value, std::string>) {
          value.word = *held;
        } else if constexpr (std::is_same_v<Value, std::vector<double>>) {
          value.numbers = *held;
        } else {
          // An int or a double becomes a list of one, so callers need not know the member's type.
          value.numbers = {static_cast<double>(*held)};
        }
        return value;
      },
      key->field);
}

std::string requirementsText(const RequirementsFile& file) {
  std::string text =
      "# Requisiti del passabanda, scritti da manualetto specifiche --salva.\n"
      "# Li leggono risposta, circuito e specifiche con --requisiti FILE;\n"
      "# un'opzione data sulla riga di comando vale al posto del file.\n";
  for (const RequirementsKey& key : keys) {
    const std::optional<RequirementsValue> value = requirementsValue(file, key.key);
    if (!value) continue;
    // This extra line starts with "#", so `readRequirements` drops it when the file is read back.
    if (key.key == "f0") text += "# f0 = √(F1·F2), il centro geometrico della banda, a piena precisione\n";
    text.append(key.key).append(" = ");
    if (!value->word.empty()) text += value->word;
    // A value holds either a word or numbers, so for a word this loop does nothing. The single
    // blank between numbers is what `wordsOf` splits at: "banda = 900 1100".
    for (std::size_t i = 0; i < value->numbers.size(); ++i) {
      if (i > 0) text += ' ';
      text += number(value->numbers[i], key.fullDigits);
    }
    text += '\n';
  }
  return text;
}

}  // namespace manualetto
