// circuit_page.cpp -- the texts of `circuito`.
#include "manualetto/pages/circuit_page.h"

#include <cmath>
#include <cstdio>

#include "manualetto/pages/page_text.h"
#include "manualetto/pages/response_page.h"

namespace manualetto {

namespace {

std::string printed(const char* format, double value) { return printedNumber(format, value); }

// A column of `width` characters, right-aligned.
std::string column(const std::string& text, int width) {
  // The width is counted in bytes, so the text should be plain ASCII. A text that fills or exceeds
  // the column still gets one space before it, which keeps neighbouring cells apart at the cost of
  // alignment.
  const int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<std::size_t>(pad), ' ') + text : " " + text;
}

// The sign is printed even when positive, so the direction of the error can be read: 0.00123 gives
// "+0.123 %".
std::string percent(double relative) { return printed("%+.3f", 100.0 * relative) + " %"; }

std::string resistorOr(bool present, double ohms) { return present ? resistanceText(ohms) : "-"; }

// The widths 4, 11, 10 and seven times 7 match the heading of the first table in circuitPage and
// add up to 74 columns. Change them together with that heading.
std::string resistorRow(int index, const CircuitSection& s) {
  const bool notch = s.notch.has_value();
  std::string row = column(std::to_string(index), 4) + column(printed("%.7g", s.fcHz), 11) +
                    column(printed("%.7g", s.q), 10);
  for (double r : {s.r1, s.fit.r2, s.fit.r3, s.fit.r4}) row += column(resistanceText(r), 7);
  // Arguments are evaluated before resistorOr is called, so its flag alone would not protect the
  // access to an empty notch. The inner conditional does that, and its 0 is never printed.
  row += column(resistorOr(notch, notch ? s.notch->rh : 0), 7) + column(resistorOr(notch, notch ? s.notch->rl : 0), 7) +
         column(resistorOr(notch, s.rg), 7);
  return row + "\n";
}

// The figures obtained, in the order of the second heading in circuitPage. f0 and Q come from the
// fit, fn from the notch when there is one, and the widths add up to 79 columns.
std::string resultRow(int index, const CircuitSection& s) {
  const bool notch = s.notch.has_value();
  return column(std::to_string(index), 4) + column(printed("%.7g", s.fit.f0Hz), 10) + column(percent(s.fit.f0Error), 10) +
         column(printed("%.6g", s.fit.q), 9) + column(percent(s.fit.qError), 10) +
         column(notch ? printed("%.7g", s.notch->fnHz) : "-", 10) + column(notch ? percent(s.notch->fnError) : "-", 10) +
         column(printed("%.4g", s.h0bp), 8) + column(printed("%.3f", s.peakDb), 8) + "\n";
}

// Section numbers start from 1, so 0 means that no section holds the figure and nothing is added
// to the line.
std::string where(int section) { return section > 0 ? " (sezione " + std::to_string(section) + ")" : ""; }

std::string clockLines(const Circuit& c) {
  const std::string ratio = std::to_string(c.ratio);
  std::string text = "Clock: " + printed("%.9g", c.clockHz) + " Hz, rapporto " + ratio + ": fi = fCLK/" + ratio +
                     " = " + printed("%.7g", c.clockHz / c.ratio) + " Hz.\n";
  // The mask case is tested first because it is a special case of a chosen clock; a clock that was
  // given ignores chosenForMask. The centre of the ±3 % window is the ratio times f0, so ratio 100
  // and f0 = 10 kHz print 1000000 Hz.
  if (c.clockChosen && c.chosenForMask) {
    text += "  Scelto entro ±3 % di " + ratio + "·f0 = " + printed("%.7g", c.ratio * c.centreHz) +
            " Hz con i resistori, per la\n  maschera (sotto).\n";
  } else if (c.clockChosen) {
    text += "  Scelto entro ±3 % di " + ratio + "·f0 = " + printed("%.7g", c.ratio * c.centreHz) +
            " Hz: dove meno sezioni escono dai\n  limiti della serie e la peggiore devia meno, in max(2·Q, 4)·|errore di f0|\n"
            "  + |errore di Q|.\n";
  } else {
    text += "  Dato con --clock.\n";
  }
  return text;
}

}  // namespace

