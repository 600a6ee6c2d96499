// order_page.cpp -- the least orders as text.
#include "manualetto/pages/order_page.h"

#include <cstdio>

#include "manualetto/pages/page_text.h"

namespace manualetto {

using text::PrintSep;

namespace {

// The order is a long double, printed without decimals or exponent, so a very large n still
// appears as plain digits. The format rounds to nearest and does not round up, so n must already
// be whole: 4.4 would print as 4. Text beyond 63 characters is cut.
std::string wholeNumber(long double n) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0Lf", n);
  return text;
}

void orderLine(Page& page, std::string_view name, long double n) {
  std::string line(name);
  // Names are padded to 12 characters so that the "n =" of the three lines align. resize would
  // also cut a longer name; "butterworth" has 11.
  line.resize(12, ' ');
  page.line(line + " n = " + wholeNumber(n));
}

}  // namespace

std::string orderPage(const OrderRequirements& wanted, const LeastOrders& orders) {
  Page page;
  page.line("Numero minimo n dei poli del passabasso prototipo per");
  // The semicolon separators keep texts and numbers on one printed line, which the Newline after
  // the selectivity closes.
  page.text("ondulazione r=", PrintSep::Semicolon);
  page.number(wanted.rippleDb, PrintSep::Semicolon);
  page.text("dB, attenuazione", PrintSep::Semicolon);
  page.number(wanted.attenuationDb, PrintSep::Semicolon);
  page.text("dB, selettività", PrintSep::Semicolon);
  page.number(wanted.selectivity, PrintSep::Newline);
  orderLine(page, responseWord(Response::Butterworth), orders.butterworth);
  orderLine(page, responseWord(Response::Chebyshev), orders.chebyshev);
  orderLine(page, responseWord(Response::Elliptic), orders.elliptic);
  page.line("La selettività è il rapporto fra la larghezza della banda attenuata e");
  page.line("quella della banda passante del passabanda: è l'Ωs del prototipo.");
  page.line("Il passabanda ha ordine 2n: n celle del 2° ordine (n è metà dell'ordine).");
  page.line("Per Butterworth n vale con l'attenuazione r, non -3 dB, a Ω=1.");
  return page.text();
}

}  // namespace manualetto
