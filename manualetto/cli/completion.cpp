// completion.cpp -- the bash completion script, from the command table.
#include "manualetto/cli/completion.h"

#include "manualetto/cli/command_table.h"

namespace manualetto {

namespace {

std::string joined(std::span<const std::string_view> words) {
  std::string text;
  // The space goes in only once there is text, so "a" and "b" give "a b" and an empty list gives
  // "".
  for (std::string_view word : words) text.append(text.empty() ? "" : " ").append(word);
  return text;
}

// The options a command takes, as the table lists them.
std::string optionsOf(const CommandSpec& command) {
  std::string text;
  // The required options come before the allowed ones.
  for (std::span<const Option> options : {command.required, command.allowed}) {
    for (Option option : options) text.append(text.empty() ? "" : " ").append(specOf(option).name);
  }
  return text;
}

// The `case "$prev"` arms: the words of each option of a list, and file
// names for the options that name a file.
std::string valueArms() {
  std::string arms;
  std::string files;
  for (const OptionSpec& entry : optionTable()) {
    if (entry.kind == ValueKind::Choice) {
      // Choices a and b of --norm would give the arm --norm) words="a b" ;; and the words are
      // offered further down the script.
      arms.append("    ").append(entry.name).append(") words=\"").append(joined(entry.choices)).append("\" ;;\n");
    } else if (entry.kind == ValueKind::File) {
      files.append(files.empty() ? "" : "|").append(entry.name);
    }
  }
  // With no file option the pattern would be empty, which bash rejects as a syntax error in the
  // whole function.
  if (!files.empty()) {
    arms.append("    ").append(files).append(")\n");
    arms.append("      COMPREPLY=($(compgen -f -- \"$cur\"))\n");
    // Lets bash treat the replies as file names, quoting spaces for instance; the redirection
    // keeps a bash without compopt quiet.
    arms.append("      compopt -o filenames 2>/dev/null\n");
    arms.append("      return ;;\n");
  }
  return arms;
}

std::string commandArms() {
  std::string arms;
  for (const CommandSpec& command : commandTable()) {
    arms.append("    ").append(command.name).append(") words=\"").append(optionsOf(command)).append("\" ;;\n");
  }
  return arms;
}

// The words of nomogramma's operand: the responses of the table commands.
std::string responseWords() {
  std::string words;
  for (const CommandSpec& command : commandTable()) {
    // The table commands share one action, so a new one joins these words by itself.
    if (command.action == Action::Table) words.append(words.empty() ? "" : " ").append(command.name);
  }
  return words;
}

std::string commandWords() {
  std::string words;
  for (const CommandSpec& command : commandTable()) words.append(words.empty() ? "" : " ").append(command.name);
  // These two are options and not commands, so the table's command names do not include them.
  return words + " --help --version";
}

}  // namespace

std::string bashCompletion() {
  std::string script = "# bash completion of manualetto, made from its command table at build time\n";
  script += "_manualetto() {\n";
  // words starts out empty and local, because the tests below take a non-empty value to mean that
  // an arm has matched.
  script += "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=\n";
  script += "  COMPREPLY=()\n";
  script += "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n";
  script += "    COMPREPLY=($(compgen -W \"" + commandWords() + "\" -- \"$cur\"))\n";
  script += "    return\n";
  script += "  fi\n";
  // The value of an option is tried before the operand and the command's options; after an option
  // with a list only the words of that list are offered.
  script += "  case $prev in\n" + valueArms() + "  esac\n";
  script += "  if [ -n \"$words\" ]; then\n";
  script += "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
  script += "    return\n";
  script += "  fi\n";
  script += "  if [ \"${COMP_WORDS[1]}\" = nomogramma ] && [ \"$COMP_CWORD\" -eq 2 ]; then\n";
  script += "    COMPREPLY=($(compgen -W \"" + responseWords() + "\" -- \"$cur\"))\n";
  script += "    return\n";
  script += "  fi\n";
  // A first word that is no command matches no arm, so words stays empty and nothing is offered.
  script += "  case ${COMP_WORDS[1]} in\n" + commandArms() + "  esac\n";
  script += "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
  script += "}\n";
  script += "complete -F _manualetto manualetto\n";
  return script;
}

}  // namespace manualetto
