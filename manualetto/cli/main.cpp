// main.cpp -- the entry point of manualetto, the booklet that comes with
// passabanda: prototype tables, least orders, passabanda scripts, the
// nomograms and the response of a design.
//
// Everything is worked out before anything is written, so that a command
// line or a transcript that cannot be used leaves standard output empty and
// writes no file: the message goes to standard error (with a usage hint for
// a command line), and the exit status is 2. A write that fails is status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manualetto/cli/circuit_command.h"
#include "manualetto/cli/command_line.h"
#include "manualetto/response/design_response.h"
#include "manualetto/prototype/filter_order.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/nomogram.h"
#include "manualetto/picture/nomogram_picture.h"
#include "manualetto/pages/order_page.h"
#include "manualetto/picture/plot.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/requirements.h"
#include "manualetto/picture/response_picture.h"
#include "manualetto/dialogue/script_page.h"
#include "manualetto/pages/table_page.h"
#include "manualetto/dialogue/transcript.h"
#include "manualetto/cli/usage_text.h"

namespace {

using namespace manualetto;

constexpr int usageStatus = 2;
constexpr int writeFailureStatus = 1;

// A transcript that cannot be used: exit 2, without the usage hint.
struct InputError {
  std::string message;
};

// A file that cannot be written: exit 1.
struct WriteError {
  std::string message;
};

// What a run writes on standard output, and its exit status (a mask that
// is not met under --verifica is 1).
struct Outcome {
  std::string text;
  int status = 0;
};

// ---------------------------------------------------------------- the output

std::string prototypeOutput(const Request& request) {
  const PrototypeTable table = prototypeTable(request);
  if (!fitsPassabanda(table)) {
    throw UsageError(
        "la tabella non si può dare a passabanda: i suoi valori escono dalla "
        "singola precisione (oltre 3.4E+38 o sotto 1.2E-38) o Ωs non si distingue da 1");
  }
  return request.action == Action::Table ? tablePage(request, table) : scriptText(request, table);
}

std::string orderOutput(const Request& request) {
  const LeastOrders orders = leastOrders({request.rippleDb, request.attenuationDb, request.selectivity});
  if (!ordersFit(orders)) throw UsageError("l'ordine minimo per questi valori supera 2147483647 poli");
  return orderPage(request, orders);
}

std::string requirementsScript(const RequirementFigures& figures, const ResponseOrder& order) {
  if (!order.poles) {
    throw UsageError("questa risposta vorrebbe più di " + std::to_string(maxPoles) + " poli: scegline un'altra");
  }
  if (order.response == Response::Chebyshev) return chebyshevPathScript(*order.poles, figures.rippleDb, figures.qbp);
  return prototypeOutput(scriptRequest(figures, order));
}

std::string requirementsOutput(const Request& request) {
  const RequirementFigures figures = requirementFigures(request);
  const std::vector<ResponseOrder> orders = responseOrders(figures);
  bool met = false;
  for (const ResponseOrder& order : orders) met = met || order.poles.has_value();
  if (!met) {
    throw UsageError("nessuna risposta rispetta questi requisiti con n fino a " + std::to_string(maxPoles) + " poli");
  }
  if (request.script) {
    for (const ResponseOrder& order : orders) {
      if (order.response == *request.scriptResponse) return requirementsScript(figures, order);
    }
  }
  return request.table ? requirementsTable(figures, orders) : requirementsPage(figures, orders);
}

std::string standardInput() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

DesignResponse designOfInput(const Request& request) {
  const TranscriptRead read = readTranscript(standardInput());
  if (const auto* error = std::get_if<TranscriptError>(&read)) throw InputError{error->message};
  try {
    return designResponse(chooseDesign(std::get<std::vector<Design>>(read), request.design));
  } catch (const UsageError& error) {
    throw InputError{error.what()};
  }
}

std::string quotedPath(const std::string& path) { return "«" + path + "»"; }

// ---------------------------------------------------------------- pictures

std::string outputPath(const Request& request, const char* fallback) {
  return request.output.empty() ? std::string(fallback) : request.output;
}

Outcome responseOutcome(const Request& request) {
  const DesignResponse design = designOfInput(request);
  const std::optional<Mask> mask = maskOf(request);
  Outcome outcome;
  if (mask) {
    const MaskVerdict verdict = checkMask(design.cascade.total, *mask);
    if (!request.table) outcome.text = verdictLine(verdict);
    if (request.verify && !verdict.met) outcome.status = 1;
  }
  if (request.table) {
    outcome.text = responseTable(design, request);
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

// "Ω\tn=1\tn=2 ...", then the attenuation of each curve at each Ω.
std::string nomogramTable(const Nomogram& chart) {
  std::string table = "Ω";
  for (const NomogramCurve& curve : chart.curves) table += "\tn=" + std::to_string(curve.poles);
  table += "\n";
  char cell[64];
  for (std::size_t i = 0; i < chart.omega.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%.9g", chart.omega[i]);
    table += cell;
    for (const NomogramCurve& curve : chart.curves) {
      std::snprintf(cell, sizeof cell, "\t%.9g", curve.attenuationDb[i]);
      table += cell;
    }
    table += "\n";
  }
  return table;
}

Outcome nomogramOutcome(const Request& request) {
  const Nomogram chart = nomogram(request, request.poles);
  if (request.table) return {nomogramTable(chart)};
  drawFigure(nomogramFigure(request, chart, requirementOf(request)), outputPath(request, "nomogramma.png"));
  return {};
}

// writeWhole: the text into the file, whole or not at all: it is written
// beside it under another name and renamed when complete.
void writeWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".parziale";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  std::error_code renamed;
  if (out) std::filesystem::rename(temporary, path, renamed);
  if (!out || renamed) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw WriteError{"impossibile scrivere " + quotedPath(path)};
  }
}

Outcome circuitOutcome(const Request& request) {
  const CircuitOutput circuit = circuitOutput(designOfInput(request), request);
  if (!request.netlist.empty()) writeWhole(request.netlist, circuit.netlist);
  return {circuit.text};
}

Outcome outcomeOf(const Request& request) {
  switch (request.action) {
    case Action::Help: return {std::string(helpText())};
    case Action::Version: return {"manualetto " PASSABANDA_VERSION "\n"};
    case Action::Order: return {orderOutput(request)};
    case Action::Table:
    case Action::Script: return {prototypeOutput(request)};
    case Action::Requirements: return {requirementsOutput(request)};
    case Action::Response: return responseOutcome(request);
    case Action::Nomogram: return nomogramOutcome(request);
    case Action::Circuit: return circuitOutcome(request);
  }
  return {};
}

bool writeStandardOutput(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

// ---------------------------------------------------------------- entry point

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Outcome outcome;
  try {
    const Request request = parseCommandLine(args);
    try {
      outcome = outcomeOf(request);
    } catch (UsageError& error) {
      // A figure the command cannot use with its input (a clock, say): the
      // usage of that command.
      error.command = std::string(args.front());
      throw;
    }
  } catch (const UsageError& error) {
    std::cerr << "manualetto: " << error.what() << '\n' << usageHint(error.command);
    return usageStatus;
  } catch (const InputError& error) {
    std::cerr << "manualetto: " << error.message << '\n';
    return usageStatus;
  } catch (const PlotError& error) {
    std::cerr << "manualetto: " << error.what() << '\n';
    return writeFailureStatus;
  } catch (const WriteError& error) {
    std::cerr << "manualetto: " << error.message << '\n';
    return writeFailureStatus;
  }
  if (!writeStandardOutput(outcome.text)) {
    std::cerr << "manualetto: scrittura sull'uscita non riuscita\n";
    return writeFailureStatus;
  }
  return outcome.status;
}
