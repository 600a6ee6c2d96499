// main.cpp -- the entry point of manualetto, the booklet that comes with
// passabanda: prototype tables, least orders and passabanda scripts.
//
// Everything is worked out before anything is written, so that a command
// line that cannot be carried out leaves standard output empty: the
// message goes to standard error with a usage hint, and the exit status
// is 2.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "manualetto/command_line.h"
#include "manualetto/filter_order.h"
#include "manualetto/order_page.h"
#include "manualetto/prototype_table.h"
#include "manualetto/script_page.h"
#include "manualetto/table_page.h"
#include "manualetto/usage_text.h"

namespace {

constexpr int usageStatus = 2;
constexpr int writeFailureStatus = 1;

// ---------------------------------------------------------------- the output

std::string outputOf(const manualetto::Request& request) {
  using manualetto::Action;
  switch (request.action) {
    case Action::Help:
      return std::string(manualetto::helpText());
    case Action::Order: {
      const manualetto::LeastOrders orders =
          manualetto::leastOrders({request.rippleDb, request.attenuationDb, request.selectivity});
      if (!manualetto::ordersFit(orders)) {
        throw manualetto::UsageError("l'ordine minimo per questi valori supera 2147483647 poli");
      }
      return manualetto::orderPage(request, orders);
    }
    case Action::Table:
    case Action::Script: {
      const manualetto::PrototypeTable table = manualetto::prototypeTable(request);
      if (!manualetto::fitsPassabanda(table)) {
        throw manualetto::UsageError(
            "la tabella non si può dare a passabanda: i suoi valori escono dalla "
            "singola precisione (oltre 3.4E+38 o sotto 1.2E-38) o Ωs non si distingue da 1");
      }
      return request.action == Action::Table ? manualetto::tablePage(request, table)
                                             : manualetto::scriptText(request, table);
    }
  }
  return "";
}

int reportUsageError(const manualetto::UsageError& error) {
  std::cerr << "manualetto: " << error.what() << '\n' << manualetto::usageHint(error.command);
  return usageStatus;
}

}  // namespace

// ---------------------------------------------------------------- entry point

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string output;
  try {
    output = outputOf(manualetto::parseCommandLine(args));
  } catch (const manualetto::UsageError& error) {
    return reportUsageError(error);
  }
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
      std::fflush(stdout) != 0) {
    std::cerr << "manualetto: scrittura sull'uscita non riuscita\n";
    return writeFailureStatus;
  }
  return 0;
}
