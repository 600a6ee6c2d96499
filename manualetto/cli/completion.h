// completion.h -- the bash completion of manualetto, made from its command
// table: the commands, the options of each, the words some options take,
// and file names after the options that name a file.
#pragma once
#include <string>

namespace manualetto {

// bashCompletion: the script that `complete -F _manualetto manualetto`
// installs, for share/bash-completion/completions/manualetto.
// Example: after sourcing it, completing "manualetto bessel 4 --norm " offers
// ritardo, 3db and fase.
std::string bashCompletion();

}  // namespace manualetto
