// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/cli/circuit_command.h"

#include "manualetto/circuit/circuit.h"
#include "manualetto/pages/circuit_page.h"
#include "manualetto/circuit/netlist.h"

namespace manualetto {

CircuitSpec circuitSpecOf(const Request& request) {
  CircuitSpec spec;
  spec.centreHz = static_cast<double>(request.centreHz.value_or(0.0L));
  if (request.clockHz) spec.clockHz = static_cast<double>(*request.clockHz);
  spec.ratio = request.clockRatio;
  spec.series = request.series;
  spec.gain = static_cast<double>(request.gain);
  return spec;
}

CircuitOutput circuitOutput(const DesignResponse& design, const Request& request) {
  const Circuit circuit = buildCircuit(design, circuitSpecOf(request));
  CircuitOutput output;
  output.text = request.table ? circuitTable(circuit) : circuitPage(circuit);
  if (!request.netlist.empty()) output.netlist = netlistText(circuit);
  return output;
}

}  // namespace manualetto
