// prototype_setup.h -- which prototype a table, a nomogram curve or a
// design is made of: the response, the number of poles and the figures
// that response takes.
#pragma once
#include <string_view>

#include "manualetto/prototype/bessel.h"

namespace manualetto {

enum class Response { Butterworth, Chebyshev, Bessel, Elliptic };

// responseWord: the word that names a response on the command line, in
// the pages and in the tables.
// Example: responseWord(Response::Chebyshev) == "chebisheff".
constexpr std::string_view responseWord(Response response) {
  switch (response) {
    case Response::Butterworth: return "butterworth";
    case Response::Chebyshev: return "chebisheff";
    case Response::Bessel: return "bessel";
    case Response::Elliptic: return "ellittico";
  }
  return "";
}

// The smallest and largest number of poles that the tables cover.
constexpr int minPoles = 1;
constexpr int maxPoles = 20;

struct PrototypeSetup {
  Response response = Response::Butterworth;
  int poles = 0;
  long double rippleDb = 0.0L;       // Chebyshev, elliptic; Butterworth: R dB at Ω = 1 (0: -3 dB)
  long double attenuationDb = 0.0L;  // elliptic: the stop band's
  BesselNorm norm = BesselNorm::Delay;
};

}  // namespace manualetto