CircuitErrors worstErrors(const Circuit& circuit) {
  CircuitErrors worst;
  // The peak is compared in dB, so the gain must be positive. G = 10 makes the target 20 dB, and a
  // section peaking at 19.9 dB counts as 0.1 dB off.
  const double target = 20.0 * std::log10(circuit.gain);
  const auto keep = [](double value, int section, double& largest, int& at) {
    // The magnitude is kept and the sign dropped. The strict comparison leaves a tie with the
    // earlier section, and an error of exactly 0 never claims a section, so its number stays 0.
    if (std::fabs(value) > largest) {
      largest = std::fabs(value);
      at = section;
    }
  };
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    const CircuitSection& s = circuit.sections[k];
    const int section = static_cast<int>(k) + 1;
    keep(s.fit.f0Error, section, worst.f0, worst.f0Section);
    keep(s.fit.qError, section, worst.q, worst.qSection);
    // Sections without a notch take no part, so fnSection stays 0 in a circuit that has none.
    if (s.notch) keep(s.notch->fnError, section, worst.fn, worst.fnSection);
    keep(s.peakDb - target, section, worst.peakDb, worst.peakSection);
  }
  return worst;
}

namespace {


// "Il circuito rispetta la maschera:" and its margins on the next line.
std::string verdictLines(const char* subject, const MaskVerdict& verdict) {
  // The subject comes from the caller, so the ideal design and the circuit are judged in identical
  // words and their margins can be compared line by line.
  return std::string(subject) + (verdict.met ? " rispetta" : " NON rispetta") + " la maschera:\n  " +
         marginsText(verdict) + ".\n";
}

}  // namespace

std::string judgementLines(const Circuit& circuit, const CircuitJudgement& judgement) {
  std::string text;
  if (judgement.centreFromBand) text += "f0 = √(F1·F2) = " + printed("%.7g", circuit.centreHz) + " Hz, dalla banda.\n";
  // Each verdict is printed only if present. Without a mask both are empty, and the text goes
  // straight to the gain at f0.
  if (judgement.design) text += verdictLines("Il progetto ideale", *judgement.design);
  if (judgement.circuit) text += verdictLines("Il circuito", *judgement.circuit);
  // A difference in dB is a ratio of gains, so the percentage comes from 10^(error/20) - 1. An
  // error of +0.5 dB gives 1.0593 - 1, printed as +5.925 %.
  const double error = judgement.circuitAtCentreDb - judgement.designAtCentreDb;
  text += "Guadagno a f0: " + printed("%.4g", std::pow(10.0, judgement.circuitAtCentreDb / 20.0)) + " (" +
          printed("%.3f", judgement.circuitAtCentreDb) + " dB); il progetto ideale con picco G = " +
          printed("%.4g", circuit.gain) + "\n  vi dà " + printed("%.4g", std::pow(10.0, judgement.designAtCentreDb / 20.0)) +
          " (" + printed("%.3f", judgement.designAtCentreDb) + " dB): errore " + printed("%+.3f", error) + " dB (" +
          printed("%+.3f", 100.0 * (std::pow(10.0, error / 20.0) - 1.0)) + " %).\n";
  return text;
}

