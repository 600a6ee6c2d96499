// usage_text.cpp -- help and usage texts, made from the command table.
#include "manualetto/cli/usage_text.h"

#include <string>

#include "manualetto/cli/command_table.h"

namespace manualetto {

namespace {

constexpr std::string_view introduction =
    "Il manualetto di passabanda: le tabelle dei passabasso prototipo normalizzati\n"
    "(Ωn e Qn di ogni cella) e il numero minimo dei poli, da dare al percorso\n"
    "manuale di passabanda; i nomogrammi da cui si legge n; la risposta di un\n"
    "progetto di passabanda, in un'immagine o in una tabella.\n";

constexpr std::string_view closing =
    "Le opzioni prendono il valore dall'argomento seguente o dopo \"=\" (--ripple=0.5).\n"
    "Ogni cella è una riga \"Ωn= ... Qn= ...\" come in passabanda: i poli reali hanno\n"
    "Qn= .5, gli zeri sull'asse jΩ Qn= 1000000. Il passabanda ha ordine 2n.\n"
    "Stato d'uscita: 0 se tutto va bene, 2 per una riga di comando o un trascritto\n"
    "errati, 1 se la scrittura non riesce o, con --verifica, se la maschera non è\n"
    "rispettata. Vedi man manualetto.\n";

constexpr std::size_t optionColumn = 20;

// The columns a UTF-8 text takes: its characters, not its bytes.
std::size_t columnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// "  --ripple R        ondulazione ...", the help's further lines under it;
// a short alias stands before the name ("-h, --help").
void appendOption(std::string& out, const OptionSpec& entry) {
  std::string head = "  ";
  if (entry.alias.starts_with("-") && !entry.alias.starts_with("--")) head.append(entry.alias).append(", ");
  head.append(entry.name);
  if (!entry.valueName.empty()) head.append(" ").append(entry.valueName);
  out += head;
  std::string_view help = entry.help;
  std::size_t used = columnsOf(head);
  if (used >= optionColumn) {  // a long head: its help under it
    out += '\n';
    used = 0;
  }
  for (;;) {
    const std::size_t end = help.find('\n');
    out += std::string(used < optionColumn ? optionColumn - used : 1, ' ');
    out += help.substr(0, end);
    out += '\n';
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
    used = 0;
  }
}

// "manualetto " and the usage of a command after `prefix`, a long usage
// broken over lines indented under its first option.
void appendSynopsis(std::string& out, std::string_view prefix, const CommandSpec& command) {
  const std::size_t indent = prefix.size() + std::string_view("manualetto ").size() + command.name.size() + 1;
  out.append(prefix).append("manualetto ");
  for (char c : command.synopsis) {
    out += c;
    if (c == '\n') out.append(indent, ' ');
  }
  out += '\n';
}

std::string makeHelp() {
  std::string out = "Uso: manualetto COMANDO [ARGOMENTO] [OPZIONI]\n\n";
  out += introduction;
  std::string_view group;
  for (const CommandSpec& command : commandTable()) {
    if (command.group != group) {
      group = command.group;
      out.append("\n").append(group).append("\n");
    }
    appendSynopsis(out, "  ", command);
  }
  out += "\nOpzioni:\n";
  for (const OptionSpec& entry : optionTable()) appendOption(out, entry);
  out += "\n";
  out += closing;
  return out;
}

}  // namespace

std::string_view helpText() {
  static const std::string text = makeHelp();
  return text;
}

std::string usageHint(std::string_view command) {
  std::string out;
  if (const CommandSpec* entry = findCommand(command)) {
    appendSynopsis(out, "Uso: ", *entry);
  } else {
    out.append("Uso: manualetto COMANDO [ARGOMENTO] [OPZIONI], dove COMANDO è\n     ")
        .append(commandNames(" o "))
        .append("\n");
  }
  out += "Per l'aiuto: manualetto --help\n";
  return out;
}

}  // namespace manualetto
