// circuit_picture.h -- the figure of a circuit that circuito builds: what
// the standard values really do against the ideal design and the mask,
// how far the tolerance of the parts spreads it, and the level at the
// output of every section, where one would clip before the output does.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "manualetto/circuit/circuit.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/picture/figure.h"
#include "manualetto/response/mask.h"

namespace manualetto {

struct CircuitDrawing {
  std::string title;
  Roots ideal;                       // the design, its maximum at 0 dB
  Range range{0.1, 10.0};            // normalised, what the design's picture shows
  Range passBand{0.0, 1.0};          // normalised
  std::optional<Mask> mask;          // normalised
  std::optional<LevelSpread> spread; // the 5th and 95th percentile of the Monte Carlo
  std::vector<std::string> caption;  // the verdicts and the yield
};

// circuitPoints: where the figure draws the levels, normalised: the
// magnitude panel's grid and the pass band's zoom, for levelSpread.
// Example: circuitPoints({.5, 2}, {.95, 1.05}) holds points from .5 to 2.
std::vector<double> circuitPoints(const Range& range, const Range& passBand);

// circuitFigure: three panels and a caption:
//   "modulo": the ideal design (black, bold), the circuit of the standard
//     values (blue), normalised to its own maximum as the verdict is, the
//     band of the Monte Carlo between its 5th and 95th percentile (two
//     thin lines), and the mask's forbidden regions, in Hz;
//   "banda passante": the same over the pass band, with the region below -R;
//   "uscite delle sezioni": the level in dB at every section's output
//     (bp1 ... bpK of the netlist) from the filter's input, at its real
//     gain, and the peak gain G;
//   the legend names the curves, the caption holds the verdicts and the
//   yield.
// Example: for a circuit of four sections the third panel has four curves.
Figure circuitFigure(const CircuitDrawing& drawing, const Circuit& circuit);

}  // namespace manualetto
