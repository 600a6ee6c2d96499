// response_page.h -- the texts of `risposta` and `nomogramma`: the verdict
// of a mask and the tab-separated tables of --tabella.
#pragma once
#include <optional>
#include <string>

#include "manualetto/response/design_response.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/nomogram.h"

namespace manualetto {

// What a response table covers: the range (normalised, or in Hz with a
// centre) and how many points; without a range, the picture's.
struct TableRange {
  std::optional<double> centreHz;
  std::optional<Range> span;  // in Hz with centreHz, else normalised
  int points = 401;
};

// responseTable: the text of `risposta --tabella`: the header
// "f\tdB\tfase\tritardo", then one row per frequency of the range, numbers
// "%.9g". f is normalised (centre 1) and the delay in units of 1/ω0, or
// with a centre f in Hz and the delay in seconds.
// Example: for the design "s 4 1 10" the row at f = 1 holds dB = -1 (a
// ripple trough of an even order).
std::string responseTable(const DesignResponse& response, const TableRange& range);

// marginsText: "margine minimo X dB in banda passante, Y dB in banda
// attenuata", with the margins the verdict has.
// Example: a verdict of .123 and 8.5 dB gives "margine minimo 0.12 dB in
// banda passante, 8.50 dB in banda attenuata".
std::string marginsText(const MaskVerdict& verdict);

// verdictLine: the Italian line that risposta prints for a mask.
// Example: "La maschera è rispettata: margine minimo 0.00 dB in banda
// passante, 8.86 dB in banda attenuata."
std::string verdictLine(const MaskVerdict& verdict);

// nomogramTable: "Ω\tn=1\tn=2 ...", then the attenuation of each curve at
// each Ω of the grid, numbers "%.9g".
// Example: the first line of a nomogram of three curves is "Ω\tn=1\tn=2\tn=3".
std::string nomogramTable(const Nomogram& chart);

}  // namespace manualetto