// The page is built strictly from top to bottom: heading, resistors, results, clock, chip count,
// worst errors and judgement. The two tables walk the same sections in the same order, so equal
// numbers in the first column mean the same section.
std::string circuitPage(const Circuit& circuit, const CircuitJudgement& judgement) {
  std::string page = "Circuito a capacità commutate del progetto\n  " + circuit.title + "\n";
  page += "f0 = " + printed("%.7g", circuit.centreHz) + " Hz, guadagno di picco G = " + printed("%.7g", circuit.gain) +
          " (" + printed("%.2f", 20.0 * std::log10(circuit.gain)) + " dB)\n";
  page += "Serie " + std::string(seriesName(circuit.series)) + ", resistori da " + resistanceText(lowestResistance) +
          " a " + resistanceText(highestResistance) + ".\n";
  page += "Sezioni in cascata in ordine di Q crescente; Rh, Rl, Rg: l'amplificatore\n"
          "operazionale esterno degli zeri di una sezione a notch.\n\n";
  page += " sez    fc (Hz)         Q     R1     R2     R3     R4     Rh     Rl     Rg\n";
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) page += resistorRow(static_cast<int>(k) + 1, circuit.sections[k]);
  page += "\n sez   f0 (Hz)    errore        Q    errore   fn (Hz)    errore    H0BP picco dB\n";
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) page += resultRow(static_cast<int>(k) + 1, circuit.sections[k]);
  page += '\n';
  page += clockLines(circuit);
  const std::size_t sections = circuit.sections.size();
  int notches = 0;
  for (const CircuitSection& s : circuit.sections) notches += s.notch ? 1 : 0;
  // Two sections share a chip, and adding 1 before the integer division rounds up: 4 sections need
  // 2 chips, 5 need 3. Each notch section counts one external amplifier.
  page += "Chip: " + std::to_string((sections + 1) / 2) + " (due sezioni per chip); amplificatori esterni per gli zeri: " +
          std::to_string(notches) + ".\n";
  // These are magnitudes, so they are printed without a sign; the signed errors are in the rows
  // above.
  const CircuitErrors worst = worstErrors(circuit);
  page += "Errori peggiori: f0 " + printed("%.3f", 100.0 * worst.f0) + " %" + where(worst.f0Section) + ", Q " +
          printed("%.3f", 100.0 * worst.q) + " %" + where(worst.qSection) + ",\n";
  // The fn clause appears only when some section recorded an error, so a circuit without notches
  // passes from Q to the peak.
  if (worst.fnSection > 0) page += "  fn " + printed("%.3f", 100.0 * worst.fn) + " %" + where(worst.fnSection) + ",";
  page += "  picco " + printed("%.3f", worst.peakDb) + " dB da G" + where(worst.peakSection) + ".\n";
  return page + judgementLines(circuit, judgement);
}

std::string circuitTable(const Circuit& circuit) {
  std::string table = "sezione\tfc\tQ\tR1\tR2\tR3\tR4\tRh\tRl\tRg\tf0\tQ_ottenuto\tfn\tH0BP\tpicco_dB\n";
  // Nine significant digits and no unit suffix, for programs that read the table; the page writes
  // resistors through resistanceText instead.
  const auto cell = [](double value) { return printed("%.9g", value); };
  for (std::size_t k = 0; k < circuit.sections.size(); ++k) {
    const CircuitSection& s = circuit.sections[k];
    const bool notch = s.notch.has_value();
    // The dash keeps every row at the fifteen fields of the header, so a reader can pick columns
    // by position. The condition must guard each access to the notch, which is empty for sections
    // without zeros. Any new column has to be added at the same place in header and row.
    const std::string none = "-";
    table += std::to_string(k + 1) + "\t" + cell(s.fcHz) + "\t" + cell(s.q) + "\t" + cell(s.r1) + "\t" + cell(s.fit.r2) +
             "\t" + cell(s.fit.r3) + "\t" + cell(s.fit.r4) + "\t" + (notch ? cell(s.notch->rh) : none) + "\t" +
             (notch ? cell(s.notch->rl) : none) + "\t" + (notch ? cell(s.rg) : none) + "\t" + cell(s.fit.f0Hz) + "\t" +
             cell(s.fit.q) + "\t" + (notch ? cell(s.notch->fnHz) : none) + "\t" + cell(s.h0bp) + "\t" + cell(s.peakDb) +
             "\n";
  }
  return table;
}

}  // namespace manualetto
