// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/cli/circuit_command.h"

#include <cmath>

#include "manualetto/circuit/circuit.h"
#include "manualetto/pages/circuit_page.h"
#include "manualetto/circuit/netlist.h"

namespace manualetto {

std::optional<Mask> requestMask(const Request& request) {
  Mask mask;
  if (request.band) {
    mask.band = std::pair{static_cast<double>(request.band->first), static_cast<double>(request.band->second)};
  }
  mask.rippleDb = static_cast<double>(request.rippleDb);
  for (long double edge : request.stopEdges) mask.stopEdges.push_back(static_cast<double>(edge));
  mask.attenuationDb = static_cast<double>(request.attenuationDb);
  if (!hasLimits(mask)) return std::nullopt;
  return request.centreHz ? normalisedMask(mask, static_cast<double>(*request.centreHz)) : mask;
}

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
  CircuitJudgement judgement;
  judgement.centreFromBand = request.centreFromBand;
  // The levels at f0 (ω = 1): the circuit's, and the ideal design's with
  // its peak at G.
  judgement.circuitAtCentreDb = magnitudeDb(circuit.total, 1.0);
  judgement.designAtCentreDb = magnitudeDb(design.cascade.total, 1.0) + 20.0 * std::log10(circuit.gain);
  if (const std::optional<Mask> mask = requestMask(request)) {
    judgement.design = checkMask(design.cascade.total, *mask);
    judgement.circuit = checkMask(circuit.total, *mask);
    if (request.verify && !judgement.circuit->met) output.status = 1;
  }
  output.text = request.table ? circuitTable(circuit) : circuitPage(circuit, judgement);
  if (!request.netlist.empty()) output.netlist = netlistText(circuit);
  return output;
}

}  // namespace manualetto
