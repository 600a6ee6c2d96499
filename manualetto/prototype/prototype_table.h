// prototype_table.h -- the table that a table command asks for: the cells
// of the poles and, for the elliptic response, of the zeros.
#pragma once
#include <optional>

#include "manualetto/prototype/prototype_cell.h"
#include "manualetto/prototype/prototype_setup.h"

namespace manualetto {

struct PrototypeTable {
  CellList poles;
  CellList zeros;                           // elliptic only
  std::optional<long double> stopBandEdge;  // elliptic only: Ωs
};

// prototypeTable: the cells of the prototype `setup` names.
// Example: butterworth 3 gives the poles {{1, 1}, {1, .5}} and no zeros.
PrototypeTable prototypeTable(const PrototypeSetup& setup);

// fitsPassabanda: whether every value of the table is a normal, finite
// single-precision number, so that passabanda can take it as typed (a
// 1000 dB elliptic stop band puts Ωs and its zeros beyond 10^38), and an
// elliptic stop band begins at an Ωs that single precision tells from 1
// (a stop band 0.1 dB above a 1 dB ripple with n = 12 does not).
// Example: the table of butterworth 3 fits.
bool fitsPassabanda(const PrototypeTable& table);

}  // namespace manualetto
