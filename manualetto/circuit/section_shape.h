// section_shape.h -- each section of a circuit as a biquad at frequencies
// normalised to the design's centre, and the levels of a cascade of them
// on a grid, worked out fast: the tolerance analysis and the resistors
// chosen for a mask evaluate them thousands of times.
//
// A section's gain is a constant factor, which the normalisation of the
// verdict (mask.h, judgeLevels) takes away; only its shape counts. With
// x = ω², a = ω0², b = (ω0/Q)² and c = ωn²:
//
//   |H(jω)|² ∝ x / ((a − x)² + b·x)          the band-pass output
//   |H(jω)|² ∝ (c − x)² / ((a − x)² + b·x)   the notch output
//
// and in the four-resistor mode, with f_i normalised to the centre,
// a = f_i²·R2/R4, b = f_i²·(R2/R3)², c = f_i²·Rh/Rl.
#pragma once
#include <span>
#include <vector>

#include "manualetto/circuit/circuit.h"

namespace manualetto {

struct SectionShape {
  double a = 0, b = 0;  // the poles: ω0², (ω0/Q)²
  double c = 0;         // the zeros of a notch: ωn²
  bool notch = false;
};

// poleShape: the shape of a section of resistors R2, R3, R4 at the chip
// frequency fi (normalised), without zeros.
// Example: poleShape(10e3, 100e3, 10e3, 1) has a == 1 and b == .01 (ω0 1, Q 10).
SectionShape poleShape(double r2, double r3, double r4, double fi);

// circuitShapes: the shapes of the sections of a circuit, in its order.
// Example: a circuit of the design "s 4 1 10" has four shapes, none a notch.
std::vector<SectionShape> circuitShapes(const Circuit& circuit);

// The levels of cascades of sections on one grid of frequencies: the
// squares of the frequencies, and room for the products, kept from one
// cascade to the next.
class CascadeLevels {
 public:
  // Example: CascadeLevels(grid.omega) for the points of a mask's grid.
  explicit CascadeLevels(const std::vector<double>& omega);

  // levelsDb: 10·log10 of the product of the sections' |H|² at each
  // point, up to a constant: the quotient of the products of as many
  // numerators and denominators as keep them within 10^±280 over the
  // grid, one logarithm of each (to about 1e-10 dB), and the band-pass
  // numerators x from a logarithm taken once. Exactly at a notch's
  // frequency the level is some -3000 dB.
  // Example: for the one shape poleShape(10e3, 100e3, 10e3, 1) the level
  // at ω = 1 is 20 dB, 10·log10(1 / .01).
  const std::vector<double>& levelsDb(std::span<const SectionShape> shapes);

  // squares: ω² at each point.
  // Example: CascadeLevels({2}).squares() == {4}.
  const std::vector<double>& squares() const { return x; }

 private:
  std::vector<double> x, logX, ratio, sum, levels;
};

}  // namespace manualetto
