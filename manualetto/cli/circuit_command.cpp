// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/cli/circuit_command.h"

#include "manualetto/circuit/circuit.h"
#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/netlist.h"
#include "manualetto/pages/circuit_page.h"
#include "manualetto/pages/yield_page.h"
#include "manualetto/response/mask.h"

namespace manualetto {

namespace {

// The text of a circuit chosen for its mask: the page with the search and
// the yield, the table of the resistors, or the table of yields.
std::string maskText(const MaskSearch& search, const Mask& mask, const Request& request) {
  const ToleranceSpec tolerance = toleranceSpecOf(request);
  if (request.yieldTable) return yieldTableText(yieldTable(search.circuit, mask, tolerance));
  if (request.table) return circuitTable(search.circuit);
  std::string text = circuitPage(search.circuit);
  text.append("\n").append(maskSearchLines(search));
  if (!hasSpread(tolerance)) return text;
  text.append("\n").append(yieldLines(monteCarlo(search.circuit, mask, tolerance), tolerance));
  if (tolerance.resistorPercent > 0.0) text += loosestLine(yieldTable(search.circuit, mask, tolerance));
  return text;
}

}  // namespace

CircuitSpec circuitSpecOf(const Request& request) {
  CircuitSpec spec;
  spec.centreHz = static_cast<double>(request.centreHz.value_or(0.0L));
  if (request.clockHz) spec.clockHz = static_cast<double>(*request.clockHz);
  spec.ratio = request.clockRatio;
  spec.series = request.series;
  spec.gain = static_cast<double>(request.gain);
  return spec;
}

ToleranceSpec toleranceSpecOf(const Request& request) {
  ToleranceSpec spec;
  spec.resistorPercent = static_cast<double>(request.tolerancePercent.value_or(0.0L));
  spec.f0Percent = static_cast<double>(request.f0SpreadPercent);
  spec.qPercent = static_cast<double>(request.qSpreadPercent);
  spec.trials = request.trials;
  spec.seed = request.seed;
  return spec;
}

CircuitOutput circuitOutput(const DesignResponse& design, const Request& request, const std::optional<Mask>& mask) {
  CircuitOutput output;
  if (!mask) {
    const Circuit circuit = buildCircuit(design, circuitSpecOf(request));
    output.text = request.table ? circuitTable(circuit) : circuitPage(circuit);
    if (!request.netlist.empty()) output.netlist = netlistText(circuit);
    return output;
  }
  const MaskSearch search = searchForMask(design, circuitSpecOf(request), *mask);
  output.text = maskText(search, *mask, request);
  if (!request.netlist.empty()) output.netlist = netlistText(search.circuit);
  return output;
}

}  // namespace manualetto
