// script_page.cpp -- the passabanda script of a table.
#include "manualetto/dialogue/script_page.h"

#include "manualetto/pages/page_text.h"

namespace manualetto {

namespace {

constexpr std::string_view manualPathAnswer = "n";
constexpr std::string_view continueAnswer = "s";
constexpr std::string_view stopAnswer = "n";

// Each call ends its answer with a newline, so the order of the calls is the order in which
// passabanda reads the answers.
void answer(std::string& script, std::string_view text) {
  script += text;
  script += '\n';
}

// One run of the manual path, without its continue answer.
void manualRun(std::string& script, std::size_t poles, long double qbp, const CellList& cells) {
  answer(script, manualPathAnswer);
  answer(script, std::to_string(poles));
  answer(script, typedNumber(qbp));
  for (const auto& cell : cells) {
    answer(script, typedNumber(cell.omega));
    answer(script, typedNumber(cell.q));
  }
}

}  // namespace

std::string scriptText(const Request& request, const PrototypeTable& table) {
  std::string script;
  manualRun(script, static_cast<std::size_t>(request.poles), request.qbp, table.poles);
  if (!table.zeros.empty()) {
    answer(script, continueAnswer);
    // The count is of zeros, two to a cell, and passabanda asks for half as many cells: 3 zero
    // cells are announced as 6. Announcing 3 would make it round up to 4 and ask for only 2 cells.
    manualRun(script, 2 * table.zeros.size(), request.qbp, table.zeros);
  }
  answer(script, stopAnswer);
  return script;
}

}  // namespace manualetto
