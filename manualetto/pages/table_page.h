// table_page.h -- the printed prototype table of a table command.
//
// A few lines name the response, its order and its normalisation; then
// every cell is one line in passabanda's own cell layout,
//   "Ωn=" number, next print zone, "Qn=" number,
// the poles first (highest Qn first, a real pole last with Qn .5), then,
// for an elliptic response, the zeros (Qn 1000000). Every number is the
// text of formatSingle for the float nearest to the computed value, as
// passabanda would show it, so it can be typed there as it stands.
#pragma once
#include <string>

#include "manualetto/prototype/prototype_table.h"

namespace manualetto {

// tablePage: the table text, UTF-8, each line ended by "\n".
// Example (butterworth 2): a title, the normalisation "-3 dB a Ω=1", the
// header of the poles, the line "Ωn= 1         Qn= .7071068 " and a hint.
std::string tablePage(const PrototypeSetup& setup, const PrototypeTable& table);

}  // namespace manualetto
