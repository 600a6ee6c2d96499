// requirements.cpp -- from the requirements in Hz to n, QBP and a script.
#include "manualetto/response/requirements.h"

#include <cmath>
#include <cstdio>

#include "manualetto/cli/command_table.h"
#include "manualetto/prototype/filter_order.h"
#include "manualetto/pages/page_text.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/response.h"

namespace manualetto {

using text::PrintSep;

namespace {

std::vector<std::pair<double, double>> pairsOf(const CellList& cells) {
  std::vector<std::pair<double, double>> pairs;
  for (const PrototypeCell& cell : cells) {
    pairs.emplace_back(static_cast<double>(cell.omega), static_cast<double>(cell.q));
  }
  return pairs;
}

std::vector<double> omegasOf(const CellList& cells) {
  std::vector<double> omegas;
  for (const PrototypeCell& cell : cells) omegas.push_back(static_cast<double>(cell.omega));
  return omegas;
}

// The attenuation of the designed prototype at each Ω, relative to its
// maximum.
std::vector<double> attenuationsAt(const Request& table, const std::vector<double>& omegas) {
  const PrototypeTable prototype = prototypeTable(table);
  const Cascade cascade = lowpassCascade(pairsOf(prototype.poles), omegasOf(prototype.zeros));
  std::vector<double> attenuations;
  for (double omega : omegas) attenuations.push_back(-magnitudeDb(cascade.total, omega));
  return attenuations;
}

std::string number(double value) { return typedNumber(static_cast<long double>(value)); }

// A figure in dB for the page: two decimals are what a designer reads.
std::string decibels(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f dB", value);
  return text;
}

std::string tableNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

double prototypeOmega(double f, double f0, double qbp) { return qbp * std::fabs(f / f0 - f0 / f); }

RequirementFigures requirementFigures(const Request& request) {
  RequirementFigures figures;
  figures.f1 = static_cast<double>(request.band->first);
  figures.f2 = static_cast<double>(request.band->second);
  figures.rippleDb = static_cast<double>(request.rippleDb);
  figures.attenuationDb = static_cast<double>(request.attenuationDb);
  figures.f0 = std::sqrt(figures.f1 * figures.f2);
  figures.qbp = figures.f0 / (figures.f2 - figures.f1);
  for (long double edge : request.stopEdges) {
    figures.stopEdges.push_back(static_cast<double>(edge));
    figures.stopOmegas.push_back(prototypeOmega(static_cast<double>(edge), figures.f0, figures.qbp));
  }
  figures.bindingEdge = 0;
  for (std::size_t i = 1; i < figures.stopOmegas.size(); ++i) {
    if (figures.stopOmegas[i] < figures.stopOmegas[figures.bindingEdge]) figures.bindingEdge = i;
  }
  figures.selectivity = figures.stopOmegas[figures.bindingEdge];
  return figures;
}

Request scriptRequest(const RequirementFigures& figures, const ResponseOrder& order) {
  Request request;
  request.action = Action::Script;
  request.response = order.response;
  request.poles = order.poles.value_or(0);
  request.rippleDb = figures.rippleDb;
  request.attenuationDb = figures.attenuationDb;
  request.qbp = figures.qbp;
  return request;
}

std::vector<ResponseOrder> responseOrders(const RequirementFigures& figures) {
  const LeastOrders least = leastOrders({figures.rippleDb, figures.attenuationDb, figures.selectivity});
  std::vector<ResponseOrder> orders;
  for (const auto& [response, n] : {std::pair{Response::Butterworth, least.butterworth},
                                    std::pair{Response::Chebyshev, least.chebyshev},
                                    std::pair{Response::Elliptic, least.elliptic}}) {
    ResponseOrder order{response, std::nullopt, {}};
    if (n >= minPoles && n <= maxPoles) {
      order.poles = static_cast<int>(n);
      order.attenuationAtEdges = attenuationsAt(scriptRequest(figures, order), figures.stopOmegas);
    }
    orders.push_back(order);
  }
  return orders;
}

std::string chebyshevPathScript(int n, double rippleDb, double qbp) {
  std::string script = "s\n" + std::to_string(n) + "\n" + number(rippleDb) + "\n" + number(qbp) + "\n";
  const int cells = (n + 1) / 2;
  for (int k = 4; k <= cells; k += 4) script += "\n";  // "Premi un tasto per continuare"
  return script + "n\n";
}

// ---------------------------------------------------------------- the page

std::string requirementsPage(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders) {
  Page page;
  page.line("Requisiti del passabanda");
  page.line("banda passante da " + number(figures.f1) + " a " + number(figures.f2) + " Hz, ondulazione " +
            number(figures.rippleDb) + " dB;");
  std::string stops = "attenuazione di almeno " + number(figures.attenuationDb) + " dB a";
  for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
    stops.append(i == 0 ? " " : " e a ").append(number(figures.stopEdges[i]));
  }
  page.line(stops + " Hz.");
  page.line("");
  page.line("Centro geometrico f0 = √(F1·F2) = " + number(figures.f0) + " Hz;");
  page.line("QBP = f0/(F2 - F1) = " + number(figures.qbp) + ": la banda del QBP di passabanda è quella");
  page.line("dell'ondulazione, fra i punti a -" + number(figures.rippleDb) + " dB, non fra quelli a -3 dB.");
  page.line("");
  page.line("Nel prototipo passabasso ogni frequenza f va in Ω = QBP·|f/f0 - f0/f|:");
  for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
    std::string row = "  ";
    row.append(number(figures.stopEdges[i])).append(" Hz  ->  Ω = ").append(number(figures.stopOmegas[i]));
    if (i == figures.bindingEdge) row.append("   vincola");
    page.line(row);
  }
  if (figures.stopEdges.size() == 2) {
    page.line("La risposta è simmetrica in scala geometrica intorno a f0 (f e f0²/f hanno la");
    page.line("stessa attenuazione), non aritmetica: vincola l'estremo con l'Ω minore, e non");
    page.line("(FS2 - FS1)/(F2 - F1).");
  }
  page.line("Selettività S = " + number(figures.selectivity) + ".");
  page.line("");
  page.line("Ordine minimo n (n celle del 2° ordine nel passabanda, che ha ordine 2n):");
  for (const ResponseOrder& order : orders) {
    std::string row(responseWord(order.response));
    row.resize(12, ' ');
    if (!order.poles) {
      page.line(row + " n oltre " + std::to_string(maxPoles) + ": nessuna tabella del manualetto");
      continue;
    }
    row.append(" n = ").append(std::to_string(*order.poles)).append(":");
    double worst = order.attenuationAtEdges.front();
    for (std::size_t i = 0; i < order.attenuationAtEdges.size(); ++i) {
      row.append(" ").append(decibels(order.attenuationAtEdges[i])).append(" a ");
      row.append(number(figures.stopEdges[i])).append(" Hz,");
      worst = std::min(worst, order.attenuationAtEdges[i]);
    }
    page.line(row + " margine " + decibels(worst - figures.attenuationDb));
  }
  page.line("");
  page.line("Per Butterworth n vale con l'attenuazione r, non -3 dB, agli estremi F1 e F2:");
  page.line("la sua tabella è allora manualetto butterworth N --ripple R.");
  page.line("Il copione di una risposta: --risposta RISPOSTA --copione | passabanda.");
  return page.text();
}

std::string requirementsTable(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders) {
  std::string table = "risposta\tn\tf0\tQBP\tselettivita\tattenuazione_FS1\tattenuazione_FS2\n";
  for (const ResponseOrder& order : orders) {
    table.append(responseWord(order.response)).append("\t").append(order.poles ? std::to_string(*order.poles) : "-");
    for (double figure : {figures.f0, figures.qbp, figures.selectivity}) table.append("\t").append(tableNumber(figure));
    // The columns of the lower and the upper stop edge.
    for (int side = 0; side < 2; ++side) {
      std::string cell = "-";
      for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
        const bool lower = figures.stopEdges[i] < figures.f1;
        if (lower == (side == 0) && order.poles) cell = tableNumber(order.attenuationAtEdges[i]);
      }
      table.append("\t").append(cell);
    }
    table += "\n";
  }
  return table;
}

}  // namespace manualetto
