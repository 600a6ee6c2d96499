// chebyshev.h -- the Chebyshev prototype (equal ripple in the pass band).
#pragma once
#include "manualetto/prototype/prototype_cell.h"

namespace manualetto {

// rippleFactor: ε = √(10^(r/10) - 1) for a pass-band ripple of r dB, r > 0,
// formed with expm1 so that a ripple of a thousandth of a dB keeps its digits.
// Example: rippleFactor(1) == .5088471 (to 7 digits).
long double rippleFactor(long double rippleDb);

// chebyshevCells: the cells of the n-pole Chebyshev low-pass whose ripple
// of r dB ends at Ω = 1. With a = arsinh(1/ε) / n and θk = (2k - 1)π / (2n),
// k = 1 .. ⌈n/2⌉, the pole of cell k is -sinh a sin θk + j cosh a cos θk;
// for odd n the last cell is the real pole -sinh a (Qn .5). These are the
// cells that passabanda's own Chebyshev path computes, in the same order,
// here in long double rather than in single precision.
// Example: chebyshevCells(4, 1) == {{.9932296, 3.559044}, {.5285812, .7845484}}.
CellList chebyshevCells(int n, long double rippleDb);

}  // namespace manualetto
