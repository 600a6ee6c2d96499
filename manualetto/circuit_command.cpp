// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/circuit_command.h"

#include "manualetto/circuit.h"
#include "manualetto/circuit_page.h"
#include "manualetto/netlist.h"

namespace manualetto {

// Builds the circuit once and renders it as a table or as a page, adding the netlist text only
// when the request names a netlist.
CircuitOutput circuitOutput(const DesignResponse& design, const Request& request) {
  const Circuit circuit = buildCircuit(design, request);
  CircuitOutput output;
  output.text = request.table ? circuitTable(circuit) : circuitPage(circuit);
  if (!request.netlist.empty()) output.netlist = netlistText(circuit);
  return output;
}

}  // namespace manualetto
