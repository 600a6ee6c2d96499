// script_text.h -- the answers that passabanda's manual path expects for a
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

#include "manualetto/prototype/prototype_cell.h"
#include "manualetto/prototype/prototype_table.h"

namespace manualetto {

// scriptText: the script of a table of `poles` poles at QBP `qbp`, each
// answer ended by "\n"; numbers as typedNumber.
// Example (butterworth 2, QBP 10): "n\n2\n10\n1\n.7071068\nn\n".
std::string scriptText(const PrototypeTable& table, int poles, long double qbp);

// The largest magnitude that a script may lead passabanda to work with:
// 10^30, well inside single precision (3.4E+38), so that the rounding of
// the typed values cannot take it over.
inline constexpr long double passabandaMargin = 1e30L;

// conversionFits: whether passabanda turns each cell into its band-pass
// cells at QBP `qbp` with every value it works out, squares included,
// within passabandaMargin and away from zero where it divides: worked out
// here by the same steps, from the cells as typed. A tiny QBP makes
// passabanda overflow.
// Example: conversionFits(butterworth 4, 10) is true; (butterworth 4,
// 1E-15) is false.
bool conversionFits(const CellList& cells, long double qbp);

// chebyshevPathFits: whether passabanda's Chebyshev path for n, r and QBP
// (its cells `cells`) stays within passabandaMargin: the ripple factor
// √(10^(r/10) − 1) and, with QBP > 0, the conversion of each cell.
// Example: (chebisheff 4 --ripple 1, 1, 10) fits; r = 800 dB does not.
bool chebyshevPathFits(const CellList& cells, long double rippleDb, long double qbp);

// chebyshevPathScript: passabanda's own Chebyshev path for n, r and QBP:
// "s", the three answers, an empty answer for each wait (before cells 4,
// 8, ...), and "n" to end. Example: (4, .5, 10) == "s\n4\n.5\n10\nn\n".
std::string chebyshevPathScript(int n, double rippleDb, double qbp);

}  // namespace manualetto
