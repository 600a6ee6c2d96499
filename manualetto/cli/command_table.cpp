// command_table.cpp -- the table of the booklet's commands and options.
#include "manualetto/cli/command_table.h"

#include <string>

namespace manualetto {

namespace {

// Holds the command line's vocabulary as constant tables: one row per option, one row per command,
// and small lists that tie each command to the options it requires or accepts. The lookup
// functions at the end scan these tables from the top and hand out views, pointers or references
// into them, so nothing is copied and the results stay valid for the whole run. The value and
// option lists come first because the rows refer to them. No state changes after compilation, so
// the functions can be called in any order.
constexpr std::string_view besselNorms[] = {"ritardo", "3db", "fase"};
// The ratios are words to be matched, not numbers: "100" is in the list, while "100.0" is not. The
// same two words are spelled out again in the option's placeholder and in the synopses, which have
// to change with this list.
constexpr std::string_view clockRatios[] = {"100", "50"};
constexpr std::string_view seriesNames[] = {"E12", "E24", "E48", "E96", "E192"};
// The words come from responseWord, as do the names of the table commands, so a response is
// spelled alike as a command and as a value of --risposta. Bessel is left out, so a position in
// this list must not be taken for a position among the four table commands.
constexpr std::string_view scriptResponses[] = {responseWord(Response::Butterworth), responseWord(Response::Chebyshev),
                                                responseWord(Response::Elliptic)};

// A row reads: option, name, second spelling, kind of value, placeholder, permitted words, help
// text. Two more fields are written only where needed: the 2 lets --banda and --arresto take two
// values, and the true after it marks the second as optional, so --arresto accepts one or two
// edges while --banda needs both. Limits such as A > R and defaults such as 401 points appear here
// only as help text; changing one elsewhere means changing the words too. Line breaks inside the
// help text are part of the layout.
constexpr OptionSpec options[] = {
    {Option::Ripple, "--ripple", "", ValueKind::Number, "R", {},
     "ondulazione picco-picco in banda passante, in dB (R > 0)"},
    {Option::Attenuation, "--attenuazione", "", ValueKind::Number, "A", {},
     "attenuazione minima in banda attenuata, in dB (A > R)"},
    {Option::Selectivity, "--selettivita", "--selettività", ValueKind::Number, "S", {},
     "banda attenuata / banda passante del passabanda (S > 1),\ncioè l'Ωs del passabasso prototipo (anche --selettività)"},
    {Option::Norm, "--norm", "", ValueKind::Choice, "NORMA", besselNorms,
     "normalizzazione di Bessel: ritardo (ritardo di gruppo 1 in\ncontinua, il valore usato se manca), 3db "
     "(-3 dB a Ω=1),\nfase (asintoto del Butterworth, fase a metà circa a Ω=1)"},
    {Option::Qbp, "--qbp", "", ValueKind::Number, "Q", {},
     "il QBP totale del passabanda, per --copione (Q > 0)"},
    {Option::Script, "--copione", "", ValueKind::None, "", {},
     "invece della tabella, le risposte per passabanda:\nmanualetto butterworth 4 --qbp 10 --copione | passabanda"},
    {Option::Design, "--progetto", "", ValueKind::Count, "K", {},
     "il K-esimo progetto del trascritto, da 1 (l'ultimo se manca)"},
    {Option::CentreHz, "--f0", "", ValueKind::Number, "HZ", {},
     "la frequenza centrale in Hz, da 0.1 Hz a 1 MHz: frequenze in\nHz, ritardo in secondi (se manca: √(F1·F2) di una banda in\nHz, altrimenti normalizzati, centro 1)"},
    {Option::Tabulate, "--tabella", "", ValueKind::None, "", {},
     "al posto dell'immagine, testo a tabulatori su stdout"},
    {Option::Points, "--punti", "", ValueKind::Count, "N", {},
     "i punti della tabella: in frequenza spaziati in scala\nlogaritmica (401), nel tempo da 0 a --durata (2001)"},
    {Option::From, "--da", "", ValueKind::Number, "F1", {}, "la prima frequenza della tabella"},
    {Option::To, "--a", "", ValueKind::Number, "F2", {}, "l'ultima frequenza della tabella (F2 > F1)"},
    {Option::Poles, "--poli", "", ValueKind::Count, "N", {}, "le curve del nomogramma, n da 1 a N (10, al più 20)"},
    {Option::Output, "-o", "", ValueKind::File, "FILE", {},
     "l'immagine, .png, .svg o .pdf (risposta.png, tempo.png,\nnomogramma.png)"},
    {Option::Clock, "--clock", "", ValueKind::Number, "HZ", {},
     "il clock comune dei filtri a capacità commutate, da 1 Hz a\n200 MHz (se manca, scelto vicino a rapporto·f0)"},
    {Option::Ratio, "--rapporto", "", ValueKind::Choice, "100|50", clockRatios,
     "il rapporto fra clock e frequenza centrale del chip (100)"},
    {Option::SeriesName, "--serie", "", ValueKind::Choice, "SERIE", seriesNames,
     "la serie dei valori normalizzati dei resistori: E12, E24,\nE48, E96 (il valore usato se manca) o E192"},
    {Option::Gain, "--guadagno", "", ValueKind::Number, "G", {}, "il guadagno di picco del filtro intero (1)"},
    {Option::Netlist, "--netlist", "", ValueKind::File, "FILE", {}, "scrive la netlist per ngspice del filtro intero"},
    {Option::Band, "--banda", "", ValueKind::Number, "F1 F2", {},
     "gli estremi della banda passante, dove finisce l'ondulazione", 2},
    {Option::StopEdges, "--arresto", "", ValueKind::Number, "FS1 [FS2]", {},
     "uno o due estremi della banda attenuata, in Hz", 2, true},
    {Option::Verify, "--verifica", "", ValueKind::None, "", {},
     "stato d'uscita 1 se il progetto non rispetta la maschera"},
    {Option::ResponseName, "--risposta", "", ValueKind::Choice, "RISPOSTA", scriptResponses,
     "la risposta del copione: butterworth, chebisheff o ellittico\n(con --tolleranza, la sola che la ricerca prova)"},
    {Option::Requirements, "--requisiti", "", ValueKind::File, "FILE", {},
     "legge i requisiti (e le scelte del progetto) dal file di\n--salva; le opzioni date valgono al posto del file"},
    {Option::Save, "--salva", "", ValueKind::File, "FILE", {},
     "scrive i requisiti nel file, con f0 = √(F1·F2) a piena precisione"},
    {Option::Time, "--tempo", "", ValueKind::None, "", {},
     "la risposta nel tempo: al gradino e al seno di f0 acceso a\nt = 0, e l'assestamento del suo inviluppo"},
    {Option::Duration, "--durata", "", ValueKind::Number, "T", {},
     "la durata della risposta nel tempo, in secondi con --f0 (se\nmanca, finché il polo più lento scende a un millesimo)"},
    {Option::Tolerance, "--tolleranza", "", ValueKind::Number, "T", {},
     "la tolleranza dei resistori, ±T % (uniforme): la resa\ncontro la maschera, con un Monte Carlo"},
    {Option::F0Spread, "--dispersione-f0", "", ValueKind::Number, "P", {},
     "la dispersione propria del chip: f0 di ogni sezione\nentro ±P % (0)"},
    {Option::QSpread, "--dispersione-q", "", ValueKind::Number, "P", {}, "e il suo Q entro ±P % (0)"},
    {Option::Trials, "--prove", "", ValueKind::Count, "N", {}, "i circuiti del Monte Carlo (10000)"},
    {Option::Seed, "--seme", "", ValueKind::Count, "S", {}, "il seme del Monte Carlo (1): una prova si ripete uguale"},
    {Option::YieldTable, "--tabella-resa", "", ValueKind::None, "", {},
     "la resa alle tolleranze 0.05, 0.1, 0.25, 0.5, 1, 2 e 5 %,\na tabulatori"},
    {Option::DesignRipple, "--ripple-progetto", "", ValueKind::Number, "RD", {},
     "l'ondulazione del progetto, più stretta della maschera\n(0 < RD <= R)"},
    {Option::Yield, "--resa", "", ValueKind::Number, "Y", {},
     "la resa voluta in %, per la ricerca del progetto (95)"},
    {Option::Help, "--help", "-h", ValueKind::None, "", {}, "questo aiuto"},
    {Option::Version, "--version", "", ValueKind::None, "", {}, "la versione del programma"},
};

// Every list used as a command's accepted options ends with Help, even when there is nothing else
// to accept, as for ordine. Version is in none of the lists, since it belongs to no command.
constexpr Option helpOnly[] = {Option::Help};
// This list and the next two name required options. An option required by a command is not
// repeated in that command's accepted list, so a full set is the two lists together: chebisheff
// takes Ripple from here and Qbp, Script and Help from its accepted list.
constexpr Option ripple[] = {Option::Ripple};
constexpr Option rippleAttenuation[] = {Option::Ripple, Option::Attenuation};
constexpr Option orderFigures[] = {Option::Ripple, Option::Attenuation, Option::Selectivity};
// Shared by chebisheff and ellittico, so an option added here reaches both commands.
constexpr Option script[] = {Option::Qbp, Option::Script, Option::Help};
// Ripple is optional for Butterworth, unlike for chebisheff and ellittico, which is why it sits in
// an accepted list here.
constexpr Option butterworthOptions[] = {Option::Ripple, Option::Qbp, Option::Script, Option::Help};
constexpr Option besselScript[] = {Option::Norm, Option::Qbp, Option::Script, Option::Help};

// A flat list cannot say that options go together or exclude each other. That --ripple accompanies
// --banda, or that -o and --tabella are alternatives, is told only by the synopsis in the
// command's row.
constexpr Option responseOptions[] = {Option::Design,    Option::CentreHz,  Option::Band,       Option::StopEdges,
                                     Option::Ripple,    Option::Attenuation, Option::Verify,   Option::Requirements,
                                     Option::Output,    Option::Tabulate,  Option::Points,     Option::From,
                                     Option::To,        Option::Time,      Option::Duration,   Option::Help};
// specifiche's requirements, from the line or from --requisiti, and the
// search for a design that is built and meets them.
constexpr Option requirementOptions[] = {Option::Band,       Option::Ripple,       Option::Attenuation,
                                         Option::StopEdges,  Option::Requirements, Option::Save,
                                         Option::Tabulate,   Option::ResponseName, Option::Script,
                                         Option::DesignRipple, Option::SeriesName, Option::Ratio,
                                         Option::Tolerance,  Option::F0Spread,     Option::QSpread,
                                         Option::Trials,     Option::Seed,         Option::Yield,
                                         Option::Help};
// Ripple and Attenuation are merely accepted because the need for them depends on the RISPOSTA
// argument: chebisheff wants the first, ellittico both, butterworth neither.
constexpr Option nomogramOptions[] = {Option::Ripple, Option::Attenuation, Option::Norm,     Option::Poles,
                                      Option::Selectivity, Option::Output, Option::Tabulate, Option::Help};

// Unlike risposta, this command's synopsis offers --tabella and -o side by side rather than as
// alternatives.
constexpr Option circuitOptions[] = {Option::CentreHz,  Option::Design,    Option::Band,       Option::Ripple,
                                     Option::StopEdges, Option::Attenuation, Option::Verify,   Option::Requirements,
                                     Option::Clock,     Option::Ratio,     Option::SeriesName, Option::Gain,
                                     Option::Netlist,   Option::Tabulate,  Option::Tolerance,  Option::F0Spread,
                                     Option::QSpread,   Option::Trials,    Option::Seed,       Option::YieldTable,
                                     Option::Output,    Option::Help};

// One heading for the four table commands, kept in a single constant so that their rows carry
// identical text.
constexpr std::string_view tables = "Tabelle (n da 1 a 20):";

// A row reads: name, action, response, placeholder of the positional argument, required options,
// accepted options, synopsis, heading. The response is set only where the command word itself
// chooses it; nomogramma has nullopt because its response arrives as an argument. specifiche has
// an empty required list because its figures may come from the --requisiti file instead of the
// line. The synopsis is written by hand, so a change to an option list needs the same change
// there. Row order is the order in which commandNames lists the commands.
constexpr CommandSpec commands[] = {
    {responseWord(Response::Butterworth), Action::Table, Response::Butterworth, "N", {}, butterworthOptions,
     "butterworth N [--ripple R] [--qbp Q --copione]", tables},
    {responseWord(Response::Chebyshev), Action::Table, Response::Chebyshev, "N", ripple, script,
     "chebisheff N --ripple R [--qbp Q --copione]", tables},
    {responseWord(Response::Bessel), Action::Table, Response::Bessel, "N", {}, besselScript,
     "bessel N [--norm ritardo|3db|fase] [--qbp Q --copione]", tables},
    {responseWord(Response::Elliptic), Action::Table, Response::Elliptic, "N", rippleAttenuation, script,
     "ellittico N --ripple R --attenuazione A [--qbp Q --copione]", tables},
    {"ordine", Action::Order, std::nullopt, "", orderFigures, helpOnly,
     "ordine --ripple R --attenuazione A --selettivita S", "Ordine minimo:"},
    {"specifiche", Action::Requirements, std::nullopt, "", {}, requirementOptions,
     "specifiche --banda F1 F2 --ripple R --attenuazione A\n--arresto FS1 [FS2] [--requisiti FILE] [--salva FILE]\n"
     "[--ripple-progetto RD]\n"
     "[--tabella | --risposta RISPOSTA --copione]\n"
     "[--serie SERIE --tolleranza T [--risposta RISPOSTA]\n"
     "[--rapporto 100|50] [--resa Y] [--dispersione-f0 P]\n"
     "[--dispersione-q P] [--prove N] [--seme S] [--tabella | --copione]]",
     "Dai requisiti in Hz all'ordine, al QBP e al copione:"},
    {"risposta", Action::Response, std::nullopt, "", {}, responseOptions,
     "risposta [--progetto K] [--f0 HZ] [--requisiti FILE]\n[--tempo [--durata T]] [--banda F1 F2 --ripple R]\n"
     "[--arresto FS1 [FS2] --attenuazione A] [--verifica]\n"
     "[-o FILE | --tabella [--punti N] [--da F1 --a F2]]",
     "La risposta di un progetto (il trascritto di passabanda su standard input):"},
    {"nomogramma", Action::Nomogram, std::nullopt, "RISPOSTA", {}, nomogramOptions,
     "nomogramma RISPOSTA [--ripple R] [--attenuazione A] [--norm NORMA]\n"
     "[--poli N] [--selettivita S] [-o FILE | --tabella]",
     "I nomogrammi (RISPOSTA: butterworth, chebisheff --ripple R, bessel,\n"
     "ellittico --ripple R --attenuazione A):"},
    {"circuito", Action::Circuit, std::nullopt, "", {}, circuitOptions,
     "circuito --f0 HZ [--progetto K] [--requisiti FILE]\n"
     "[--banda F1 F2 --ripple R] [--arresto FS1 [FS2] --attenuazione A]\n"
     "[--verifica] [--clock HZ] [--rapporto 100|50] [--serie SERIE]\n"
     "[--guadagno G] [--netlist FILE] [--tabella] [-o FILE]\n"
     "[--tolleranza T] [--dispersione-f0 P] [--dispersione-q P]\n"
     "[--prove N] [--seme S] [--tabella-resa]",
     "Il circuito di un progetto (il trascritto di passabanda su standard input):"},
};

}  // namespace

std::span<const OptionSpec> optionTable() { return options; }

std::span<const CommandSpec> commandTable() { return commands; }

// Compares whole names, so the caller must cut "--ripple=1" at the "=" first; abbreviations such
// as "--rip" give nullptr. Both spellings lead to the same row: "-h" finds the row of --help.
const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& entry : options) {
    // Most rows have no second spelling. Without the check for an empty alias, an empty name would
    // match the first such row, --ripple, instead of being unknown.
    if (entry.name == name || (!entry.alias.empty() && entry.alias == name)) return &entry;
  }
  return nullptr;
}

// Returns a reference, so callers need no null check. The price is that an Option added without a
// row would quietly be described as --ripple, the first row; add the enumerator and its row
// together.
const OptionSpec& specOf(Option option) {
  for (const OptionSpec& entry : options) {
    if (entry.option == option) return entry;
  }
  return options[0];  // every Option has its row
}

// The match is exact and case-sensitive: "ordine" gives its row, "Ordine" gives nullptr, which the
// caller must test before use.
const CommandSpec* findCommand(std::string_view name) {
  for (const CommandSpec& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Joins the names in table order, with lastJoin before the final one. lastJoin has to bring its
// own spaces: " o " ends the list with "nomogramma o circuito", while "o" would run the words
// together.
std::string commandNames(std::string_view lastJoin) {
  std::string names;
  const std::size_t count = std::size(commands);
  for (std::size_t i = 0; i < count; ++i) {
    // The first name gets no separator. With nine commands, i from 1 to 7 puts a comma and i = 8
    // puts lastJoin; the count comes from the table, so a new row needs no change here.
    if (i > 0) names += i + 1 == count ? lastJoin : std::string_view(", ");
    names += commands[i].name;
  }
  return names;
}

}  // namespace manualetto
