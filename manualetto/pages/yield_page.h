// yield_page.h -- the texts of a circuit against its mask under the
// tolerance of its parts: the resistors chosen for the mask, the yield of
// the Monte Carlo, the table of yields by tolerance.
#pragma once
#include <string>
#include <vector>

#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/circuit/yield_design.h"

#include "manualetto/pages/response_page.h"

namespace manualetto {

// The yield a table of tolerances names the loosest tolerance for.
inline constexpr double tableYieldPercent = 95.0;


// maskSearchLines: what the search for the mask did: the worst margins of
// the nearest values and of the resistors chosen, the circuits judged and
// the clocks, or that nothing did better.
// Example: a search from -0.06 to 0.04 dB says "con i valori più vicini
// -0.06 dB" and "con quelli scelti 0.04 dB".
std::string maskSearchLines(const MaskSearch& search);

// partName: a part as the page names it: "R2 della sezione 3", "f0 del chip
// nella sezione 2".
// Example: partName({3, "R2", 40}) == "R2 della sezione 3".
std::string partName(const PartShare& part);

// yieldLines: the tolerance of the analysis, the yield "Resa: P % dei N
// circuiti rispetta la maschera" with its standard error and the seed, the
// median and the 5th percentile of the worst margins, and the (at most)
// five parts whose tolerance moves the worst margin most, with their share.
// Example: a yield of 9731 out of 10000 has the line "Resa: 97.31 % dei
// 10000 circuiti rispetta la maschera (±0.16 punti, seme 1)."
std::string yieldLines(const YieldResult& result, const ToleranceSetup& setup);

// loosestLine: which of the standard tolerances of the rows is the
// loosest that reaches tableYieldPercent, or that none does, in two lines.
// Example: rows of .05 .. 5 % reaching 95 % up to .25 % end "con una
// resa di almeno il 95 %: 0.25 %.\n".
std::string loosestLine(const std::vector<YieldRow>& rows);

// yieldTableText: the text of --tabella-resa: the header
// "tolleranza\tprove\tresa", a row per tolerance ("%.9g"), then
// loosestLine as one comment line "# ...".
// Example: a row "0.1\t10000\t99.5".
std::string yieldTableText(const std::vector<YieldRow>& rows);

// yieldDesignPage: the page of specifiche's search for yield: what was
// asked, a row per candidate tried (response, n, design ripple and
// attenuation, sections, the nominal circuit's margins, the yield), and
// the recommended design with how to build it, or the closest one and the
// tolerance that would reach the yield (or that none of the standard ones
// does). Lines of at most 80 columns.
// Example: a search that recommends chebisheff n = 4 has the line
// "Raccomandato: chebisheff n = 4, ..." after its table.
std::string yieldDesignPage(const YieldDesign& design, const YieldDesignSetup& setup);

// yieldFailureText: the lines of a search that reached nothing: the
// closest candidate and the tolerance that would do.
// Example: it begins "Nessun candidato raggiunge il 95 % di resa".
std::string yieldFailureText(const YieldDesign& design, const YieldDesignSetup& setup);

// yieldDesignTable: the --tabella text: the header "risposta\tn\t
// ripple_progetto\tattenuazione_progetto\tsezioni\tmargine_bp\tmargine_ba\t
// resa", the recommended (or the closest) candidate first, then the others
// as tried; numbers "%.9g", "-" for what a candidate has not.
// Example: a row "chebisheff\t4\t0.125\t-\t4\t0.2\t11.3\t99.5".
std::string yieldDesignTable(const YieldDesign& design);

}  // namespace manualetto
