// script_design.h -- the design that passabanda makes of a script, worked
// out here without running it: the cells of its transcript, as the
// transcript reader reads them back.
//
// passabanda keeps every value in single precision and works out every
// expression in x87 extended precision (long double), rounding it to single
// precision where it is assigned; it prints each cell with seven figures
// (text::formatSingle), and the reader parses that text. These functions do
// the same, step by step, so that the cells they give are the ones of the
// transcript, and a search made on them (the resistors of a circuit, its
// yield) is the one that `circuito` makes on the transcript:
//   - a typed answer is parsed as passabanda parses it (text::parseNumber);
//   - the Chebyshev path works out its cells from n, r and QBP;
//   - every prototype cell goes to band-pass under s -> QBP·(s + 1/s), the
//     root with the non-negative imaginary part, its modulus fc and
//     Q = −fc/(2·Re); a real pole with a positive radicand (a band wider
//     than 2·QBP) gives one cell of fc 1 and Q = −1/(2u).
#pragma once
#include <optional>

#include "manualetto/dialogue/transcript.h"
#include "manualetto/prototype/prototype_table.h"

namespace manualetto {

// manualPathDesign: the design of scriptText(table, poles, qbp) run through
// passabanda (the poles, then the zeros of an elliptic table in a run of
// their own), or nullopt where passabanda would stop on a fault (a Qn or a
// QBP of 0, a value beyond single precision).
// Example: for butterworth 2 at QBP 10, one design whose prototype cell is
// (1, .7071068) and whose band-pass cells are (1.036003, 14.15096) and
// (.9652482, 14.15098), as the transcript prints them.
std::optional<Design> manualPathDesign(const PrototypeTable& table, int poles, long double qbp);

// chebyshevPathDesign: the design of chebyshevPathScript(n, rippleDb, qbp)
// run through passabanda, or nullopt on a fault.
// Example: (4, 1, 10) gives the prototype cells (.9932296, 3.559044) and
// (.5285812, .7845484), two band-pass cells after each.
std::optional<Design> chebyshevPathDesign(int n, double rippleDb, double qbp);

}  // namespace manualetto
