// command_line_test.cpp -- which requests the command line gives, and which
// lines it refuses with which message.
#include "manualetto/cli/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "manualetto/cli/command_table.h"
#include "manualetto/cli/usage_text.h"

namespace manualetto {
namespace {

using Args = std::vector<std::string_view>;

TEST(ParseCommandLine, AcceptedLinesGiveTheirRequest) {
  // The value may be joined to its option with an equals sign, and options may stand before the
  // number of poles. Without --copione the action is the table.
  const Request cheb = parseCommandLine({"chebisheff", "--ripple=0.5", "7"});
  EXPECT_EQ(cheb.action, Action::Table);
  EXPECT_EQ(cheb.response, Response::Chebyshev);
  EXPECT_EQ(cheb.poles, 7);
  EXPECT_EQ(cheb.rippleDb, 0.5L);

  // Delay is what bessel takes when --norm is absent. The last of these lines also puts the option
  // before the number of poles, at its upper limit of 20.
  EXPECT_EQ(parseCommandLine({"bessel", "3"}).norm, BesselNorm::Delay);
  EXPECT_EQ(parseCommandLine({"bessel", "3", "--norm", "3db"}).norm, BesselNorm::ThreeDb);
  EXPECT_EQ(parseCommandLine({"bessel", "--norm", "fase", "20"}).norm, BesselNorm::Phase);

  // The same kind of command becomes a script through --copione, which in turn needs --qbp; the
  // refusals below check that neither goes without the other.
  const Request script = parseCommandLine({"ellittico", "4", "--ripple", "1", "--attenuazione",
                                           "40", "--qbp", "10", "--copione"});
  EXPECT_EQ(script.action, Action::Script);
  EXPECT_EQ(script.response, Response::Elliptic);
  EXPECT_EQ(script.attenuationDb, 40.0L);
  EXPECT_EQ(script.qbp, 10.0L);

  // No number of poles is given, and a stray one is refused in the next test. The values also try
  // a number without a leading zero and one with an exponent.
  const Request order =
      parseCommandLine({"ordine", "--ripple", ".1", "--attenuazione", "6e1", "--selettivita", "1.5"});
  EXPECT_EQ(order.action, Action::Order);
  EXPECT_EQ(order.selectivity, 1.5L);

  // --banda takes two values, so the parser must consume both before it looks for the next option.
  // Together with --ripple it forms the mask that the yield options cannot do without.
  const Request yield = parseCommandLine({"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5",
                                          "--tolleranza", ".25", "--dispersione-f0", ".1", "--prove", "500",
                                          "--seme", "7", "--tabella-resa"});
  EXPECT_EQ(yield.tolerancePercent, .25L);
  // Exact equality with .1L holds only if the text is read at full long double precision; going
  // through double would give a different number wherever long double is wider.
  EXPECT_EQ(yield.f0SpreadPercent, .1L);
  // --dispersione-q was not given, so its spread stays at zero.
  EXPECT_EQ(yield.qSpreadPercent, 0.0L);
  EXPECT_EQ(yield.trials, 500);
  EXPECT_EQ(yield.seed, 7u);
  EXPECT_TRUE(yield.yieldTable);

  // On specifiche it is --tolleranza that turns on the search for yield, and --serie is refused
  // without it. The line leaves out --resa, so the goal falls back to 95 %.
  const Request search =
      parseCommandLine({"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto",
                        "700", "--tolleranza", ".1", "--serie", "E24", "--rapporto", "50", "--risposta", "ellittico"});
  EXPECT_TRUE(search.yieldSearch);
  EXPECT_EQ(search.yieldPercent, 95.0L);
  EXPECT_EQ(search.series, Series::E24);
  EXPECT_EQ(search.clockRatio, 50);
  EXPECT_EQ(search.scriptResponse, Response::Elliptic);
  EXPECT_FALSE(search.script);

  // Help wins over every other fault of the line: 99 poles are too many and the required --ripple
  // and --attenuazione are missing, yet no error is thrown.
  EXPECT_EQ(parseCommandLine({"ellittico", "99", "--help"}).action, Action::Help);
  EXPECT_EQ(parseCommandLine({"-h"}).action, Action::Help);
}

// Since only a part of the message is compared, the rest of its wording can change without
// touching the table.
struct Refused {
  Args args;
  std::string message;  // a part of what() that names the fault
};

// Each line must throw UsageError with the given words. Limits are tried from both sides where
// they matter: 0 and 21 poles for the range 1 to 20, and an attenuation equal to the ripple as
// well as one below it, because it must be strictly greater.
TEST(ParseCommandLine, RefusedLinesNameTheirFault) {
  // Two number ranges are at work. With an 80-bit long double, 1e5000 cannot be held at all and is
  // not a number, while 1e3000 and 1e-4900 are read but then fall outside single precision. So do
  // 1e39, above its largest value of about 3.4e38, and 1e-39, below its smallest normal one of
  // about 1.2e-38. A selectivity of 1.00000001 passes as greater than 1 but rounds to exactly 1
  // there. Of the percentages, --tolleranza and --resa exclude 0, whereas --dispersione-q admits
  // it.
  const Refused cases[] = {
      {{}, "manca il comando"},
      {{"--ripple", "1"}, "manca il comando"},
      {{"cebicev", "4"}, "comando sconosciuto «cebicev»"},
      {{"butterworth"}, "manca il numero dei poli"},
      {{"butterworth", "0"}, "da 1 a 20, non «0»"},
      {{"butterworth", "21"}, "da 1 a 20, non «21»"},
      {{"butterworth", "-3"}, "da 1 a 20, non «-3»"},
      {{"butterworth", "4.5"}, "«4.5» non è un numero intero"},
      {{"butterworth", "quattro"}, "«quattro» non è un numero intero"},
      {{"butterworth", "4", "5"}, "argomento in più «5»"},
      {{"butterworth", "4", "--attenuazione", "40"}, "--attenuazione non si usa con butterworth"},
      {{"butterworth", "4", "-x"}, "opzione sconosciuta «-x»"},
      {{"butterworth", "4", "--rippel", "1"}, "opzione sconosciuta «--rippel»"},
      {{"chebisheff", "4"}, "manca l'opzione --ripple"},
      {{"chebisheff", "4", "--ripple"}, "all'opzione --ripple manca il valore"},
      {{"chebisheff", "4", "--ripple", "1", "--ripple", "2"}, "--ripple è ripetuta"},
      {{"chebisheff", "4", "--ripple", "0"}, "maggiore di 0 dB"},
      {{"chebisheff", "4", "--ripple", "-1"}, "maggiore di 0 dB"},
      {{"chebisheff", "4", "--ripple", "1,5"}, "«1,5» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "uno"}, "«uno» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "inf"}, "«inf» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "nan"}, "«nan» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "0x1p1"}, "«0x1p1» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "1e5000"}, "«1e5000» di --ripple non è un numero"},
      {{"chebisheff", "4", "--ripple", "2000"}, "al più fino a 1000 dB"},
      {{"ellittico", "4", "--ripple", "1", "--attenuazione", "1"}, "maggiore dell'ondulazione"},
      {{"ellittico", "4", "--ripple", "3", "--attenuazione", "2"}, "maggiore dell'ondulazione"},
      {{"ellittico", "4", "--ripple", "1"}, "manca l'opzione --attenuazione"},
      {{"bessel", "4", "--norm", "mag"}, "normalizzazione sconosciuta «mag»"},
      {{"bessel", "4", "--copione"}, "--copione vuole anche --qbp"},
      {{"bessel", "4", "--qbp", "10"}, "--qbp si usa solo insieme a --copione"},
      {{"bessel", "4", "--qbp", "0", "--copione"}, "QBP --qbp deve essere maggiore di 0"},
      {{"bessel", "4", "--qbp", "1e39", "--copione"}, "campo dei numeri di passabanda"},
      {{"bessel", "4", "--copione=si", "--qbp", "1"}, "--copione non vuole un valore"},
      {{"ordine", "--ripple", "1", "--attenuazione", "40"}, "manca l'opzione --selettivita"},
      {{"ordine", "--ripple", "1", "--attenuazione", "40", "--selettivita", "1"},
       "selettività --selettivita deve essere maggiore di 1"},
      {{"ordine", "4", "--ripple", "1", "--attenuazione", "40", "--selettivita", "2"},
       "argomento in più «4»"},
      // Figures that single precision cannot hold, as passabanda could not.
      {{"ordine", "--ripple", "1", "--attenuazione", "40", "--selettivita", "1e3000"},
       "«1e3000» di --selettivita esce dal campo dei numeri di passabanda"},
      {{"ordine", "--ripple", "1e-4900", "--attenuazione", "40", "--selettivita", "2"},
       "«1e-4900» di --ripple esce dal campo"},
      {{"ordine", "--ripple", "1", "--attenuazione", "40", "--selettivita", "1.00000001"},
       "non si distingue da 1"},
      {{"chebisheff", "4", "--ripple", "1e-39"}, "«1e-39» di --ripple esce dal campo"},
      {{"ordine", "--ripple", "1", "--attenuazione", "40", "--selettivita", "2", "--qbp", "1",
        "--copione"},
       "--qbp non si usa con ordine"},
      // The tolerance of the parts: a mask to judge by, and figures in range.
      {{"circuito", "--f0", "1000", "--tolleranza", "1"}, "la resa vuole la maschera"},
      {{"circuito", "--f0", "1000", "--tabella-resa"}, "la resa vuole la maschera"},
      {{"circuito", "--f0", "1000", "--prove", "100"}, "la resa vuole la maschera"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5", "--tolleranza", "0"},
       "--tolleranza va da più di 0 a 50 %"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5", "--tolleranza", "60"},
       "--tolleranza va da più di 0 a 50 %"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5", "--dispersione-q", "-1"},
       "--dispersione-q va da 0 a 50 %"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5", "--prove", "0"},
       "--prove va da 1 a 10000000"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100", "--ripple", ".5", "--tabella", "--tabella-resa"},
       "--tabella e --tabella-resa non vanno insieme"},
      {{"circuito", "--f0", "1000", "--banda", "900", "1100"}, "--banda e --ripple vanno date insieme"},
      // specifiche: the design ripple, and the search for yield.
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--ripple-progetto", ".6"},
       "--ripple-progetto va da più di 0 a --ripple (.5 dB)"},
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--resa", "95"},
       "--resa vuole --tolleranza T"},
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--serie", "E24"},
       "--serie si usa con --tolleranza"},
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--tolleranza", ".1", "--resa", "0"},
       "--resa va da più di 0 a 100 %"},
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--tolleranza", ".1", "--tabella", "--copione"},
       "--tabella e --copione non vanno insieme"},
      {{"specifiche", "--banda", "900", "1100", "--ripple", ".5", "--attenuazione", "40", "--arresto", "700",
        "--tolleranza", ".1", "--tabella-resa"},
       "--tabella-resa non si usa con specifiche"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Rebuilds the line as typed, only to name the case in a failure message.
    for (auto arg : c.args) joined += std::string(arg) + " ";
    try {
      parseCommandLine(c.args);
      // The request itself is of no interest; getting here means that the line was accepted. The
      // failure is recorded and the loop goes on to the next line.
      ADD_FAILURE() << "accepted: " << joined;
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << joined << "-> " << error.what();
    }
  }
}

