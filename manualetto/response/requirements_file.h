// requirements_file.h -- a filter's requirements, and the design choices
// made for them, as a small text file that every command of a job reads
// (written by `specifiche --salva`, read with --requisiti):
//
//   # comments from "#" to the end of the line
//   banda = 900 1100
//   ripple = 0.5
//   arresto = 700 1400
//   attenuazione = 40
//   f0 = 994.98743710661995
//
// One "chiave = valore" a line, each key at most once, blank lines
// anywhere; the keys are named like the command line's options (an
// option's name without "--", "-" written "_"), the numbers are plain
// decimals separated by blanks. This module knows no command line: it
// reads and writes the values, each checked on its own (a frequency above
// 0, a band F1 < F2, a word of its list); what the values mean together
// is for the commands to judge.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace manualetto {

// The values of a requirements file, each present when its key is.
struct RequirementsFile {
  std::optional<std::vector<double>> band;       // banda: F1 F2 in Hz, F1 < F2
  std::optional<std::vector<double>> stopEdges;  // arresto: FS1 [FS2] in Hz
  std::optional<double> rippleDb;                // ripple
  std::optional<double> attenuationDb;           // attenuazione
  std::optional<double> centreHz;                // f0, to full precision
  // The design choices.
  std::optional<std::string> response;           // risposta
  std::optional<int> poles;                      // n
  std::optional<double> designRippleDb;          // ripple_progetto
  std::optional<double> designAttenuationDb;     // attenuazione_progetto
  std::optional<std::string> series;             // serie
  std::optional<double> tolerancePercent;        // tolleranza
  std::optional<std::string> ratio;              // rapporto: "100" or "50"
  std::optional<double> clockHz;                 // clock
  std::optional<double> f0SpreadPercent;         // dispersione_f0
  std::optional<double> qSpreadPercent;          // dispersione_q
  std::optional<int> trials;                     // prove
  std::optional<int> seed;                       // seme
  std::optional<double> yieldPercent;            // resa
};

// Where a member of RequirementsFile is, by its type.
using RequirementsField =
    std::variant<std::optional<double> RequirementsFile::*, std::optional<int> RequirementsFile::*,
                 std::optional<std::string> RequirementsFile::*, std::optional<std::vector<double>> RequirementsFile::*>;

// One key of the file and what its value may be: numbers above `above`
// and at most `atMost` (fewest to most of them, rising when `rising`), a
// whole number, or one of `words`. A key more is a member of
// RequirementsFile and a row of requirementsKeys().
struct RequirementsKey {
  std::string_view key;
  RequirementsField field{};
  std::string_view meaning{};                // Italian, for the messages
  double above = 0.0;
  double atMost = 3.4e38;                    // passabanda's single precision
  int fewest = 1, most = 1;
  bool rising = false;
  std::span<const std::string_view> words{};  // a word: one of these
  bool fullDigits = false;                   // written with 17 digits (worked out, not typed)
};

// requirementsKeys: every key, in the order the file is written in.
// Example: requirementsKeys().front().key == "banda".
std::span<const RequirementsKey> requirementsKeys();

// Why a file cannot be read: the line (from 1) and the reason in Italian.
struct RequirementsFileError {
  int line = 0;
  std::string reason;
};

using RequirementsRead = std::variant<RequirementsFile, RequirementsFileError>;

// readRequirements: the values of the text of a requirements file, or the
// first line that cannot be read: one that is not "chiave = valore", an
// unknown key, a key given twice (naming the line of the first), or a
// value that is not what its key takes (not a number, a number out of its
// range, too few or too many numbers, a word not of its list). Text that
// is not plain ASCII is quoted with "?" in its place.
// Example: readRequirements("ripple = 0.5\nripple = 1\n") is the error
// {2, "la chiave «ripple» è già alla riga 1"}.
RequirementsRead readRequirements(std::string_view text);

// requirementsText: the file of the values: a heading of comments, then
// "chiave = valore" for every value present, in the order of
// requirementsKeys(), numbers in the shortest form that reads back to the
// same double (f0 with 17 significant digits). readRequirements of it
// gives the same values.
// Example: a file with only ripple = .5 gives, after the heading, the line
// "ripple = 0.5".
std::string requirementsText(const RequirementsFile& file);

// The values of one key, whatever its type, for those that take them by
// key: the numbers (a whole number as one), or the word; nothing when the
// key is absent or unknown.
struct RequirementsValue {
  std::vector<double> numbers;
  std::string word;
};

// requirementsValue: the value of `key` in the file.
// Example: requirementsValue(file, "banda")->numbers == {900, 1100}.
std::optional<RequirementsValue> requirementsValue(const RequirementsFile& file, std::string_view key);

}  // namespace manualetto
