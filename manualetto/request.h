// request.h -- what one run of the booklet is asked to do.
#pragma once
#include "manualetto/bessel.h"

namespace manualetto {

enum class Response { Butterworth, Chebyshev, Bessel, Elliptic };

enum class Action {
  Help,    // --help: the usage text
  Table,   // the prototype table of a response
  Script,  // --qbp Q --copione: the answers for passabanda's manual path
  Order,   // ordine: the least n of each response
};

// The smallest and largest number of poles that the tables cover.
constexpr int minPoles = 1;
constexpr int maxPoles = 20;

// The largest ripple or attenuation accepted, in dB.
constexpr long double maxDecibels = 1000.0L;

struct Request {
  Action action = Action::Help;
  Response response = Response::Butterworth;
  int poles = 0;                      // Table, Script
  long double rippleDb = 0.0L;        // Chebyshev, Elliptic, Order
  long double attenuationDb = 0.0L;   // Elliptic, Order
  long double selectivity = 0.0L;     // Order
  long double qbp = 0.0L;             // Script
  BesselNorm norm = BesselNorm::Delay;  // Bessel
};

}  // namespace manualetto
