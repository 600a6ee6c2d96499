// order_page.h -- the printed answer of "ordine": the least n of each
// response, one line each, "butterworth", "chebisheff" or "ellittico"
// first and the number n last, between a heading and a note on what n
// means for the band-pass filter.
#pragma once
#include <string>

#include "manualetto/prototype/filter_order.h"
#include "manualetto/prototype/prototype_setup.h"

namespace manualetto {

// orderPage: the text, UTF-8, each line ended by "\n".
// Example (r 1, a 40, S 2): lines "butterworth  n = 8", "chebisheff   n = 5",
// "ellittico    n = 4" among the others.
std::string orderPage(const OrderRequirements& wanted, const LeastOrders& orders);

}  // namespace manualetto
