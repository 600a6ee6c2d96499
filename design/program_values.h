// program_values.h -- the values that the design code shares. All single
// precision, program-wide, kept from one design to the next.
#pragma once
#include <array>
#include <string>

#include "console/arithmetic.h"

namespace design {

using console::Single;

inline Single pi;            // 3.1415927, the single just above π
inline std::string answer;   // the last path or continue answer

// The Chebyshev prototype.
inline Single n;             // poles of the low-pass prototype
inline Single r;             // peak-to-peak pass-band ripple in dB
inline Single qbp;           // quality factor of the final band-pass filter
inline Single epsilon;       // ripple factor
inline Single invEpsilon;    // 1 / epsilon
inline Single a;             // arsinh(1/ε) / n
inline Single cellCount;     // prototype cells
inline Single limit;         // upper bound of a cell loop, taken once
inline Single k;             // cell counter
inline Single sigma, omega;  // pole of cell k: real and imaginary magnitude
inline Single cellOmega, cellQ;

inline std::array<Single, 51> protoOmega;
inline std::array<Single, 51> protoQ;

// The manual path.
inline Single poles;
inline Single manualCells;
inline Single j;

}  // namespace design
