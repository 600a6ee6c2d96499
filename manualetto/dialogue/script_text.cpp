// script_text.cpp -- the passabanda scripts of a table and of the
// Chebyshev path.
#include "manualetto/dialogue/script_text.h"

#include "manualetto/dialogue/typed_number.h"

namespace manualetto {

namespace {

constexpr std::string_view manualPathAnswer = "n";
constexpr std::string_view continueAnswer = "s";
constexpr std::string_view stopAnswer = "n";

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

std::string scriptText(const PrototypeTable& table, int poles, long double qbp) {
  std::string script;
  manualRun(script, static_cast<std::size_t>(poles), qbp, table.poles);
  if (!table.zeros.empty()) {
    answer(script, continueAnswer);
    manualRun(script, 2 * table.zeros.size(), qbp, table.zeros);
  }
  answer(script, stopAnswer);
  return script;
}

std::string chebyshevPathScript(int n, double rippleDb, double qbp) {
  std::string script = "s\n" + std::to_string(n) + "\n" + typedNumber(rippleDb) + "\n" + typedNumber(qbp) + "\n";
  const int cells = (n + 1) / 2;
  for (int k = 4; k <= cells; k += 4) script += "\n";  // "Premi un tasto per continuare"
  return script + "n\n";
}

}  // namespace manualetto
