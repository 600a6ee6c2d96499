// requirements_test.cpp -- requirements in Hz: the centre, QBP, which stop
// edge binds, the script of a design, and the mask on a response.
#include "manualetto/response/requirements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "manualetto/prototype/chebyshev.h"
#include "manualetto/response/mask.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/pages/requirements_page.h"
#include "manualetto/pages/response_page.h"

namespace manualetto {
namespace {

Mask requirements(double f1, double f2, std::vector<double> stops) {
  Mask mask;
  mask.band = std::pair{f1, f2};
  mask.rippleDb = 0.5;
  mask.attenuationDb = 40.0;
  mask.stopEdges = std::move(stops);
  return mask;
}

TEST(RequirementFigures, TheGeometricCentreAndTheEdgeThatBinds) {
  // Stop edges at the same distance in Hz from the band are not the same
  // distance in the prototype: the upper one is nearer f0 in ratio, and
  // binds; (11500 - 8500)/1000 = 3 would overstate the selectivity.
  const RequirementFigures figures = requirementFigures(requirements(9500, 10500, {8500, 11500}));
  EXPECT_NEAR(figures.f0, std::sqrt(9500.0 * 10500.0), 1e-9);
  EXPECT_NEAR(figures.qbp, figures.f0 / 1000.0, 1e-12);
  ASSERT_EQ(figures.stopOmegas.size(), 2u);
  EXPECT_GT(figures.stopOmegas[0], figures.stopOmegas[1]);
  EXPECT_EQ(figures.bindingEdge, 1u);
  EXPECT_EQ(figures.selectivity, figures.stopOmegas[1]);
  EXPECT_LT(figures.selectivity, 3.0);
  // Edges geometrically symmetric about f0 map to the same Ω.
  const double f0 = figures.f0;
  EXPECT_NEAR(prototypeOmega(f0 * 1.2, f0, 7), prototypeOmega(f0 / 1.2, f0, 7), 1e-12);
  // The pass-band edges themselves map to Ω = 1.
  EXPECT_NEAR(prototypeOmega(9500, f0, figures.qbp), 1.0, 1e-12);
  EXPECT_NEAR(prototypeOmega(10500, f0, figures.qbp), 1.0, 1e-12);
}

TEST(ResponseOrders, TheLeastNMeetsTheAttenuationAtEveryEdgeAndOneLessDoesNot) {
  const RequirementFigures figures = requirementFigures(requirements(9500, 10500, {8500, 11800}));
  for (const ResponseOrder& order : responseOrders(figures)) {
    ASSERT_TRUE(order.poles.has_value());
    for (double attenuation : order.attenuationAtEdges) EXPECT_GE(attenuation, 40.0);
    if (order.response == Response::Chebyshev) {
      // One pole fewer misses it at the binding edge.
      const double eps2 = std::pow(static_cast<double>(rippleFactor(0.5L)), 2);
      const double omega = figures.selectivity;
      const double missed = 10 * std::log10(1 + eps2 * std::pow(std::cosh((*order.poles - 1) * std::acosh(omega)), 2));
      EXPECT_LT(missed, 40.0);
    }
  }
}

TEST(ChebyshevPathScript, AnswersEveryQuestionAndWait) {
  EXPECT_EQ(chebyshevPathScript(4, .5, 10), "s\n4\n.5\n10\nn\n");
  // 13 cells: waits before cells 4, 8 and 12.
  EXPECT_EQ(chebyshevPathScript(25, 1, 9.987492), "s\n25\n1\n9.987492\n\n\n\nn\n");
}

TEST(RequirementsTable, OneRowPerResponseAndADashForAnEdgeNotGiven) {
  const RequirementFigures figures = requirementFigures(requirements(9500, 10500, {11800}));
  const std::string table = requirementsTable(figures, responseOrders(figures));
  EXPECT_TRUE(table.starts_with(
      "risposta\tn\tf0\tQBP\tselettivita\tattenuazione_FS1\tattenuazione_FS2\tmargine_bp\tmargine_ba\n"));
  EXPECT_NE(table.find("\nbutterworth\t"), std::string::npos);
  EXPECT_NE(table.find("\nchebisheff\t4\t9987.49218\t9.98749218\t3.34661017\t-\t"), std::string::npos) << table;
  EXPECT_NE(table.find("\nellittico\t"), std::string::npos);
}

TEST(CheckMask, MarginsOfAChebyshevBandPassAgainstItsOwnEdges) {
  // The Chebyshev band-pass n = 4, r = .5, QBP 10 from its exact poles.
  const CellList cells = chebyshevCells(4, 0.5L);
  std::vector<std::pair<double, double>> bandpass;
  for (const PrototypeCell& cell : cells) {
    // The band-pass poles of a prototype pole p: p/(2Q) ± √((p/(2Q))² - 1).
    const double omega = static_cast<double>(cell.omega), q = static_cast<double>(cell.q);
    const std::complex<double> p(-omega / (2 * q), omega * std::sqrt(1 - 1 / (4 * q * q)));
    for (int sign : {1, -1}) {
      const std::complex<double> root = p / 20.0 + static_cast<double>(sign) * std::sqrt(p * p / 400.0 - 1.0);
      const std::complex<double> pole = root.imag() > 0 ? root : std::conj(root);
      bandpass.emplace_back(std::abs(pole), std::abs(pole) / (-2 * pole.real()));
    }
  }
  const Cascade cascade = bandpassCascade(bandpass, {});
  const double b = 0.1, low = std::sqrt(1 + b * b / 4) - b / 2, high = low + b;
  // The attenuation of the band-pass at ω, from the prototype's
  // 10·log10(1 + ε²·cosh²(n·arcosh Ω)) at Ω = QBP·|ω − 1/ω|: beyond the
  // band it only grows, so the worst of a stop band is at its edge.
  const double eps2 = std::pow(static_cast<double>(rippleFactor(0.5L)), 2);
  const auto attenuation = [&](double w) {
    const double omega = 10.0 * std::fabs(w - 1.0 / w);
    return 10.0 * std::log10(1.0 + eps2 * std::pow(std::cosh(4.0 * std::acosh(omega)), 2));
  };
  struct Case {
    Mask mask;
    bool met;
    std::optional<double> pass, stop;  // expected margins, to 0.01 dB
  } const cases[] = {
      {{std::pair{low, high}, 0.5, {}, 0}, true, 0.0, std::nullopt},
      {{std::pair{low * 0.999, high / 0.999}, 0.5, {}, 0}, false, std::nullopt, std::nullopt},
      {{std::pair{low, high}, 0.5, {0.8, 1.25}, 40}, true, 0.0, attenuation(0.8) - 40},
      // 6 dB short of the attenuation at both edges
      {{std::pair{low, high}, 0.5, {0.8, 1.25}, attenuation(0.8) + 6}, false, 0.0, -6.0},
      // a stop edge inside the pass band: its ripple peaks at 0 dB lie beyond it
      {{std::nullopt, 0, {1.02}, 200}, false, std::nullopt, -200.0},
  };
  for (const Case& c : cases) {
    const MaskVerdict verdict = checkMask(cascade.total, c.mask);
    EXPECT_EQ(verdict.met, c.met) << verdictLine(verdict);
    if (c.pass) {
      EXPECT_NEAR(*verdict.passMarginDb, *c.pass, 0.01) << verdictLine(verdict);
    }
    if (c.stop) {
      EXPECT_NEAR(*verdict.stopMarginDb, *c.stop, 0.01) << verdictLine(verdict);
    }
  }
  EXPECT_EQ(verdictLine({0.0, 8.857, true}),
            "La maschera è rispettata: margine minimo 0.00 dB in banda passante, 8.86 dB in banda attenuata.\n");
  EXPECT_EQ(verdictLine({-0.5, std::nullopt, false}),
            "La maschera NON è rispettata: margine minimo -0.50 dB in banda passante.\n");
}

// The levels are normalised to their maximum refined by the parabola
// through the highest point and its neighbours: exact for levels that are
// a parabola in log ω, however unevenly the points fall around its top.
TEST(JudgeLevels, NormalisesToTheTopOfTheParabolaThroughTheHighestPoints) {
  MaskGrid grid;
  grid.omega = {0.95, 0.99, 1.004, 1.03, 1.08};
  const double top = 1.01, k = 800.0;
  std::vector<double> levels;
  for (const double w : grid.omega) levels.push_back(3.0 - k * std::pow(std::log(w / top), 2));
  grid.inPass.assign(grid.omega.size(), 1);
  grid.inStop.assign(grid.omega.size(), 0);
  Mask mask;
  mask.band = std::pair{0.95, 1.08};
  mask.rippleDb = 3.0;
  const MaskVerdict verdict = judgeLevels(mask, grid, levels);
  // the least level, at 1.08, lies k·ln²(1.08/1.01) below the top
  EXPECT_NEAR(*verdict.passMarginDb, 3.0 - k * std::pow(std::log(1.08 / top), 2), 1e-9);
  // the contract's example
  MaskGrid three{{0.9, 1.0, 1.0 / 0.9}, {1, 1, 1}, {0, 0, 0}};
  Mask one;
  one.band = std::pair{0.9, 1.0 / 0.9};
  one.rippleDb = 1.0;
  EXPECT_NEAR(*judgeLevels(one, three, {-1.0, 0.0, -1.0}).passMarginDb, 0.0, 1e-12);
}

TEST(MaskOf, InHzWithTheCentreAndNormalisedWithout) {
  const Mask mask = normalisedMask(requirements(9500, 10500, {8500}), 10000.0);
  EXPECT_DOUBLE_EQ(mask.band->first, 0.95);
  EXPECT_DOUBLE_EQ(mask.stopEdges.front(), 0.85);
  EXPECT_TRUE(hasLimits(mask));
  EXPECT_FALSE(hasLimits(Mask{}));
}

}  // namespace
}  // namespace manualetto
