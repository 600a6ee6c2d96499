// circuit_command.cpp -- `manualetto circuito`.
#include "manualetto/cli/circuit_command.h"

#include <cmath>
#include <string>
#include <vector>

#include "manualetto/circuit/circuit.h"
#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/netlist.h"
#include "manualetto/pages/circuit_page.h"
#include "manualetto/pages/yield_page.h"
#include "manualetto/picture/circuit_picture.h"
#include "manualetto/response/mask.h"

namespace manualetto {

namespace {

// What the page says of a circuit against the mask, and of its gain at f0.
CircuitJudgement judgementOf(const DesignResponse& design, const Circuit& circuit, const Request& request,
                             const std::optional<Mask>& mask) {
  CircuitJudgement judgement;
  judgement.centreFromBand = request.centreFromBand;
  // The levels at f0 (ω = 1): the circuit's, and the ideal design's with
  // its peak at G.
  judgement.circuitAtCentreDb = magnitudeDb(circuit.total, 1.0);
  // The gain is added in dB to the ideal level: a gain of 2 raises it by 6.02 dB, a gain of 1
  // leaves it as it is.
  judgement.designAtCentreDb = magnitudeDb(design.cascade.total, 1.0) + 20.0 * std::log10(circuit.gain);
  // Without a mask both verdicts stay empty, so a reader must know that a mask was there before
  // using them.
  if (mask) {
    judgement.design = checkMask(design.cascade.total, *mask);
    judgement.circuit = checkMask(circuit.total, *mask);
  }
  return judgement;
}

// The circuits a picture's band of the Monte Carlo is drawn from.
constexpr int pictureTrials = 2000;

// The lines of a page's text, for a caption.
std::vector<std::string> linesOf(const std::string& text) {
  // A final newline adds no empty line, while empty lines in the middle are kept: \"a\\n\\nb\\n\"
  // gives \"a\", \"\" and \"b\".
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The picture of a circuit, with the lines of its verdict and yield.
Figure pictureOf(const DesignResponse& design, const Circuit& circuit, const std::optional<Mask>& mask,
                 const std::optional<YieldResult>& yield, const ToleranceSetup& tolerance) {
  CircuitDrawing drawing;
  drawing.title = design.title;
  drawing.ideal = design.cascade.total;
  drawing.range = design.range;
  drawing.passBand = design.passEdges;
  drawing.mask = mask;
  if (mask) {
    const MaskVerdict ideal = checkMask(design.cascade.total, *mask);
    const MaskVerdict built = checkMask(circuit.total, *mask);
    drawing.caption.push_back(std::string(ideal.met ? "Il progetto ideale rispetta" : "Il progetto ideale NON rispetta") +
                              " la maschera: " + marginsText(ideal) + ".");
    drawing.caption.push_back(std::string(built.met ? "Il circuito rispetta" : "Il circuito NON rispetta") +
                              " la maschera: " + marginsText(built) + ".");
  }
  // The band is drawn only when maskText has computed a yield, so a circuit without spread or a
  // table of yields leaves it out.
  if (mask && yield) {
    ToleranceSetup few = tolerance;
    // The setup keeps its seed, so the circuits drawn are the first ones of the yield's own run:
    // 2000 of 10000 trials, or all 500 of 500.
    drawing.spread = levelSpread(circuit, *mask, few, circuitPoints(design.range, design.passEdges),
                                 std::min(pictureTrials, tolerance.trials));
    const std::vector<std::string> lines = linesOf(yieldLines(*yield, tolerance));
    for (const std::string& line : lines) {
      // Picks the yield's line by its opening word, so the caption depends on yieldLines starting
      // that line with \"Resa:\".
      if (line.rfind("Resa:", 0) == 0) drawing.caption.push_back(line);
    }
  }
  return circuitFigure(drawing, circuit);
}

// The text of a circuit chosen for its mask: the page with the search and
// the yield, the table of the resistors, or the table of yields.
std::string maskText(const MaskSearch& search, const Mask& mask, const Request& request,
                     const CircuitJudgement& judgement, std::optional<YieldResult>& yield) {
  // yield is also a result: circuitOutput hands it on to the picture. It is computed before the
  // return for --tabella, so that the picture has its band even when the text is only the resistor
  // table.
  const ToleranceSetup tolerance = toleranceSetupOf(request);
  if (hasSpread(tolerance) && !request.yieldTable) yield = monteCarlo(search.circuit, mask, tolerance);
  if (request.yieldTable) return yieldTableText(yieldTable(search.circuit, mask, tolerance));
  if (request.table) return circuitTable(search.circuit);
  std::string text = circuitPage(search.circuit, judgement);
  text.append("\n").append(maskSearchLines(search));
  if (!yield) return text;
  text.append("\n").append(yieldLines(*yield, tolerance));
  // The table of tolerances runs a further Monte Carlo for each of its rows, so it is made only
  // when the resistors have a tolerance of their own.
  if (tolerance.resistorPercent > 0.0) text += loosestLine(yieldTable(search.circuit, mask, tolerance));
  return text;
}

}  // namespace

// Narrows the request's long doubles to double. The ripple and the attenuation are copied even
// without a band or stop edges, so hasLimits must tell whether there is a mask at all.
Mask maskAsGiven(const Request& request) {
  Mask mask;
  if (request.band) {
    mask.band = std::pair{static_cast<double>(request.band->first), static_cast<double>(request.band->second)};
  }
  mask.rippleDb = static_cast<double>(request.rippleDb);
  for (long double edge : request.stopEdges) mask.stopEdges.push_back(static_cast<double>(edge));
  mask.attenuationDb = static_cast<double>(request.attenuationDb);
  return mask;
}

std::optional<Mask> requestMask(const Request& request) {
  const Mask mask = maskAsGiven(request);
  if (!hasLimits(mask)) return std::nullopt;
  // Without a centre the frequencies are taken as normalised already and pass unchanged.
  return request.centreHz ? normalisedMask(mask, static_cast<double>(*request.centreHz)) : mask;
}

// A missing centre becomes 0, which is no usable frequency: the circuit command's parser refuses
// such a request beforehand. The clock keeps the setup's default unless it was given.
CircuitSetup circuitSetupOf(const Request& request) {
  CircuitSetup setup;
  setup.centreHz = static_cast<double>(request.centreHz.value_or(0.0L));
  if (request.clockHz) setup.clockHz = static_cast<double>(*request.clockHz);
  setup.ratio = request.clockRatio;
  setup.series = request.series;
  setup.gain = static_cast<double>(request.gain);
  return setup;
}

// No --tolleranza means 0 %, which hasSpread reads as resistors that do not vary.
ToleranceSetup toleranceSetupOf(const Request& request) {
  ToleranceSetup setup;
  setup.resistorPercent = static_cast<double>(request.tolerancePercent.value_or(0.0L));
  setup.f0Percent = static_cast<double>(request.f0SpreadPercent);
  setup.qPercent = static_cast<double>(request.qSpreadPercent);
  setup.trials = request.trials;
  setup.seed = request.seed;
  return setup;
}

CircuitOutput circuitOutput(const DesignResponse& design, const Request& request) {
  CircuitOutput output;
  const std::optional<Mask> mask = requestMask(request);
  const ToleranceSetup tolerance = toleranceSetupOf(request);
  // Without limits there is nothing to choose the resistors for: the circuit is built directly, no
  // yield exists and the status stays 0.
  if (!mask) {
    const Circuit circuit = buildCircuit(design, circuitSetupOf(request));
    const CircuitJudgement judgement = judgementOf(design, circuit, request, mask);
    output.text = request.table ? circuitTable(circuit) : circuitPage(circuit, judgement);
    if (!request.netlist.empty()) output.netlist = netlistText(circuit);
    if (!request.output.empty()) output.figure = pictureOf(design, circuit, mask, std::nullopt, tolerance);
    return output;
  }
  const MaskSearch search = searchForMask(design, circuitSetupOf(request), *mask);
  const CircuitJudgement judgement = judgementOf(design, search.circuit, request, mask);
  // The verdict is there because judgementOf was given a mask. A miss changes the status only; the
  // text, the netlist and the picture are still made.
  if (request.verify && !judgement.circuit->met) output.status = 1;
  std::optional<YieldResult> yield;
  // Must come before the picture, since this call fills the yield that pictureOf draws from.
  output.text = maskText(search, *mask, request, judgement, yield);
  if (!request.netlist.empty()) output.netlist = netlistText(search.circuit);
  if (!request.output.empty()) output.figure = pictureOf(design, search.circuit, mask, yield, tolerance);
  return output;
}

}  // namespace manualetto
