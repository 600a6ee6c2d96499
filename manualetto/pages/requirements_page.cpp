// requirements_page.cpp -- the page and the table of `specifiche`.
#include "manualetto/pages/requirements_page.h"

#include <algorithm>
#include <cstdio>

#include "manualetto/dialogue/typed_number.h"
#include "manualetto/pages/page_text.h"

namespace manualetto {

namespace {

// The page shows figures in the form typedNumber gives them, while the table uses tableNumber with
// nine significant digits, so the same figure may differ in its last digits.
std::string number(double value) { return typedNumber(static_cast<long double>(value)); }


std::string tableNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

std::string requirementsPage(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders) {
  Page page;
  page.line("Requisiti del passabanda");
  page.line("banda passante da " + number(figures.f1) + " a " + number(figures.f2) + " Hz, ondulazione " +
            number(figures.rippleDb) + " dB;");
  std::string stops = "attenuazione di almeno " + number(figures.attenuationDb) + " dB a";
  // One or two stop edges are joined in a single sentence: 800 and 1300 read "a 800 e a 1300 Hz."
  for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
    stops.append(i == 0 ? " " : " e a ").append(number(figures.stopEdges[i]));
  }
  page.line(stops + " Hz.");
  // A design ripple of 0 means that none was set apart from the mask's, and the paragraph is left
  // out. With a mask of 1 dB and a design ripple of 0.75 dB, the line reports 0.25 dB left to the
  // parts.
  if (figures.designRippleDb > 0.0) {
    page.line("Ondulazione di progetto " + number(figures.designRippleDb) + " dB, più stretta della maschera: " +
              number(figures.rippleDb - figures.designRippleDb) + " dB");
    page.line("restano alle parti; gli ordini e il copione sono per il progetto.");
  }
  page.line("");
  page.line("Centro geometrico f0 = √(F1·F2) = " + number(figures.f0) + " Hz;");
  page.line("QBP = f0/(F2 - F1) = " + number(figures.qbp) + ": la banda del QBP di passabanda è quella");
  page.line("dell'ondulazione, fra i punti a -" + number(designRipple(figures)) + " dB, non fra quelli a -3 dB.");
  page.line("");
  page.line("Nel prototipo passabasso ogni frequenza f va in Ω = QBP·|f/f0 - f0/f|:");
  for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
    std::string row = "  ";
    // stopOmegas runs parallel to stopEdges and must be at least as long. By the formula printed
    // above, f0 = 1000 and QBP = 10 put 800 Hz at Ω = 4.5 and 1300 Hz at about 5.31, so 800 Hz has
    // the smaller Ω and is the edge that binds.
    row.append(number(figures.stopEdges[i])).append(" Hz  ->  Ω = ").append(number(figures.stopOmegas[i]));
    if (i == figures.bindingEdge) row.append("   vincola");
    page.line(row);
  }
  // The note on symmetry compares two edges, so it is printed only when both are given.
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
    // Without an order there is no design behind the attenuations and margins, so the row says
    // that n exceeds maxPoles and the rest is skipped. The dereference of poles further down
    // relies on this.
    if (!order.poles) {
      page.line(row + " n oltre " + std::to_string(maxPoles) + ": nessuna tabella del manualetto");
      continue;
    }
    row.append(" n = ").append(std::to_string(*order.poles)).append(":");
    // The attenuations are indexed like stopEdges, so the two lists must follow the same order and
    // the first must not be longer.
    for (std::size_t i = 0; i < order.attenuationAtEdges.size(); ++i) {
      row.append(i == 0 ? " " : ", ").append(decibelText(order.attenuationAtEdges[i])).append(" a ");
      row.append(number(figures.stopEdges[i])).append(" Hz");
    }
    page.line(row + ";");
    // A margin without a value is printed here as 0.00 dB, where the table writes a dash.
    page.line("             margine minimo " + decibelText(order.verdict.passMarginDb.value_or(0.0)) + " in banda passante, " +
              decibelText(order.verdict.stopMarginDb.value_or(0.0)) + " in banda attenuata");
  }
  page.line("I margini sono i peggiori su tutta la banda passante e su tutta la banda");
  page.line("attenuata del passabanda di ciascun progetto, lobi compresi.");
  page.line("");
  page.line("Per Butterworth n vale con l'attenuazione r, non -3 dB, agli estremi F1 e F2:");
  page.line("la sua tabella è allora manualetto butterworth N --ripple R.");
  page.line("Il copione di una risposta: --risposta RISPOSTA --copione | passabanda.");
  return page.text();
}

// One row per response, with nine fields whatever is known about it, so the columns keep their
// positions. f0, QBP and selectivity belong to the requirements and repeat in each row.
std::string requirementsTable(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders) {
  std::string table = "risposta\tn\tf0\tQBP\tselettivita\tattenuazione_FS1\tattenuazione_FS2\tmargine_bp\tmargine_ba\n";
  for (const ResponseOrder& order : orders) {
    table.append(responseWord(order.response)).append("\t").append(order.poles ? std::to_string(*order.poles) : "-");
    for (double figure : {figures.f0, figures.qbp, figures.selectivity}) table.append("\t").append(tableNumber(figure));
    // The columns of the lower and the upper stop edge.
    for (int side = 0; side < 2; ++side) {
      // The dash stands unless an edge falls on this side of the band. Below f1 counts as lower
      // and everything else as upper: with a passband from 900 to 1100 Hz and a single edge at
      // 1300 Hz, the FS1 field stays "-" and FS2 takes the attenuation.
      std::string cell = "-";
      for (std::size_t i = 0; i < figures.stopEdges.size(); ++i) {
        const bool lower = figures.stopEdges[i] < figures.f1;
        if (lower == (side == 0) && order.poles) cell = tableNumber(order.attenuationAtEdges[i]);
      }
      table.append("\t").append(cell);
    }
    for (const std::optional<double>& margin : {order.verdict.passMarginDb, order.verdict.stopMarginDb}) {
      // Both conditions are needed: a response without an order shows dashes even if its verdict
      // holds a number, and a missing margin does so even when the order exists.
      table.append("\t").append(order.poles && margin ? tableNumber(*margin) : "-");
    }
    table += "\n";
  }
  return table;
}

}  // namespace manualetto
