// commands.cpp -- the commands of the booklet.
#include "manualetto/cli/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

#include "manualetto/circuit/yield_design.h"
#include "manualetto/cli/circuit_command.h"
#include "manualetto/cli/command_line.h"
#include "manualetto/cli/progress_line.h"
#include "manualetto/cli/usage_text.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/dialogue/typed_number.h"
#include "manualetto/dialogue/transcript.h"
#include "manualetto/files/output_file.h"
#include "manualetto/numerics/refusal.h"
#include "manualetto/pages/order_page.h"
#include "manualetto/pages/requirements_page.h"
#include "manualetto/pages/response_page.h"
#include "manualetto/pages/table_page.h"
#include "manualetto/pages/time_page.h"
#include "manualetto/pages/yield_page.h"
#include "manualetto/picture/drawing.h"
#include "manualetto/picture/nomogram_picture.h"
#include "manualetto/picture/response_picture.h"
#include "manualetto/picture/time_picture.h"
#include "manualetto/prototype/filter_order.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/nomogram.h"
#include "manualetto/response/requirements.h"
#include "manualetto/response/requirements_file.h"
#include "manualetto/response/time_response.h"

namespace manualetto {

namespace {

// ---------------------------------------------------------------- the request's figures

PrototypeSetup prototypeOf(const Request& request) {
  // The values are given by position, so their order must stay that of the fields of
  // PrototypeSetup.
  return {request.response, request.poles, request.rippleDb, request.attenuationDb, request.norm};
}

TableRange tableRangeOf(const Request& request) {
  TableRange range;
  if (request.centreHz) range.centreHz = static_cast<double>(*request.centreHz);
  // Both ends are dereferenced on the strength of from alone, so a request that sets from must set
  // to as well; without from the span keeps its default.
  if (request.from) range.span = Range{static_cast<double>(*request.from), static_cast<double>(*request.to)};
  range.points = request.points;
  return range;
}

// The line that says where the centre came from, when it is √(F1·F2) of
// the band: "f0 = √(F1·F2) = 994.9874 Hz, dalla banda.".
std::string centreLine(const Request& request) {
  // Returning an empty string lets responseCommand put this line before the verdict without a test
  // of its own. A request with centreFromBand set must also hold centreHz, which is dereferenced
  // below.
  if (!request.centreFromBand) return "";
  // The fixed words take 37 bytes in UTF-8 and %.7g at most 14, so the line fits. A band of 990 to
  // 1000 Hz gives √990000 = 994.9874.
  char text[96];
  std::snprintf(text, sizeof text, "f0 = √(F1·F2) = %.7g Hz, dalla banda.\n", static_cast<double>(*request.centreHz));
  return text;
}

std::string outputPath(const Request& request, const char* fallback) {
  return request.output.empty() ? std::string(fallback) : request.output;
}

// ---------------------------------------------------------------- the input

// Standard input up to one byte beyond the largest transcript read, so
// that an endless input (/dev/zero) is refused in bounded memory.
std::string standardInput() {
  std::string text;
  char block[1 << 16];
  // The condition keeps the size asked for below at one byte or more: at exactly
  // maxTranscriptBytes one last byte is still read, and the unsigned difference cannot wrap.
  while (text.size() <= maxTranscriptBytes) {
    std::cin.read(block, static_cast<std::streamsize>(std::min(sizeof block, maxTranscriptBytes + 1 - text.size())));
    // The count is tested rather than the stream, because a short last block sets the fail bit and
    // yet holds bytes to keep. The next read then takes nothing and ends the loop.
    if (std::cin.gcount() <= 0) break;
    text.append(block, static_cast<std::size_t>(std::cin.gcount()));
  }
  return text;
}

// The response and order a requirements file says the design is, for the
// title of a manual design (which passabanda itself cannot name).
std::optional<KnownResponse> knownResponseOf(const Request& request) {
  if (!request.requirements || !request.requirements->response) return std::nullopt;
  std::string name = *request.requirements->response;
  // Shifts the first letter to its capital, as 'b' to 'B'. This holds only for a lower-case ASCII
  // letter, so the response words must begin with one.
  if (!name.empty()) name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return KnownResponse{name, request.requirements->poles};
}

DesignResponse designOfInput(const Request& request) {
  const TranscriptRead read = readTranscript(standardInput());
  // The error has to be looked for first, since std::get below would throw bad_variant_access on a
  // read that failed.
  if (const auto* error = std::get_if<TranscriptError>(&read)) throw InputError{error->message};
  try {
    // A Refusal raised while the design is chosen or worked out becomes an InputError, so the
    // caller reports it as a fault of the transcript and not of the command line.
    return designResponse(chooseDesign(std::get<std::vector<Design>>(read), request.design), knownResponseOf(request));
  } catch (const Refusal& error) {
    throw InputError{error.what()};
  }
}

// ---------------------------------------------------------------- the commands

[[noreturn]] void refuseScript(long double qbp) {
  throw UsageError("con QBP=" + typedNumber(qbp) +
                   " passabanda uscirebbe dalla singola precisione nei suoi conti: il copione non si può dare");
}

std::string prototypeText(const PrototypeSetup& setup, bool script, long double qbp) {
  const PrototypeTable table = prototypeTable(setup);
  // Checked for the page as well as for the script, so a table whose values passabanda could not
  // hold is not printed either.
  if (!fitsPassabanda(table)) {
    throw UsageError(
        "la tabella non si può dare a passabanda: i suoi valori escono dalla "
        "singola precisione (oltre 3.4E+38 o sotto 1.2E-38) o Ωs non si distingue da 1");
  }
  // QBP enters only the script, so the page is not refused on its account. Poles and zeros are
  // both tried, and either can rule the script out.
  if (script && (!conversionFits(table.poles, qbp) || !conversionFits(table.zeros, qbp))) refuseScript(qbp);
  return script ? scriptText(table, setup.poles, qbp) : tablePage(setup, table);
}

Outcome helpCommand(const Request&) { return {std::string(helpText())}; }

// The literals are joined at compile time, so PASSABANDA_VERSION must expand to a string literal.
Outcome versionCommand(const Request&) { return {"manualetto " PASSABANDA_VERSION "\n"}; }

Outcome tableCommand(const Request& request) {
  // The Table and Script actions both come here; the action alone decides between page and script.
  return {prototypeText(prototypeOf(request), request.action == Action::Script, request.qbp)};
}

Outcome orderCommand(const Request& request) {
  const OrderRequirements wanted{request.rippleDb, request.attenuationDb, request.selectivity};
  const LeastOrders orders = leastOrders(wanted);
  // Tested before the page is made, so that orders too large for a 32-bit int end in a refusal and
  // not in a page.
  if (!ordersFit(orders)) throw UsageError("l'ordine minimo per questi valori supera 2147483647 poli");
  return {orderPage(wanted, orders)};
}

std::string requirementsScript(const RequirementFigures& figures, const ResponseOrder& order) {
  // This must come first: the order is dereferenced below, and savedRequirements relies on a
  // scripted response having passed here.
  if (!order.poles) {
    throw UsageError("questa risposta vorrebbe più di " + std::to_string(maxPoles) + " poli: scegline un'altra");
  }
  if (order.response == Response::Chebyshev) {
    const double ripple = designRipple(figures);
    // In the Chebyshev branch the table serves only the check of its poles; the script itself is
    // made from n, the ripple and QBP. The other responses get their script through prototypeText,
    // which makes its own checks.
    const PrototypeTable table = prototypeTable(orderSetup(figures, order));
    if (!chebyshevPathFits(table.poles, ripple, figures.qbp)) {
      throw UsageError("con r=" + typedNumber(ripple) + " dB e QBP=" + typedNumber(figures.qbp) +
                       " passabanda uscirebbe dalla singola precisione nei suoi conti: il copione non si può dare");
    }
    return chebyshevPathScript(*order.poles, ripple, figures.qbp);
  }
  return prototypeText(orderSetup(figures, order), true, figures.qbp);
}

YieldDesignSetup yieldDesignSetupOf(const Request& request) {
  YieldDesignSetup setup;
  setup.maskHz = maskAsGiven(request);
  // Set only when the request gives it; otherwise the setup keeps its own default.
  if (request.designRippleDb) setup.designRippleDb = static_cast<double>(*request.designRippleDb);
  setup.response = request.scriptResponse;
  setup.series = request.series;
  setup.ratio = request.clockRatio;
  setup.tolerance = toleranceSetupOf(request);
  setup.targetPercent = static_cast<double>(request.yieldPercent);
  return setup;
}

// What specifiche --tolleranza --salva writes: the file it read, if any,
// with the recommended design's requirements and choices.
RequirementsFile savedChoices(const Request& request, const YieldDesign& design, const YieldDesignSetup& setup) {
  RequirementsFile file = request.requirements.value_or(RequirementsFile{});
  const RequirementsFile chosen = designChoices(design, setup);
  for (const RequirementsKey& key : requirementsKeys()) {
    // The keys point to members of different types, so the visit picks the right one for each. A
    // field is copied only where the chosen design has a value: one it leaves unset keeps what the
    // file read had, and is not erased.
    std::visit([&](auto member) { if (chosen.*member) file.*member = chosen.*member; }, key.field);
  }
  return file;
}

// specifiche --tolleranza: the search for a design that meets the mask
// built; exit 1, and no script, when no candidate reaches the yield.
Outcome yieldDesignCommand(const Request& request) {
  const YieldDesignSetup setup = yieldDesignSetupOf(request);
  ProgressLine progress("progetto per la resa");
  const YieldDesign design = designForYield(setup, [&](int done, int total) { progress.show(done, total); });
  // Cleared before anything else is done, so the progress line is gone when the outcome is
  // written.
  progress.clear();
  Outcome outcome;
  if (!design.recommended) {
    outcome.status = 1;
    // The reason goes to standard error only for the script and the table; with the page just the
    // status changes.
    if (request.script || request.table) outcome.message = yieldFailureText(design, setup);
  }
  // Saved before the script's early return, so that a script and a saved file can be had from one
  // run. Without a recommended design no file is written, and a write that fails throws before any
  // text is returned.
  if (design.recommended && !request.savePath.empty()) {
    writeWholeFile(request.savePath, requirementsText(savedChoices(request, design, setup)));
  }
  if (request.script) {
    // recommended is an index into tried. Without one the text stays empty, and the status of 1
    // set above tells of it.
    if (design.recommended) outcome.text = design.tried[*design.recommended].script;
    return outcome;
  }
  outcome.text = request.table ? yieldDesignTable(design) : yieldDesignPage(design, setup);
  return outcome;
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
  // Without a script this pointer is null, and the response and n of the file that was read stay
  // as they were.
  if (scripted) {
    file.response = std::string(responseWord(scripted->response));
    file.poles = *scripted->poles;
  }
  return file;
}

Outcome requirementsCommand(const Request& request) {
  if (request.yieldSearch) return yieldDesignCommand(request);
  RequirementFigures figures = requirementFigures(maskAsGiven(request));
  if (request.designRippleDb) figures.designRippleDb = static_cast<double>(*request.designRippleDb);
  const std::vector<ResponseOrder> orders = responseOrders(figures);
  bool met = false;
  // One response with an order is enough to go on. Those without one stay in the list that the
  // page and the table are given.
  for (const ResponseOrder& order : orders) met = met || order.poles.has_value();
  if (!met) {
    throw UsageError("nessuna risposta rispetta questi requisiti con n fino a " + std::to_string(maxPoles) + " poli");
  }
  Outcome outcome;
  const ResponseOrder* scripted = nullptr;
  if (request.script) {
    for (const ResponseOrder& order : orders) {
      // The pointer goes into orders, which must therefore stay alive and unchanged until the file
      // is saved below. The request must name a response that the list holds, since the pointer is
      // dereferenced after the loop.
      if (order.response == *request.scriptResponse) scripted = &order;
    }
    outcome.text = requirementsScript(figures, *scripted);
  } else {
    outcome.text = request.table ? requirementsTable(figures, orders) : requirementsPage(figures, orders);
  }
  // Comes after the script is made, so a script that is refused leaves no file behind.
  if (!request.savePath.empty()) writeWholeFile(request.savePath, requirementsText(savedRequirements(request, figures, scripted)));
  return outcome;
}

// How far past the settling to 0.1 % the figure reaches without --durata.
constexpr double settlingReach = 1.1;

// The duration of the response in time, normalised: --durata (in seconds
// with --f0), or the decay of the slowest pole to a thousandth.
double durationOf(const Request& request, const Roots& total) {
  if (!request.duration) return defaultDuration(total);
  // With f0 the seconds are multiplied by 2π·f0: 0.01 s at 1000 Hz is a normalised duration of
  // 62.83. Without f0 the figure is taken as already normalised.
  const double perSecond = request.centreHz ? 2.0 * std::numbers::pi * static_cast<double>(*request.centreHz) : 1.0;
  const double duration = static_cast<double>(*request.duration) * perSecond;
  // The product can overflow to infinity, which would leave the time response no usable span.
  if (!std::isfinite(duration)) throw UsageError("la durata --durata è troppo lunga per questa f0");
  return duration;
}

// risposta --tempo: the table, or the page of the settling and the figure.
Outcome timeCommand(const Request& request, const DesignResponse& design) {
  const Roots& total = design.cascade.total;
  std::optional<double> centreHz;
  if (request.centreHz) centreHz = static_cast<double>(*request.centreHz);
  try {
    const double duration = durationOf(request, total);
    // The table returns before the settling times are sought, so it does not depend on them.
    if (request.table) return {timeTable(timeResponse(total, duration, request.points), centreHz)};
    // The order of these fractions matters: settled[0] is the settling to 1 %, settled[1] that to
    // 0.1 %, and both are used by position below.
    const std::vector<double> settled = settlingTimes(total, {0.01, 0.001});
    // Filled by position. The power of ten turns decibels into a plain ratio: -20 dB gives 0.1.
    const TimeFigures figures{design.title,
                              design.bandpass,
                              centreHz,
                              slowestDecay(total),
                              std::pow(10.0, magnitudeDb(total, 1.0) / 20.0),
                              settled[0],
                              settled[1]};
    // Without --durata the figure reaches past the settling to 0.1 %, so
    // that both its marks are seen.
    const double shown = request.duration ? duration : std::max(duration, settlingReach * settled[1]);
    drawFigure(timeFigure(total, shown, figures), outputPath(request, "tempo.png"));
    return {settlingPage(figures)};
  } catch (const Refusal& error) {
    throw InputError{error.what()};
  }
}

Outcome responseCommand(const Request& request) {
  const DesignResponse design = designOfInput(request);
  if (request.time) return timeCommand(request, design);
  const std::optional<Mask> mask = requestMask(request);
  Outcome outcome;
  if (mask) {
    const MaskVerdict verdict = checkMask(design.cascade.total, *mask);
    // The table is to stand alone on standard output, so the verdict is left out there, but the
    // status below is set with or without it.
    if (!request.table) outcome.text = centreLine(request) + verdictLine(verdict);
    if (request.verify && !verdict.met) outcome.status = 1;
  }
  if (request.table) {
    outcome.text = responseTable(design, tableRangeOf(request));
    return outcome;
  }
  ResponseDesign picture = responseDesignOf(design);
  picture.mask = mask;
  if (request.centreHz) picture.centreHz = static_cast<double>(*request.centreHz);
  drawFigure(responseFigure(picture), outputPath(request, "risposta.png"));
  return outcome;
}

// The point the nomogram is read at: --selettivita with --attenuazione.
std::optional<StopBandRequirement> requirementOf(const Request& request) {
  // Zero stands for no selectivity given, and the chart is then drawn without a point to read.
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
  // Text, netlist and figure are all worked out here, before the first file is written.
  const CircuitOutput circuit = circuitOutput(designOfInput(request), request);
  if (!request.netlist.empty()) writeWholeFile(request.netlist, circuit.netlist);
  // No fallback name is given here, unlike the other figures, so a circuit that has a figure needs
  // request.output set.
  if (circuit.figure) drawFigure(*circuit.figure, request.output);
  return {circuit.text, circuit.status};
}

}  // namespace

Outcome runCommand(const Request& request) {
  // There is no default case, so a compiler that warns about enums can point out an Action added
  // without a case.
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
