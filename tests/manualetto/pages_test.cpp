// pages_test.cpp -- the printed table, the order page and the passabanda
// script: passabanda's cell layout, typeable numbers, the two-run script
// of an elliptic table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/number_text.h"
#include "manualetto/pages/order_page.h"
#include "manualetto/pages/page_text.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/dialogue/typed_number.h"
#include "manualetto/pages/table_page.h"

namespace manualetto {
namespace {

// Splits at each newline. A newline at the very end adds no empty last line, so a page of eleven
// lines gives eleven entries, and blanks before a newline stay part of their line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ripple and attenuation keep their defaults here; the elliptic tests set them on the returned
// request before they build a table.
PrototypeSetup tableRequest(Response response, int poles) {
  PrototypeSetup request;
  request.response = response;
  request.poles = poles;
  return request;
}

// ---------------------------------------------------------------- layout

// "Qn=" at column 14 after a fixed-notation Ωn, at column 28 after a
// scientific one; the columns count "Ω" as one, the bytes are UTF-8.
TEST(CellLine, QnStartsAtTheNextPrintZone) {
  // The first line shows the count: "Ωn=" takes 3 columns, " 1" two more, and 9 blanks fill up to
  // 14. "-1.234567E-20" ends at column 16, past that zone, so 12 blanks lead to 28. A positive
  // number has a blank where the minus would stand, and every number is followed by one, hence the
  // blank before the newline.
  const struct {
    long double omega;
    long double q;
    std::string line;
  } cases[] = {
      {1.0L, 0.70710678118654752L, "Ωn= 1         Qn= .7071068 \n"},
      {0.99322951794L, 3.559044L, "Ωn= .9932295  Qn= 3.559044 \n"},
      {1.0461L, 1000000.0L, "Ωn= 1.0461    Qn= 1000000 \n"},
      {-1.234567e-20L, 1.0e10L, "Ωn=-1.234567E-20            Qn= 1E+10 \n"},
  };
  for (const auto& c : cases) {
    // A new page for each case, so that text() holds this one line only.
    Page page;
    page.cellLine(c.omega, c.q);
    EXPECT_EQ(page.text(), c.line);
  }
}

// The same digits as in a cell, but without the blank in the sign's place. Seven digits are the
// limit of fixed notation: 1000000 still fits, while 12345678 has eight and becomes 1.234568E+07,
// its last digit rounded up.
TEST(TypedNumber, FormatSingleOfTheNearestFloatWithoutLeadingBlank) {
  EXPECT_EQ(typedNumber(0.5L), ".5");
  EXPECT_EQ(typedNumber(-2.5L), "-2.5");
  EXPECT_EQ(typedNumber(1000000.0L), "1000000");
  EXPECT_EQ(typedNumber(12345678.0L), "1.234568E+07");
  // 0.99322951794 lies between the floats .99322951 and .99322957; the
  // nearer one prints as .9932295.
  EXPECT_EQ(typedNumber(0.99322951794L), ".9932295");
}

// ---------------------------------------------------------------- table

TEST(TablePage, ButterworthThreeIsHeaderCellsAndHint) {
  // Three poles make two cells: the complex pair with Qn= 1 and the real pole with Qn= .5.
  const PrototypeSetup request = tableRequest(Response::Butterworth, 3);
  const std::string page = tablePage(request, prototypeTable(request));
  EXPECT_EQ(page,
            "Passabasso prototipo di Butterworth, n=3 poli\n"
            "Normalizzazione: -3 dB a Ω=1\n"
            "Poli (2 celle):\n"
            "Ωn= 1         Qn= 1 \n"
            "Ωn= 1         Qn= .5 \n"
            "In passabanda, percorso manuale: poli= 3, poi Ωn e Qn di ogni cella.\n"
            "La cella con Qn= .5 è il polo reale.\n");
}

TEST(TablePage, EllipticListsStopEdgePolesAndZeros) {
  PrototypeSetup request = tableRequest(Response::Elliptic, 3);
  request.rippleDb = 1.0L;
  request.attenuationDb = 40.0L;
  const PrototypeTable table = prototypeTable(request);
  const std::vector<std::string> lines = linesOf(tablePage(request, table));
  // Asserted, since the lines below are read by index up to 10. For n=3 these are three lines of
  // heading, the poles' heading and two cells, the zeros' heading and one cell, then three lines
  // of hints.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], "Normalizzazione: ondulazione r= 1 dB fino a Ω=1");
  // The edge is taken from the table and rounded to float as the page prints it, so this checks
  // the wording and the rounding, not the value of Ωs.
  EXPECT_EQ(lines[2], "attenuazione di almeno 40 dB da Ωs=" + text::formatSingle(static_cast<float>(*table.stopBandEdge)) +
                          " in poi");
  EXPECT_EQ(lines[3], "Poli (2 celle):");
  EXPECT_EQ(lines[6], "Zeri sull'asse jΩ (1 cella, Qn=1000000):");
  // The blank after the number belongs to the cell line, so it is part of the ending looked for.
  EXPECT_TRUE(lines[7].ends_with("Qn= 1000000 ")) << lines[7];
  EXPECT_EQ(lines[9], "La cella con Qn= .5 è il polo reale.");
  // One cell of zeros stands for a pair on the jΩ axis, so the second run asks for 2 poles
  // although the filter has 3.
  EXPECT_EQ(lines[10], "Gli zeri in un secondo giro: poli= 2, poi Ωn e Qn di ogni zero.");
}

// ---------------------------------------------------------------- script

TEST(ScriptText, OneRunOfTheManualPath) {
  PrototypeSetup request = tableRequest(Response::Butterworth, 2);
  // In order: the opening answer n, the number of poles, the third argument, Ωn and Qn of the
  // single cell, and the closing n.
  EXPECT_EQ(scriptText(prototypeTable(request), request.poles, 10.0L), "n\n2\n10\n1\n.7071068\nn\n");
  // An odd n is typed as it is; passabanda asks for the real pole last.
  request.poles = 3;
  EXPECT_EQ(scriptText(prototypeTable(request), request.poles, 2.5L), "n\n3\n2.5\n1\n1\n1\n.5\nn\n");
}

TEST(ScriptText, EllipticZerosFollowInASecondRun) {
  PrototypeSetup request = tableRequest(Response::Elliptic, 4);
  request.rippleDb = 1.0L;
  request.attenuationDb = 40.0L;
  const PrototypeTable table = prototypeTable(request);
  const std::vector<std::string> lines = linesOf(scriptText(table, request.poles, 10.0L));
  // The numbers come from the table itself, so the test fixes their order and not their values.
  // The first run ends with "s" instead of "n" to go on to the second, which opens with the same
  // kind of answers. Four poles and four zeros make two cells each, so "4" is typed both times;
  // each zero has the fixed Qn 1000000.
  const std::vector<std::string> expected = {
      "n", "4", "10",
      typedNumber(table.poles[0].omega), typedNumber(table.poles[0].q),
      typedNumber(table.poles[1].omega), typedNumber(table.poles[1].q),
      "s",
      "n", "4", "10",
      typedNumber(table.zeros[0].omega), "1000000",
      typedNumber(table.zeros[1].omega), "1000000",
      "n"};
  EXPECT_EQ(lines, expected);
}

// ---------------------------------------------------------------- order

TEST(OrderPage, OneLinePerResponseEndingWithItsOrder) {
  const OrderRequirements wanted{1.0L, 40.0L, 2.0L};
  // The orders are given by hand, not worked out from the requirements: the page only has to print
  // them, in the sequence Butterworth, Chebyshev, elliptic. The three digits of 211 must come out
  // whole.
  const std::vector<std::string> lines = linesOf(orderPage(wanted, {8, 5, 211}));
  EXPECT_EQ(lines[0], "Numero minimo n dei poli del passabasso prototipo per");
  EXPECT_EQ(lines[1], "ondulazione r= 1 dB, attenuazione 40 dB, selettività 2 ");
  // The names are padded to 13 columns, so that "n =" lines up in all three lines.
  EXPECT_EQ(lines[2], "butterworth  n = 8");
  EXPECT_EQ(lines[3], "chebisheff   n = 5");
  EXPECT_EQ(lines[4], "ellittico    n = 211");
}

}  // namespace
}  // namespace manualetto
