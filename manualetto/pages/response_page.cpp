// response_page.cpp -- the verdict and the tables of a response.
#include "manualetto/pages/response_page.h"

#include <cstdio>
#include <numbers>

#include "manualetto/pages/page_text.h"

namespace manualetto {

namespace {


}  // namespace

std::string responseTable(const DesignResponse& response, const TableRange& asked) {
  // 1. The range, normalised: the picture's, or the one asked for, in Hz
  // when the centre frequency is given.
  const double scale = asked.centreHz.value_or(1.0);
  Range range = response.range;
  if (asked.span) range = {asked.span->from / scale, asked.span->to / scale};
  // 2. One row per point: the frequency and the delay in the units asked for.
  const double delayScale = asked.centreHz ? 1.0 / (2.0 * std::numbers::pi * scale) : 1.0;
  std::string table = "f\tdB\tfase\tritardo\n";
  char row[128];
  for (double omega : logSpaced(range, asked.points)) {
    const Roots& total = response.cascade.total;
    std::snprintf(row, sizeof row, "%.9g\t%.9g\t%.9g\t%.9g\n", omega * scale, magnitudeDb(total, omega),
                  phaseDegrees(total, omega), groupDelay(total, omega) * delayScale);
    table += row;
  }
  return table;
}

std::string marginsText(const MaskVerdict& verdict) {
  std::string text = "margine minimo ";
  if (verdict.passMarginDb) text += decibelText(*verdict.passMarginDb) + " in banda passante";
  if (verdict.passMarginDb && verdict.stopMarginDb) text += ", ";
  if (verdict.stopMarginDb) text += decibelText(*verdict.stopMarginDb) + " in banda attenuata";
  return text;
}

std::string verdictLine(const MaskVerdict& verdict) {
  return std::string(verdict.met ? "La maschera è rispettata: " : "La maschera NON è rispettata: ") +
         marginsText(verdict) + ".\n";
}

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

}  // namespace manualetto
