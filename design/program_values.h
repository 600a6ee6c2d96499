// program_values.h -- the values that the design code shares: all single
// precision, program-wide, kept from one design to the next. One struct
// holds them; the design loop is made of them (design_loop.h), so that its
// formulas read with these very names.
#pragma once
#include <array>
#include <string>

#include "runtime/arithmetic.h"

namespace design {

using runtime::Single;

// The last index of the prototype tables: a design lists at most 50 cells.
inline constexpr int protoTableLast = 50;

struct ProgramValues {
  Single pi;            // 3.1415927, the single just above π
  std::string answer;   // the last path or continue answer

  // The Chebyshev prototype.
  Single n;             // poles of the low-pass prototype
  Single r;             // peak-to-peak pass-band ripple in dB
  Single qbp;           // quality factor of the final band-pass filter
  Single epsilon;       // ripple factor
  Single invEpsilon;    // 1 / epsilon
  Single a;             // arsinh(1/ε) / n
  Single cellCount;     // prototype cells
  Single limit;         // upper bound of a cell loop, taken once
  Single k;             // cell counter
  Single sigma, omega;  // pole of cell k: real and imaginary magnitude
  Single cellOmega, cellQ;

  // Entries 0 to protoTableLast; entry k holds cell k.
  std::array<Single, protoTableLast + 1> protoOmega;
  std::array<Single, protoTableLast + 1> protoQ;

  // The manual path.
  Single poles;
  Single manualCells;
  Single j;
};

// tableIndex: the entry of the prototype tables for the counter k, rounded
// half to even; SubscriptOutOfRange outside 0..50.
// Example: tableIndex(50.5) == 50; tableIndex(51) faults.
inline int tableIndex(runtime::Real k) { return runtime::checkedIndex(k, protoTableLast); }

}  // namespace design
