// butterworth.h -- the Butterworth prototype: maximally flat, -3 dB at Ω = 1.
#pragma once
#include "manualetto/prototype_cell.h"

namespace manualetto {

// butterworthCells: the cells of the n-pole Butterworth low-pass, n >= 1.
// The poles lie on the unit circle at the angles θk = (2k - 1)π / (2n)
// from the jΩ axis, k = 1 .. ⌈n/2⌉, so every Ωn is 1 and Qn = 1 / (2 sin θk);
// for odd n the last cell is the real pole -1 (Qn .5).
// Example: butterworthCells(4) == {{1, 1.3065630}, {1, .5411961}}.
CellList butterworthCells(int n);

}  // namespace manualetto
