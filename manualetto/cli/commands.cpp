// commands.cpp -- the commands of the booklet.
#include "manualetto/cli/commands.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <variant>
#include <vector>

#include "manualetto/cli/circuit_command.h"
#include "manualetto/cli/command_line.h"
#include "manualetto/cli/usage_text.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/dialogue/transcript.h"
#include "manualetto/files/output_file.h"
#include "manualetto/numerics/refusal.h"
#include "manualetto/pages/order_page.h"
#include "manualetto/pages/requirements_page.h"
#include "manualetto/pages/response_page.h"
#include "manualetto/pages/table_page.h"
#include "manualetto/picture/drawing.h"
#include "manualetto/picture/nomogram_picture.h"
#include "manualetto/picture/response_picture.h"
#include "manualetto/prototype/filter_order.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/nomogram.h"
#include "manualetto/response/requirements.h"
#include "manualetto/response/requirements_file.h"

namespace manualetto {

namespace {

// ---------------------------------------------------------------- the request's figures

PrototypeSpec prototypeOf(const Request& request) {
  return {request.response, request.poles, request.rippleDb, request.attenuationDb, request.norm};
}

TableRange tableRangeOf(const Request& request) {
  TableRange range;
  if (request.centreHz) range.centreHz = static_cast<double>(*request.centreHz);
  if (request.from) range.span = Range{static_cast<double>(*request.from), static_cast<double>(*request.to)};
  range.points = request.points;
  return range;
}

// The line that says where the centre came from, when it is √(F1·F2) of
// the band: "f0 = √(F1·F2) = 994.9874 Hz, dalla banda.".
std::string centreLine(const Request& request) {
  if (!request.centreFromBand) return "";
  char text[96];
  std::snprintf(text, sizeof text, "f0 = √(F1·F2) = %.7g Hz, dalla banda.\n", static_cast<double>(*request.centreHz));
  return text;
}

std::string outputPath(const Request& request, const char* fallback) {
  return request.output.empty() ? std::string(fallback) : request.output;
}

// ---------------------------------------------------------------- the input

std::string standardInput() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

DesignResponse designOfInput(const Request& request) {
  const TranscriptRead read = readTranscript(standardInput());
  if (const auto* error = std::get_if<TranscriptError>(&read)) throw InputError{error->message};
  try {
    return designResponse(chooseDesign(std::get<std::vector<Design>>(read), request.design));
  } catch (const Refusal& error) {
    throw InputError{error.what()};
  }
}

// ---------------------------------------------------------------- the commands

std::string prototypeText(const PrototypeSpec& spec, bool script, long double qbp) {
  const PrototypeTable table = prototypeTable(spec);
  if (!fitsPassabanda(table)) {
    throw UsageError(
        "la tabella non si può dare a passabanda: i suoi valori escono dalla "
        "singola precisione (oltre 3.4E+38 o sotto 1.2E-38) o Ωs non si distingue da 1");
  }
  return script ? scriptText(table, spec.poles, qbp) : tablePage(spec, table);
}

Outcome helpCommand(const Request&) { return {std::string(helpText())}; }

Outcome versionCommand(const Request&) { return {"manualetto " PASSABANDA_VERSION "\n"}; }

Outcome tableCommand(const Request& request) {
  return {prototypeText(prototypeOf(request), request.action == Action::Script, request.qbp)};
}

Outcome orderCommand(const Request& request) {
  const OrderRequirements wanted{request.rippleDb, request.attenuationDb, request.selectivity};
  const LeastOrders orders = leastOrders(wanted);
  if (!ordersFit(orders)) throw UsageError("l'ordine minimo per questi valori supera 2147483647 poli");
  return {orderPage(wanted, orders)};
}

std::string requirementsScript(const RequirementFigures& figures, const ResponseOrder& order) {
  if (!order.poles) {
    throw UsageError("questa risposta vorrebbe più di " + std::to_string(maxPoles) + " poli: scegline un'altra");
  }
  if (order.response == Response::Chebyshev) return chebyshevPathScript(*order.poles, figures.rippleDb, figures.qbp);
  return prototypeText(orderSpec(figures, order), true, figures.qbp);
}

// What specifiche --salva writes: the file it read, if any, with the
// requirements as this run took them, f0 = √(F1·F2), and the response and
// n of the script.
RequirementsFile savedRequirements(const Request& request, const RequirementFigures& figures,
                                   const ResponseOrder* scripted) {
  RequirementsFile file = request.requirements.value_or(RequirementsFile{});
  file.band = std::vector<double>{figures.f1, figures.f2};
  file.stopEdges = figures.stopEdges;
  file.rippleDb = figures.rippleDb;
  file.attenuationDb = figures.attenuationDb;
  file.centreHz = figures.f0;
  if (scripted) {
    file.response = std::string(responseWord(scripted->response));
    file.poles = *scripted->poles;
  }
  return file;
}

Outcome requirementsCommand(const Request& request) {
  // specifiche takes no centre: its mask stays in Hz.
  const RequirementFigures figures = requirementFigures(*requestMask(request));
  const std::vector<ResponseOrder> orders = responseOrders(figures);
  bool met = false;
  for (const ResponseOrder& order : orders) met = met || order.poles.has_value();
  if (!met) {
    throw UsageError("nessuna risposta rispetta questi requisiti con n fino a " + std::to_string(maxPoles) + " poli");
  }
  Outcome outcome;
  const ResponseOrder* scripted = nullptr;
  if (request.script) {
    for (const ResponseOrder& order : orders) {
      if (order.response == *request.scriptResponse) scripted = &order;
    }
    outcome.text = requirementsScript(figures, *scripted);
  } else {
    outcome.text = request.table ? requirementsTable(figures, orders) : requirementsPage(figures, orders);
  }
  if (!request.savePath.empty()) writeWholeFile(request.savePath, requirementsText(savedRequirements(request, figures, scripted)));
  return outcome;
}

Outcome responseCommand(const Request& request) {
  const DesignResponse design = designOfInput(request);
  const std::optional<Mask> mask = requestMask(request);
  Outcome outcome;
  if (mask) {
    const MaskVerdict verdict = checkMask(design.cascade.total, *mask);
    if (!request.table) outcome.text = centreLine(request) + verdictLine(verdict);
    if (request.verify && !verdict.met) outcome.status = 1;
  }
  if (request.table) {
    outcome.text = responseTable(design, tableRangeOf(request));
    return outcome;
  }
  ResponseDesign picture{design.title,    design.cascade,   design.bandpass, design.range,
                         std::nullopt,    design.passEdges, mask};
  if (request.centreHz) picture.centreHz = static_cast<double>(*request.centreHz);
  drawFigure(responseFigure(picture), outputPath(request, "risposta.png"));
  return outcome;
}

// The point the nomogram is read at: --selettivita with --attenuazione.
std::optional<StopBandRequirement> requirementOf(const Request& request) {
  if (request.selectivity <= 0.0L) return std::nullopt;
  return StopBandRequirement{static_cast<double>(request.selectivity), static_cast<double>(request.attenuationDb)};
}

Outcome nomogramCommand(const Request& request) {
  const Nomogram chart = nomogram(prototypeOf(request), request.poles);
  if (request.table) return {nomogramTable(chart)};
  drawFigure(nomogramFigure(prototypeOf(request), chart, requirementOf(request)),
             outputPath(request, "nomogramma.png"));
  return {};
}

Outcome circuitCommand(const Request& request) {
  const CircuitOutput circuit = circuitOutput(designOfInput(request), request);
  if (!request.netlist.empty()) writeWholeFile(request.netlist, circuit.netlist);
  return {circuit.text, circuit.status};
}

}  // namespace

Outcome runCommand(const Request& request) {
  switch (request.action) {
    case Action::Help: return helpCommand(request);
    case Action::Version: return versionCommand(request);
    case Action::Order: return orderCommand(request);
    case Action::Table:
    case Action::Script: return tableCommand(request);
    case Action::Requirements: return requirementsCommand(request);
    case Action::Response: return responseCommand(request);
    case Action::Nomogram: return nomogramCommand(request);
    case Action::Circuit: return circuitCommand(request);
  }
  return {};
}

}  // namespace manualetto
