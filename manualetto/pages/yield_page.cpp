// yield_page.cpp -- the texts of a circuit's yield.
#include "manualetto/pages/yield_page.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "manualetto/dialogue/typed_number.h"

#include "manualetto/pages/page_text.h"
#include "manualetto/pages/response_page.h"

namespace manualetto {

namespace {

std::string printed(const char* format, double value) { return printedNumber(format, value); }


// columns: the columns of UTF-8 text, one per code point.
std::size_t columns(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "±" takes two bytes but
  // counts as one column.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// wrapped: a paragraph broken at its spaces into lines of at most 80
// columns, each ended by "\n".
std::string wrapped(const std::string& paragraph) {
  // Greedy filling: a word goes on the current line if it fits with its space, else it opens a new
  // one. A word longer than 80 columns is not split but gets a line to itself.
  constexpr std::size_t width = 80;
  std::string text, line;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    // For the last word find returns npos, which min turns into the end of the paragraph; the loop
    // then stops because at passes the size.
    const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string word = paragraph.substr(at, end - at);
    if (!line.empty() && columns(line) + 1 + columns(word) > width) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  // An empty paragraph gives an empty text, with no stray line end.
  return line.empty() ? text : text + line + "\n";
}

// A tolerance in %, as short as it is: "0.05", "1", "0.3".
std::string percentFigure(double value) { return printed("%.6g", value); }

// Builds an Italian list, with commas and an "e" before the last item: three entries read "a, b e
// c %".
std::string standardList() {
  std::string list;
  const std::size_t count = std::size(standardTolerances);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " e " : ", ";
    list += percentFigure(standardTolerances[i]);
  }
  return list + " %";
}

}  // namespace


// Both outcomes share the opening text, which already states the margin of the nearest values; the
// margins of the chosen resistors are added only when chosenForMask says that the search replaced
// them.
std::string maskSearchLines(const MaskSearch& search) {
  // A verdict without any margin is shown as 0 dB, so that the sentence still has a figure.
  const double before = worstMarginDb(search.before).value_or(0.0);
  std::string text = "Resistori scelti per la maschera, fra i candidati di ogni sezione (" +
                     std::to_string(search.combinations) + " circuiti provati a " + std::to_string(search.clocks) +
                     (search.clocks == 1 ? " clock" : " clock diversi") + "): il margine peggiore è " +
                     decibelText(before) + " con i valori più vicini";
  if (!search.circuit.chosenForMask) return wrapped(text + "; nessuna combinazione fa meglio: restano quelli.");
  return wrapped(text + ", " + decibelText(worstMarginDb(search.after).value_or(0.0)) + " con quelli scelti (" +
                 marginsText(search.after) + ").");
}

std::string partName(const PartShare& part) {
  const std::string section = std::to_string(part.section);
  // f0 and Q are properties of the chip and are worded so; any other name is taken as a component
  // of the section itself.
  if (part.part == "f0" || part.part == "Q") return part.part + " del chip nella sezione " + section;
  return part.part + " della sezione " + section;
}

std::string yieldLines(const YieldResult& result, const ToleranceSetup& setup) {
  std::string text = "Tolleranza: ";
  if (setup.resistorPercent > 0.0) {
    text += "ogni resistore entro ±" + percentFigure(setup.resistorPercent) + " % (uniforme, indipendente)";
  } else {
    text += "resistori esatti";
  }
  // One positive tolerance is enough to print both, so a chip with 0.3 % on f0 and none on Q reads
  // "±0.3 % e ±0 %".
  if (setup.f0Percent > 0.0 || setup.qPercent > 0.0) {
    text += ";\n  f0 e Q di ogni sezione anche entro ±" + percentFigure(setup.f0Percent) + " % e ±" +
            percentFigure(setup.qPercent) + " % per il chip";
  }
  text += "; clock esatto.\n";
  text += "Resa: " + printed("%.2f", result.percent) + " % dei " + std::to_string(result.trials) +
          " circuiti rispetta la maschera (±" + printed("%.2f", result.standardErrorPercent) + " punti, seme " +
          std::to_string(setup.seed) + ").\n";
  text += "Margine peggiore dei circuiti: mediana " + decibelText(result.medianMarginDb) + ", 5° percentile " +
          decibelText(result.fifthPercentileMarginDb) + ".\n";
  const std::size_t shown = std::min<std::size_t>(5, result.parts.size());
  // The parts are printed in the order they come, and only the first share is tested, so the list
  // must already be sorted with the largest share first. A first share of zero drops the whole
  // block, heading included.
  if (shown > 0 && result.parts.front().sharePercent > 0.0) {
    text += "Le parti la cui tolleranza muove di più il margine peggiore (quota della sua\nvarianza):\n";
    for (std::size_t i = 0; i < shown; ++i) {
      std::string name = "  " + partName(result.parts[i]);
      // Pads to 32 bytes, or by one space when the name is longer, so that name and figure never
      // touch: "  R2 della sezione 3" has 20 bytes and gets 12 spaces. The padding counts bytes,
      // which equal columns as long as part names are plain ASCII.
      name.resize(std::max<std::size_t>(name.size() + 1, 32), ' ');
      text += name + printed("%5.1f", result.parts[i].sharePercent) + " %\n";
    }
  }
  if (setup.resistorPercent > 0.0) text += "R1 e Rg fissano solo il guadagno: non muovono il margine.\n";
  return text;
}

// The text has a line break in its middle as well as at its end; yieldTableText relies on the
// final one.
std::string loosestLine(const std::vector<YieldRow>& rows) {
  const auto loosest = loosestTolerance(rows, tableYieldPercent);
  if (!loosest) return "Nessuna delle tolleranze " + standardList() + "\ndà una resa di almeno il 95 %.\n";
  return "La tolleranza più larga fra " + standardList() + "\ncon una resa di almeno il 95 %: " +
         percentFigure(*loosest) + " %.\n";
}

std::string yieldTableText(const std::vector<YieldRow>& rows) {
  std::string table = "tolleranza\tprove\tresa\n";
  for (const YieldRow& row : rows) {
    table += printed("%.9g", row.tolerancePercent) + "\t" + std::to_string(row.trials) + "\t" +
             printed("%.9g", row.percent) + "\n";
  }
  std::string comment = loosestLine(rows);
  // Only the inner line breaks become spaces: the range stops before the last character, so the
  // comment stays on one line and still ends the table with "\n". The step back from end() needs a
  // text that is not empty, which both returns of loosestLine give.
  std::replace(comment.begin(), comment.end() - 1, '\n', ' ');
  return table + "# " + comment;
}

// ---------------------------------------------------------------- design for yield

namespace {

std::string typed(double value) { return typedNumber(static_cast<long double>(value)); }

std::string tableNumber(double value) { return printed("%.9g", value); }

// An absent margin becomes "-", so a row keeps its number of columns.
std::string optionalMargin(const std::optional<double>& margin, const char* format) {
  return margin ? printed(format, *margin) : "-";
}

// A candidate as the page names it: "chebisheff n = 4, ripple di progetto
// .125 dB" (and the design attenuation of an elliptic).
std::string candidateName(const YieldCandidate& c) {
  std::string name = std::string(responseWord(c.response)) + " n = " + std::to_string(c.n) + ", ripple di progetto " +
                     typed(c.designRippleDb) + " dB";
  if (c.designAttenuationDb) name += ", attenuazione di progetto " + typed(*c.designAttenuationDb) + " dB";
  return name;
}

// Aligns to the right. Text that fills or exceeds the width gets a space in front instead of being
// cut, so neighbouring columns stay apart at the cost of a shifted row: "4" in width 3 gives two
// spaces and the 4.
std::string column(const std::string& text, std::size_t width) {
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

std::string candidateRow(const YieldCandidate& c, bool recommended) {
  std::string word(responseWord(c.response));
  // resize both pads and cuts, so a response word of more than 11 characters would lose its end.
  // "butterworth" fits exactly, and the space before the next number comes from column.
  word.resize(11, ' ');
  std::string row = (recommended ? "*" : " ") + word + column(std::to_string(c.n), 3) +
                    column(typed(c.designRippleDb), 9) + column(c.designAttenuationDb ? typed(*c.designAttenuationDb) : "-", 9);
  // A candidate with a refusal has no circuit to describe, so the row ends before the sections,
  // margins and yield are read.
  if (!c.refusal.empty()) return row + "   non costruibile\n";
  row += column(std::to_string(c.circuit.sections.size()), 5) +
         column(optionalMargin(c.nominal.passMarginDb, "%.3f"), 10) +
         column(optionalMargin(c.nominal.stopMarginDb, "%.3f"), 10) + column(printed("%.2f", c.yield.percent) + " %", 10);
  return row + "\n";
}

// Reads the band without a test: the mask must have one, in Hz, before this text is asked for.
std::string askedLines(const YieldDesign& design, const YieldDesignSetup& setup) {
  const Mask& m = setup.maskHz;
  std::string text = "Progetto per la resa: resistori " + std::string(seriesName(setup.series)) + " entro ±" +
                     percentFigure(setup.tolerance.resistorPercent) + " %";
  if (setup.tolerance.f0Percent > 0.0 || setup.tolerance.qPercent > 0.0) {
    text += ", f0 e Q del chip entro ±" + percentFigure(setup.tolerance.f0Percent) + " % e ±" +
            percentFigure(setup.tolerance.qPercent) + " %";
  }
  text += ",\nrapporto " + std::to_string(setup.ratio) + ", " + std::to_string(setup.tolerance.trials) +
          " circuiti per candidato (seme " + std::to_string(setup.tolerance.seed) + "), resa voluta " +
          percentFigure(setup.targetPercent) + " %.\n";
  text += "Maschera: da " + typed(m.band->first) + " a " + typed(m.band->second) + " Hz entro " + typed(m.rippleDb) +
          " dB, almeno " + typed(m.attenuationDb) + " dB a";
  // Joins the stop edges into the sentence: 9000 and 11000 give "a 9000 e a 11000".
  for (std::size_t i = 0; i < m.stopEdges.size(); ++i) text += (i == 0 ? " " : " e a ") + typed(m.stopEdges[i]);
  text += " Hz;\nf0 = √(F1·F2) = " + printed("%.10g", design.centreHz) + " Hz, QBP = " + typed(design.qbp) + ".\n";
  return text;
}

// Shared by the page and the table, which pass their own row function, so both list the candidates
// in the same order. With four candidates and index 2 recommended, the order is 2, 0, 1, 3.
std::string orderedRows(const YieldDesign& design, const std::function<std::string(const YieldCandidate&, bool)>& row) {
  const std::optional<std::size_t> first = design.recommended ? design.recommended : design.closest;
  std::string rows;
  // The flag is true only for a recommendation; a closest candidate also moves to the top but gets
  // no asterisk.
  if (first) rows += row(design.tried[*first], design.recommended.has_value());
  for (std::size_t i = 0; i < design.tried.size(); ++i) {
    // Skips the candidate already printed on top; when there is neither a recommended nor a
    // closest one, all are printed as tried.
    if (!first || i != *first) rows += row(design.tried[i], false);
  }
  return rows;
}

}  // namespace

std::string yieldFailureText(const YieldDesign& design, const YieldDesignSetup& setup) {
  const std::string target = percentFigure(setup.targetPercent) + " %";
  const std::string none = "Nessun candidato raggiunge il " + target + " di resa";
  // Must come before closest is dereferenced: without a closest candidate there is no circuit
  // whose yield or margins could be reported.
  if (!design.closest) return wrapped(none + ": nessuno si costruisce con questi resistori.");
  const YieldCandidate& c = design.tried[*design.closest];
  std::string text = none + ". Il più vicino è " + candidateName(c) + ": resa " + printed("%.2f", c.yield.percent) +
                     " %, margine peggiore nominale " + decibelText(worstMarginDb(c.nominal).value_or(0.0)) + ".";
  // The cases go from the most useful advice down: a tighter tolerance that suffices, then nominal
  // values that miss the mask, where no tolerance can be advised, and last a nominal circuit that
  // meets it with too little margin.
  if (design.toleranceNeeded) {
    text += " Lo stesso circuito raggiunge il " + target + " con resistori entro ±" +
            percentFigure(*design.toleranceNeeded) + " %.";
  } else if (!c.nominal.met) {
    text += " Nemmeno i valori nominali rispettano la maschera: con la serie " + std::string(seriesName(setup.series)) +
            " i resistori non arrivano; servono una serie più fine, un altro rapporto o una maschera più larga.";
  } else {
    // The first entry of standardTolerances is quoted as the tightest, so that list has to stay in
    // ascending order.
    text += " Nemmeno con resistori entro ±" + percentFigure(standardTolerances[0]) +
            " % lo stesso circuito lo raggiunge: il margine nominale è troppo stretto per le parti; servono una serie "
            "più fine o una maschera più larga.";
  }
  return wrapped(text);
}

std::string yieldDesignPage(const YieldDesign& design, const YieldDesignSetup& setup) {
  std::string page = askedLines(design, setup) + "\n";
  page += "Candidati provati, in ordine di sezioni (il margine del circuito nominale, con\n"
          "i resistori scelti per la maschera; la resa del Monte Carlo):\n\n";
  // The headings are a fixed string, while the widths of the rows are set in candidateRow; a
  // change to one has to be carried to the other by hand.
  page += " risposta     n   ripple    att.   sez.   marg. bp  marg. ba      resa\n";
  page += orderedRows(design, candidateRow);
  if (design.withoutMask > 0) {
    page += wrapped("(" + std::to_string(design.withoutMask) +
                    " altri candidati scartati: il loro progetto ideale non rispetta la maschera.)");
  }
  page += "\n";
  // Everything below dereferences recommended, so a search without one ends here, with the failure
  // text after the same table of candidates.
  if (!design.recommended) return page + yieldFailureText(design, setup);
  const YieldCandidate& c = design.tried[*design.recommended];
  page += wrapped("Raccomandato (*), " + std::to_string(c.circuit.sections.size()) + " sezioni: " + candidateName(c) +
                  ". Resa " + printed("%.2f", c.yield.percent) + " % (±" + printed("%.2f", c.yield.standardErrorPercent) +
                  " punti); margine peggiore dei circuiti al 5° percentile " +
                  decibelText(c.yield.fifthPercentileMarginDb) + "; il circuito nominale ha " + marginsText(c.nominal) + ".");
  // The centre is printed with 17 significant digits, enough to read back the identical double;
  // the 10 digits shown at the top of the page could give a slightly different f0 and with it
  // other resistors.
  page += wrapped("Con --copione il suo copione per passabanda; circuito ne fa gli stessi resistori con --f0 " +
                  printed("%.17g", design.centreHz) + " --serie " + std::string(seriesName(setup.series)) +
                  " --rapporto " + std::to_string(setup.ratio) + ", la stessa maschera e la stessa tolleranza.");
  return page;
}

std::string yieldDesignTable(const YieldDesign& design) {
  std::string table = "risposta\tn\tripple_progetto\tattenuazione_progetto\tsezioni\tmargine_bp\tmargine_ba\tresa\n";
  // The flag is ignored: the table has no asterisk, so a reader of the table cannot tell a
  // recommended first row from a merely closest one.
  const auto row = [](const YieldCandidate& c, bool) {
    // A refused candidate keeps all eight columns, with "-" in the last four, so every row splits
    // into the same fields as the header.
    const bool made = c.refusal.empty();
    std::string line = std::string(responseWord(c.response)) + "\t" + std::to_string(c.n) + "\t" +
                       tableNumber(c.designRippleDb) + "\t" +
                       (c.designAttenuationDb ? tableNumber(*c.designAttenuationDb) : "-") + "\t" +
                       (made ? std::to_string(c.circuit.sections.size()) : "-") + "\t";
    line += (made ? optionalMargin(c.nominal.passMarginDb, "%.9g") : "-") + "\t" +
            (made ? optionalMargin(c.nominal.stopMarginDb, "%.9g") : "-") + "\t" +
            (made ? tableNumber(c.yield.percent) : "-");
    return line + "\n";
  };
  return table + orderedRows(design, row);
}

}  // namespace manualetto
