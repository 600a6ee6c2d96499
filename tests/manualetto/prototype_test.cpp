// prototype_test.cpp -- the prototype cells of each response, checked by
// the property that defines the response (delay, -3 dB point, ripple and
// stop-band attenuation) and against the cells that passabanda shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "manualetto/prototype/bessel.h"
#include "manualetto/prototype/butterworth.h"
#include "manualetto/prototype/chebyshev.h"
#include "manualetto/prototype/elliptic.h"
#include "manualetto/prototype/filter_order.h"

namespace manualetto {
namespace {

// ---------------------------------------------------------------- helpers

// |D(jΩ)|² / |D(0)|² of one cell: a pole pair, a real pole (Qn .5) or a
// pair of zeros on the jΩ axis (Qn 1000000).
long double cellPowerRatio(const PrototypeCell& cell, long double omega) {
  const long double w2 = cell.omega * cell.omega;
  if (cell.q == realPoleQ) return (w2 + omega * omega) / w2;
  const long double edge = w2 - omega * omega;
  if (cell.q == imaginaryZeroQ) return edge * edge / (w2 * w2);
  const long double damping = cell.omega * omega / cell.q;
  return (edge * edge + damping * damping) / (w2 * w2);
}

// The attenuation in dB at Ω relative to DC.
long double attenuationDb(const CellList& poles, const CellList& zeros, long double omega) {
  long double ratio = 1.0L;
  for (const auto& cell : poles) ratio *= cellPowerRatio(cell, omega);
  for (const auto& cell : zeros) ratio /= cellPowerRatio(cell, omega);
  return 10.0L * std::log10(ratio);
}

int realPoles(const CellList& cells) {
  int count = 0;
  for (const auto& cell : cells) count += cell.q == realPoleQ ? 1 : 0;
  return count;
}

void expectCellShape(const CellList& cells, int n) {
  EXPECT_EQ(cells.size(), static_cast<std::size_t>((n + 1) / 2)) << n;
  EXPECT_EQ(realPoles(cells), n % 2) << n;
  for (std::size_t i = 1; i < cells.size(); ++i) EXPECT_GE(cells[i - 1].q, cells[i].q) << n;
}

constexpr long double threeDb = 3.0102999566398120L;  // 10 log10 2

// ---------------------------------------------------------------- Butterworth

TEST(Butterworth, UnitCircleCellsMinusThreeDbAtOne) {
  for (int n = 1; n <= 20; ++n) {
    const CellList cells = butterworthCells(n);
    expectCellShape(cells, n);
    for (const auto& cell : cells) EXPECT_EQ(cell.omega, 1.0L);
    EXPECT_NEAR(attenuationDb(cells, {}, 1.0L), threeDb, 1.0e-15L) << n;
  }
  const CellList four = butterworthCells(4);
  EXPECT_NEAR(four[0].q, 1.3065629648763766L, 1.0e-17L);
  EXPECT_NEAR(four[1].q, 0.5411961001461970L, 1.0e-17L);
}

// ---------------------------------------------------------------- Chebyshev

struct ShownCell {
  int n;
  long double ripple;
  std::size_t index;
  float omega;
  float q;
};

// `units` in the seventh significant digit of `value`.
long double lastDigits(long double value, long double units) {
  return units * std::pow(10.0L, std::floor(std::log10(std::fabs(value))) - 6.0L);
}

// The cells as passabanda's Chebyshev path shows them. passabanda rounds
// every step to single precision, so the last of the seven digits may
// differ by a unit or two.
TEST(Chebyshev, SameCellsAsPassabandaShows) {
  const ShownCell shown[] = {
      {4, 1.0L, 0, .9932296f, 3.559044f}, {4, 1.0L, 1, .5285812f, .7845484f},
      {3, 0.5L, 0, 1.068853f, 1.70619f},  {3, 0.5L, 1, .6264565f, .5f},
      {9, 1.0L, 4, .1593305f, .5f},
  };
  for (const auto& c : shown) {
    const CellList cells = chebyshevCells(c.n, c.ripple);
    ASSERT_LT(c.index, cells.size());
    EXPECT_NEAR(cells[c.index].omega, c.omega, lastDigits(c.omega, 1.5L)) << c.n << " " << c.index;
    EXPECT_NEAR(cells[c.index].q, c.q, lastDigits(c.q, 1.5L)) << c.n << " " << c.index;
  }
}

TEST(Chebyshev, RippleEndsAtOneAndRealPoleIsExact) {
  for (long double ripple : {0.01L, 0.5L, 1.0L, 3.0L}) {
    for (int n = 1; n <= 20; ++n) {
      const CellList cells = chebyshevCells(n, ripple);
      expectCellShape(cells, n);
      // Odd n peaks at DC, even n dips there by the ripple.
      const long double atOne = attenuationDb(cells, {}, 1.0L) + (n % 2 == 0 ? ripple : 0.0L);
      EXPECT_NEAR(atOne, ripple, 1.0e-12L) << n << " " << ripple;
    }
  }
}

// ---------------------------------------------------------------- Bessel

TEST(Bessel, SecondOrderRootsAreExact) {
  const CellList cells = besselCells(2, BesselNorm::Delay);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_NEAR(cells[0].omega, std::sqrt(3.0L), 1.0e-18L);
  EXPECT_NEAR(cells[0].q, 1.0L / std::sqrt(3.0L), 1.0e-18L);
}

// Each normalisation checked by its own definition, for every n:
// the DC group delay Σ 1/(Qn Ωn) (a real pole: 1/Ωn), the -3 dB point,
// and the product of the pole magnitudes.
TEST(Bessel, EachNormalisationHoldsUpToTwentyPoles) {
  for (int n = 1; n <= 20; ++n) {
    const CellList delay = besselCells(n, BesselNorm::Delay);
    expectCellShape(delay, n);
    long double groupDelay = 0.0L;
    for (const auto& cell : delay) {
      groupDelay += cell.q == realPoleQ ? 1.0L / cell.omega : 1.0L / (cell.q * cell.omega);
    }
    EXPECT_NEAR(groupDelay, 1.0L, 1.0e-15L) << n;

    const CellList threeDbCells = besselCells(n, BesselNorm::ThreeDb);
    expectCellShape(threeDbCells, n);
    EXPECT_NEAR(attenuationDb(threeDbCells, {}, 1.0L), threeDb, 1.0e-13L) << n;

    const CellList phase = besselCells(n, BesselNorm::Phase);
    expectCellShape(phase, n);
    long double logProduct = 0.0L;
    for (const auto& cell : phase) {
      logProduct += (cell.q == realPoleQ ? 1.0L : 2.0L) * std::log(cell.omega);
    }
    EXPECT_NEAR(logProduct, 0.0L, 1.0e-15L) << n;
  }
}

// ---------------------------------------------------------------- elliptic

// The design must meet both edges exactly: the ripple at Ω = 1 and the
// attenuation at Ωs, and stay within them over each band.
TEST(Elliptic, RippleAtOneAttenuationFromStopEdge) {
  const struct {
    long double ripple;
    long double attenuation;
  } cases[] = {{1.0L, 40.0L}, {0.1L, 60.0L}, {3.0L, 20.0L}, {0.01L, 100.0L}, {0.5L, 3.0L}};
  for (const auto& wanted : cases) {
    for (int n = 1; n <= 12; ++n) {
      const EllipticPrototype design = ellipticPrototype(n, wanted.ripple, wanted.attenuation);
      expectCellShape(design.poles, n);
      EXPECT_EQ(design.zeros.size(), static_cast<std::size_t>(n / 2));
      const long double dc = n % 2 == 0 ? wanted.ripple : 0.0L;
      const auto att = [&](long double omega) {
        return attenuationDb(design.poles, design.zeros, omega) + dc;
      };
      const long double tolerance = 1.0e-9L * wanted.attenuation;
      EXPECT_NEAR(att(1.0L), wanted.ripple, tolerance) << n << " " << wanted.attenuation;
      EXPECT_NEAR(att(design.stopBandEdge), wanted.attenuation, tolerance) << n;
      for (int i = 0; i <= 200; ++i) {
        const long double inPass = i / 200.0L;
        EXPECT_LE(att(inPass), wanted.ripple + tolerance) << n << " at " << inPass;
        EXPECT_GE(att(inPass), -tolerance) << n << " at " << inPass;
        const long double inStop = design.stopBandEdge * (1.0L + i / 20.0L);
        EXPECT_GE(att(inStop), wanted.attenuation - tolerance) << n << " at " << inStop;
      }
    }
  }
}

// ---------------------------------------------------------------- order

TEST(LeastOrders, AnOrderFitsOnlyAsAWholeCountOfPassabanda) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_TRUE(ordersFit({8, 5, 4}));
  EXPECT_TRUE(ordersFit({2147483647.0L, 1, 1}));
  for (const LeastOrders& orders : {LeastOrders{nan, 5, 4}, LeastOrders{8, inf, 4}, LeastOrders{8, 5, -nan},
                                    LeastOrders{2147483648.0L, 5, 4}, LeastOrders{0, 5, 4}}) {
    EXPECT_FALSE(ordersFit(orders)) << static_cast<double>(orders.butterworth);
  }
}

TEST(LeastOrders, MatchesTheFormulaOfEachResponse) {
  const struct {
    OrderRequirements wanted;
    LeastOrders expected;
  } cases[] = {
      {{1.0L, 40.0L, 2.0L}, {8, 5, 4}},        {{0.1L, 60.0L, 1.5L}, {22, 10, 7}},
      {{3.0L, 20.0L, 4.0L}, {2, 2, 2}},        {{0.5L, 80.0L, 1.05L}, {211, 35, 13}},
      {{0.01L, 100.0L, 10.0L}, {7, 6, 5}},
  };
  for (const auto& c : cases) {
    const LeastOrders got = leastOrders(c.wanted);
    EXPECT_EQ(got.butterworth, c.expected.butterworth) << c.wanted.selectivity;
    EXPECT_EQ(got.chebyshev, c.expected.chebyshev) << c.wanted.selectivity;
    EXPECT_EQ(got.elliptic, c.expected.elliptic) << c.wanted.selectivity;
  }
}

// The least elliptic n reaches the attenuation within the selectivity,
// one pole fewer does not: the order and the table agree.
TEST(LeastOrders, EllipticOrderAgreesWithTheDesignedStopEdge) {
  for (long double s : {1.01L, 1.2L, 2.0L, 5.0L}) {
    const OrderRequirements wanted{0.5L, 50.0L, s};
    const int n = static_cast<int>(leastOrders(wanted).elliptic);
    EXPECT_LE(ellipticPrototype(n, wanted.rippleDb, wanted.attenuationDb).stopBandEdge, s);
    if (n > 1) {
      EXPECT_GT(ellipticPrototype(n - 1, wanted.rippleDb, wanted.attenuationDb).stopBandEdge, s);
    }
  }
}

}  // namespace
}  // namespace manualetto
