// script_page.h -- the answers that passabanda's manual path expects for a
// table, one per line, so that
//   manualetto butterworth 4 --qbp 10 --copione | passabanda
// runs the whole design.
//
// One run of the manual path: the path answer "n" (anything but "s"), the
// number of poles, QBP, then Ωn and Qn of each cell, then the continue
// answer. An odd number of poles is typed as it is: passabanda adds one
// and asks for (n + 1)/2 cells, the last being the real pole with Qn .5.
//
// The zeros of an elliptic table take a run of their own, as passabanda
// asks: the first run ends with the continue answer "s" instead of "n",
// and the second run types "n", the number of zeros, the same QBP and the
// zero cells (Qn 1000000), and ends with "n". The whole script is thus one
// passabanda session that designs the poles and then the zeros.
#pragma once
#include <string>

#include "manualetto/prototype/prototype_table.h"
#include "manualetto/cli/request.h"

namespace manualetto {

// scriptText: the script, each answer ended by "\n"; numbers as typedNumber.
// Example (butterworth 2, QBP 10): "n\n2\n10\n1\n.7071068\nn\n".
std::string scriptText(const Request& request, const PrototypeTable& table);

}  // namespace manualetto
