// mask_search.h -- the resistors of a circuit chosen for a mask: not each
// section's nearest f0 and Q, but the combination of all the sections'
// candidates, and the clock when none is given, at which the circuit's
// worst margin against the mask is largest.
//
// The steps:
//   1. the circuit of the nearest values (buildCircuit), whose refusals
//      stand, and the grid of the verdict, maskGrid(mask, its total);
//   2. the clocks: the one given, or a dozen of the window of buildCircuit
//      (circuit.h), the best by its own ranking (fewest sections out of
//      their bounds, least worst deviation), each at least 0.05 % from the
//      others;
//   3. at each clock, each section's candidates: the eight pole fits of
//      least deviation (every pair (R2, R4) within the series' f0 bound,
//      with the R3 nearest Q·√(R2·R4) and the one next to it on the other
//      side), and the four notch pairs (Rh, Rl) of least fn error;
//   4. coordinate descent from each section's best fit: section by section,
//      the candidate (poles, then zeros) that makes the worst margin of the
//      whole circuit largest (the sum of both margins between equal ones),
//      until a round changes nothing, at most four rounds; each circuit is
//      judged by judgeLevels on the grid of step 1, its levels the sum of
//      each candidate's levels;
//   5. the best of every clock placed with its gains (buildCircuitOf); a
//      section whose peak then misses G by more than the series' gain
//      bound (its R1 target in a wide gap of E24, say) takes the pole
//      candidate whose R1 rounds best, of those that cost the worst
//      margin no more than 0.005 dB;
//   6. kept when its own verdict (checkMask) has a larger worst margin than
//      the nearest values' circuit.
#pragma once
#include "manualetto/circuit/circuit.h"
#include "manualetto/response/mask.h"

namespace manualetto {

struct MaskSearch {
  Circuit circuit;      // the chosen circuit (chosenForMask), or that of the nearest values
  MaskVerdict before;   // checkMask of the nearest values' circuit
  MaskVerdict after;    // checkMask of the chosen circuit
  int clocks = 0;       // clocks searched
  int combinations = 0; // circuits judged
};

// searchForMask: the circuit of the design for `setup` chosen for `mask`
// (normalised to setup.centreHz). buildCircuit's Refusals, for a design
// that cannot be built at all.
// Example: for the Chebyshev design n = 4, .5 dB of a band from 900 to
// 1100 Hz against that band, with E96, the nearest values give a worst
// margin of -0.07 dB and the resistors chosen -0.04 dB.
MaskSearch searchForMask(const DesignResponse& design, const CircuitSetup& setup, const Mask& mask);

}  // namespace manualetto
