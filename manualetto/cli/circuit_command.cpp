// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/cli/circuit_command.h"

#include "manualetto/circuit/circuit.h"
#include "manualetto/pages/circuit_page.h"
#include "manualetto/circuit/netlist.h"

namespace manualetto {

CircuitOutput circuitOutput(const DesignResponse& design, const Request& request) {
  const Circuit circuit = buildCircuit(design, request);
  CircuitOutput output;
  output.text = request.table ? circuitTable(circuit) : circuitPage(circuit);
  if (!request.netlist.empty()) output.netlist = netlistText(circuit);
  return output;
}

}  // namespace manualetto