// The table is what --help, the man page and the completion are made from:
// each command's usage line names exactly the options it takes, every
// option belongs to some command, and --help names them all.
TEST(CommandTable, UsageLinesNameTheOptionsEachCommandTakes) {
  // Gathers the options of all commands, so that the second loop can find a table entry that no
  // command takes.
  std::set<std::string> used;
  for (const CommandSpec& command : commandTable()) {
    // The words of the usage line that are options: "[--qbp" is --qbp.
    std::set<std::string> named;
    const std::string synopsis(command.synopsis);
    std::string word;
    // The added space closes the last word, which would otherwise never be tested. Two separators
    // in a row produce an empty word, which does no harm.
    for (char c : synopsis + " ") {
      if (c == ' ' || c == '\n' || c == '[' || c == ']' || c == '|') {
        // Words without a dash, such as the command name and the value names, are dropped. An
        // equals sign is not a separator, so an option written joined to its value in a usage line
        // would not match its table name.
        if (word.starts_with("-")) named.insert(word);
        word.clear();
      } else {
        word += c;
      }
    }
    std::set<std::string> taken;
    // A usage line shows required and allowed options alike, so both lists go into one set before
    // the comparison.
    for (Option o : command.required) taken.insert(std::string(specOf(o).name));
    for (Option o : command.allowed) {
      // Help is left out because the usage lines do not show it, even where a command allows it.
      if (o != Option::Help) taken.insert(std::string(specOf(o).name));
    }
    // Equality of the sets works both ways: it fails for an option the command takes but does not
    // show, and for one it shows but does not take.
    EXPECT_EQ(named, taken) << command.name;
    // The space after the name keeps a longer name with the same beginning from passing.
    EXPECT_TRUE(synopsis.starts_with(std::string(command.name) + " ")) << synopsis;
    used.insert(taken.begin(), taken.end());
  }
  const std::string help(helpText());
  for (const OptionSpec& entry : optionTable()) {
    // Help was kept out of the set above, so it would fail here without the exception; Version is
    // likewise not required to belong to a command. The help text must still name both.
    if (entry.option != Option::Help && entry.option != Option::Version) {
      EXPECT_TRUE(used.count(std::string(entry.name))) << entry.name;
    }
    EXPECT_NE(help.find(std::string(entry.name)), std::string::npos) << entry.name;
    // This compares addresses: findOption must return the table's own entry. The loop variable
    // therefore has to stay a reference, since a copy would have another address and fail each
    // time.
    EXPECT_EQ(findOption(entry.name), &entry);
  }
  for (const CommandSpec& command : commandTable()) {
    // Only the first line of a usage text is looked for. If there is no line break, find returns
    // npos and substr keeps the whole text.
    const std::string firstLine(command.synopsis.substr(0, command.synopsis.find('\n')));
    EXPECT_NE(help.find("manualetto " + firstLine), std::string::npos) << command.name;
  }
}

TEST(ParseDecimal, OnlyPlainDecimalsAreNumbers) {
  // One variable serves all the calls, so each accepted text is followed at once by a check of its
  // value. After a refusal the value is not looked at.
  long double v = 0.0L;
  EXPECT_TRUE(parseDecimal("2.5e-3", v));
  EXPECT_EQ(v, 2.5e-3L);
  EXPECT_TRUE(parseDecimal(".5", v));
  EXPECT_EQ(v, 0.5L);
  EXPECT_TRUE(parseDecimal("5.", v));
  EXPECT_EQ(v, 5.0L);
  EXPECT_TRUE(parseDecimal("+1E+2", v));
  EXPECT_EQ(v, 100.0L);
  // Each text breaks one rule of the format: no digits at all, an exponent without digits or
  // without a number before it, a blank at either end, or a second point. The C function strtold
  // would accept "0x10" and "infinity", skip the leading blank and stop quietly at trailing
  // characters, so these cases hold the parser to a stricter rule.
  for (std::string_view bad : {"", ".", "-", "1e", "e5", "1 ", " 1", "1.2.3", "0x10", "infinity"}) {
    EXPECT_FALSE(parseDecimal(bad, v)) << bad;
  }
}

}  // namespace
}  // namespace manualetto
