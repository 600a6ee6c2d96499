// circuit_command.h -- `manualetto circuito`: the resistors of the
// switched-capacitor sections of a band-pass design, and its ngspice deck.
#pragma once
#include <optional>
#include <string>

#include <optional>

#include "manualetto/circuit/circuit.h"
#include "manualetto/picture/figure.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/mask.h"
#include "manualetto/cli/request.h"

namespace manualetto {

struct CircuitOutput {
  std::string text;     // the page, or with --tabella the table
  std::string netlist;  // the deck; empty unless request.netlist is set
  std::optional<Figure> figure;  // with -o: the circuit's picture
  int status = 0;       // 1 under --verifica when the circuit does not meet the mask
};

// maskAsGiven: the mask of --banda, --ripple, --arresto and --attenuazione
// (or of --requisiti) as given, in Hz or normalised.
// Example: --banda 900 1100 gives the band (900, 1100).
Mask maskAsGiven(const Request& request);

// requestMask: the mask of --banda, --ripple, --arresto and --attenuazione
// (or of --requisiti), normalised by the request's centre when it has one;
// nothing without limits.
// Example: --banda 900 1100 with f0 = 994.99 gives the band (.9045, 1.1055).
std::optional<Mask> requestMask(const Request& request);

// circuitSetupOf: what the request's --f0, --clock, --rapporto, --serie and
// --guadagno ask the circuit to be built with.
// Example: circuitSetupOf(circuito --f0 1000).ratio == 100.
CircuitSetup circuitSetupOf(const Request& request);

// toleranceSetupOf: the tolerance of --tolleranza, --dispersione-f0 and -q,
// --prove and --seme.
// Example: toleranceSetupOf(circuito --f0 1000).trials == 10000.
ToleranceSetup toleranceSetupOf(const Request& request);

// circuitOutput: the output of `circuito` for a design read from a
// transcript (circuit.h says how the circuit is chosen, circuit_page.h and
// netlist.h what is written). With a mask (normalised to the centre) the
// resistors are chosen for it (mask_search.h), and the page judges the
// ideal design and the circuit of the standard values (the product of its
// sections' obtained responses, Circuit::total) by checkMask, as risposta
// judges a design; --verifica makes the status 1 when the circuit misses
// it. With a tolerance it also gives the yield (tolerance.h, yield_page.h),
// and with --tabella-resa the text is the table of yields by tolerance.
// With -o the picture of the circuit (circuit_picture.h). Throws Refusal
// with an Italian message for a low-pass-only design (QBP <= 0), a clock
// at which some section would need a resistor ratio outside the range
// (naming the section and the clocks that would do), a section out of
// reach, and a gain the range cannot set. The caller writes the deck to
// request.netlist.
// Example: for the design "s 4 1 10" and --f0 10000 --tabella, text begins
// "sezione\tfc\tQ\tR1" and has four rows.
CircuitOutput circuitOutput(const DesignResponse& design, const Request& request);

}  // namespace manualetto
