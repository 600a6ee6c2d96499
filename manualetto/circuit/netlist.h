// netlist.h -- an ngspice deck of a circuit (circuit.h), to run as it is
// with `ngspice -b FILE`.
//
// Each section is a subcircuit: the continuous-time equivalent of one chip
// section in the four-resistor mode. An inverting summer (an ideal op-amp,
// a voltage source of gain 10^7) has R2 from its output HP back to its
// summing node, and Vin through R1, BP through R3 and LP through R4 into
// that node; BP = (ωi/s)·HP and LP = (ωi/s)·BP are integrators of unity
// gain at fi = fCLK/ratio, each a current source into a capacitor with a
// large resistor to ground (for the operating point) and a unity buffer
// that drives the resistors; the capacitor scales with 1/fi and the
// resistor keeps the integrator's DC gain at 1e9, so that the deck is the
// same circuit at every f0, only its frequency scale changes. A notch section adds the external op-amp,
// HP through Rh and LP through Rl into Rg. The section outputs are the
// nodes bp1 .. bpK in cascade order (the notch output, for a notch
// section), the filter's output is `out`, the input `Vin in 0 AC 1`.
#pragma once
#include <string>

#include "manualetto/circuit/circuit.h"

namespace manualetto {

// The frequencies of the deck's `.ac dec` analysis.
struct AcSweep {
  double fromHz = 0, toHz = 0;
  int pointsPerDecade = 0;
};

// acSweep: a log range centred on f0, the narrowest of the widths
// 1.5·10^(k/20), k = 0, 1, ..., at both of whose edges the filter is 60 dB
// or more below its peak, at most a decade each side (an elliptic stop
// band that never gets 60 dB down); points enough for 300 in the pass band
// (so that a sampled peak misses the true one by a few thousandths of a
// dB), from 100 to 50000 a decade.
// Example: for "s 4 1 10" at 10 kHz the range lies inside 1 kHz .. 100 kHz
// and holds 10 kHz.
AcSweep acSweep(const Circuit& circuit);

// netlistText: the deck: a title line, comments on the design, the clock
// and where the continuous-time model stops holding (near fCLK/2, aliasing,
// the sampled-data error at low ratios), one subcircuit per section with
// its resistors as resistor elements, the cascade, `.ac dec` over
// acSweep, `.print ac vdb(out)` and `.end`. Lines end in "\n".
// Example: the deck of a circuit of four sections holds ".subckt sezione1
// in bp" .. ".subckt sezione4 in bp" and "X4 bp3 bp4 sezione4".
std::string netlistText(const Circuit& circuit);

}  // namespace manualetto
