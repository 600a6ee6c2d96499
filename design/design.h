// design.h -- the filter design: the design loop with the Chebyshev
// prototype, the manual path, and the low-pass to band-pass conversion.
#pragma once
#include "console/arithmetic.h"

namespace design {

// Shows the introduction, runs one design after the other, and ends the
// program when the user declines to continue. Never returns.
[[noreturn]] void runDesignLoop();

// The path for every other response: the user types the prototype cells.
void runManualEntry();

// Prints the band-pass cells of one low-pass prototype cell (Ωn, Qn) under
// the transformation s -> QBP·(s + 1/s): two for a complex pole pair, one
// for a real pole (Qn = .5).
void convertToBandpass(console::Single qbp, console::Single omega, console::Single q);

}  // namespace design
