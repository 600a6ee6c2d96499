// butterworth.h -- the Butterworth prototype: maximally flat, -3 dB at Ω = 1.
#pragma once
#include "manualetto/prototype/prototype_cell.h"

namespace manualetto {

// butterworthCells: the cells of the n-pole Butterworth low-pass, n >= 1.
// The poles lie on the unit circle at the angles θk = (2k - 1)π / (2n)
// from the jΩ axis, k = 1 .. ⌈n/2⌉, so every Ωn is 1 and Qn = 1 / (2 sin θk);
// for odd n the last cell is the real pole -1 (Qn .5).
// Example: butterworthCells(4) == {{1, 1.3065630}, {1, .5411961}}.
CellList butterworthCells(int n);

// butterworthCells: the same response normalised so that the attenuation at
// Ω = 1 is rippleDb instead of 3 dB (rippleDb <= 0: the -3 dB table): every
// Ωn is ε^(-1/n), ε = √(10^(R/10) - 1).
// Example: butterworthCells(2, 1) has Ωn = 1.401865 (1 dB at Ω = 1).
CellList butterworthCells(int n, long double rippleDb);

}  // namespace manualetto
