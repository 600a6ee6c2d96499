// design.h -- the filter design: the design loop with the Chebyshev
// prototype, the manual path, and the low-pass to band-pass conversion.
#pragma once
#include "design/program_values.h"

namespace design {

// Shows the introduction, runs one design after the other, and ends the
// program when the user declines to continue. Never returns.
[[noreturn]] void runDesignLoop();

// Prints the band-pass cells of one low-pass prototype cell (Ωn, Qn) under
// the transformation s -> QBP·(s + 1/s): two for a complex pole pair, one
// for a real pole (Qn = .5); when a real pole's Ωn exceeds 2·QBP that one
// cell has fcn 1 and Qn = QBP/Ωn below .5, its two poles real. Reads the
// program's pi and its arguments, and writes neither.
// Example: QBP 10, Ωn .5285812, Qn .7845484 prints the cells fcn 1.020577
// and fcn .9798381, each with Qn about 29.69; QBP .1888698, Ωn 1.23412,
// Qn .5 prints fcn 1, Qn .1530401.
void convertToBandpass(const ProgramValues& program, Single qbp, Single omega, Single q);

}  // namespace design
