// circuit_page.h -- the texts of `circuito`: the readable page and the
// tab-separated table of --tabella.
#pragma once
#include <string>

#include <optional>

#include "manualetto/circuit/circuit.h"
#include "manualetto/response/mask.h"

namespace manualetto {

// The worst figures of a circuit, for the page and the measurements.
struct CircuitErrors {
  double f0 = 0, q = 0, fn = 0;  // the largest |relative error|
  double peakDb = 0;             // the largest |peak − 20·log10 G|
  int f0Section = 0, qSection = 0, fnSection = 0, peakSection = 0;  // from 1; 0 when there is none
};

// worstErrors: the largest errors over the sections, and where they are.
// Example: for a circuit of one section with f0Error .001 and qError -.004,
// f0 == .001 and q == .004, both in section 1.
CircuitErrors worstErrors(const Circuit& circuit);

// What the page says of the circuit beside its resistors: its verdict and
// the ideal design's against the mask, when there is one, and the levels
// at f0 (in dB from the filter's input, at frequencies normalised to f0).
struct CircuitJudgement {
  std::optional<MaskVerdict> design, circuit;
  double designAtCentreDb = 0;   // the ideal design's, its peak at G
  double circuitAtCentreDb = 0;  // the circuit's, from its obtained values
  bool centreFromBand = false;   // f0 is √(F1·F2) of the mask's band
};

// judgementLines: the lines of the judgement: "f0 = √(F1·F2) = … Hz, dalla
// banda." when so, then with a mask "Il progetto ideale rispetta la
// maschera:" and "Il circuito rispetta la maschera:" ("NON rispetta" when
// missed), each followed on an indented line by "margine minimo X dB in
// banda passante, Y dB in banda attenuata."; then the gain at f0 of the
// circuit against that of the ideal design with its peak at G, its error in
// dB and in %.
// Example: a circuit 0.1 dB below its design at f0 has the line
// "  errore -0.100 dB (-1.145 %)".
std::string judgementLines(const Circuit& circuit, const CircuitJudgement& judgement);

// circuitPage: the page in Italian: a heading with the design, f0, the
// series, the range and G; a table of the resistors, one row per section in
// cascade order (fc in Hz and Q asked for, R1 .. R4, and Rh, Rl, Rg for a
// notch section, written "49.9k"); a table of what they give (f0 and Q with
// their errors in %, fn and its error, H0BP, the peak in dB of the gain from
// the input to the section's output); then the clock and how it was chosen,
// the number of chips (two sections each) and of notch op-amps, the worst
// errors, and judgementLines. Lines of at most 80 columns.
// Example: for the design "s 4 1 10" at 10 kHz the page has four rows in
// each table and "Chip: 2".
std::string circuitPage(const Circuit& circuit, const CircuitJudgement& judgement = {});

// circuitTable: the --tabella text: the header "sezione\tfc\tQ\tR1\tR2\tR3\t
// R4\tRh\tRl\tRg\tf0\tQ_ottenuto\tfn\tH0BP\tpicco_dB", then one row per
// section in cascade order; resistors in ohms, frequencies in Hz (fc asked
// for; f0 and fn obtained), numbers "%.9g", "-" where a column does not
// apply (Rh, Rl, Rg, fn of a section without zeros); H0BP = −R3/R1 signed.
// Example: a row "1\t9798.381\t29.69109\t49900\t..." for the first section
// of "s 4 1 10" at 10 kHz.
std::string circuitTable(const Circuit& circuit);

}  // namespace manualetto
