// table_page.cpp -- the prototype table as text.
#include "manualetto/pages/table_page.h"

#include "manualetto/pages/page_text.h"

namespace manualetto {

using text::PrintSep;

namespace {

// ---------------------------------------------------------------- header

std::string responseName(Response response) {
  switch (response) {
    case Response::Butterworth: return "di Butterworth";
    case Response::Chebyshev: return "di Chebisheff";
    case Response::Bessel: return "di Bessel";
    case Response::Elliptic: return "ellittico (Cauer)";
  }
  // The switch has no default, so a compiler's enum warning can point out a Response added without
  // a name here; the empty text serves only a value outside the four.
  return "";
}

void titleLine(Page& page, const PrototypeSetup& setup) {
  page.line("Passabasso prototipo " + responseName(setup.response) + ", n=" +
            std::to_string(setup.poles) + " poli");
}

// Each case prints its own lines and returns; a BesselNorm without a case would leave the page
// with no normalisation line at all.
void besselNormLine(Page& page, BesselNorm norm) {
  switch (norm) {
    case BesselNorm::Delay:
      page.line("Normalizzazione: ritardo di gruppo 1 in continua (--norm ritardo)");
      return;
    case BesselNorm::ThreeDb:
      page.line("Normalizzazione: -3 dB a Ω=1 (--norm 3db)");
      return;
    case BesselNorm::Phase:
      page.line("Normalizzazione: fase a metà circa a Ω=1, asintoto del Butterworth");
      page.line("di taglio Ω=1 (--norm fase)");
      return;
  }
}

// One printed line built from three calls: the semicolon keeps the next piece on the same line,
// and page.line ends it.
void rippleLine(Page& page, const PrototypeSetup& setup) {
  page.text("Normalizzazione: ondulazione r=", PrintSep::Semicolon);
  page.number(setup.rippleDb, PrintSep::Semicolon);
  page.line("dB fino a Ω=1");
}

void normLines(Page& page, const PrototypeSetup& setup, const PrototypeTable& table) {
  switch (setup.response) {
    case Response::Butterworth:
      // A Butterworth has no ripple, so rippleDb holds the attenuation at Ω=1 here; zero selects
      // the usual -3 dB form.
      if (setup.rippleDb > 0.0L) {
        page.text("Normalizzazione: attenuazione r=", PrintSep::Semicolon);
        page.number(setup.rippleDb, PrintSep::Semicolon);
        page.line("dB a Ω=1, come il conto di ordine");
      } else {
        page.line("Normalizzazione: -3 dB a Ω=1");
      }
      return;
    case Response::Chebyshev:
      rippleLine(page, setup);
      return;
    case Response::Bessel:
      besselNormLine(page, setup.norm);
      return;
    case Response::Elliptic:
      rippleLine(page, setup);
      page.text("attenuazione di almeno", PrintSep::Semicolon);
      page.number(setup.attenuationDb, PrintSep::Semicolon);
      page.text("dB da Ωs=", PrintSep::Semicolon);
      // The edge is read without a test, so an elliptic table must arrive with stopBandEdge set;
      // the other responses never reach this line.
      page.number(*table.stopBandEdge, PrintSep::Semicolon);
      page.line("in poi");
      return;
  }
}

// ---------------------------------------------------------------- cells

std::string cellCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cella" : " celle");
}

// Cells are printed in the order of the list, so the order of poles the page promises must already
// hold in the table.
void cellLines(Page& page, const CellList& cells) {
  for (const auto& cell : cells) page.cellLine(cell.omega, cell.q);
}

// The hint gives a count of poles, not of cells: a Butterworth with n=5 has three cells, but the
// number to type is 5.
void hintLines(Page& page, const PrototypeSetup& setup, const PrototypeTable& table) {
  page.line("In passabanda, percorso manuale: poli= " + std::to_string(setup.poles) +
            ", poi Ωn e Qn di ogni cella.");
  if (setup.poles % 2 != 0) page.line("La cella con Qn= .5 è il polo reale.");
  if (!table.zeros.empty()) {
    // A zero cell stands for a conjugate pair on the jΩ axis, hence the doubling: two zero cells
    // are entered as "poli= 4".
    page.line("Gli zeri in un secondo giro: poli= " + std::to_string(2 * table.zeros.size()) +
              ", poi Ωn e Qn di ogni zero.");
  }
}

}  // namespace

// ---------------------------------------------------------------- the page

std::string tablePage(const PrototypeSetup& setup, const PrototypeTable& table) {
  Page page;
  titleLine(page, setup);
  normLines(page, setup, table);
  page.line("Poli (" + cellCount(table.poles.size()) + "):");
  cellLines(page, table.poles);
  if (!table.zeros.empty()) {
    page.line("Zeri sull'asse jΩ (" + cellCount(table.zeros.size()) + ", Qn=1000000):");
    cellLines(page, table.zeros);
  }
  hintLines(page, setup, table);
  return page.text();
}

}  // namespace manualetto
