// nomogram_test.cpp -- the nomogram's curves against the closed forms of
// their responses, the properties of the elliptic and Bessel curves, and
// leastOrderAt against the ordine command's formulas (leastOrders).
#include "manualetto/response/nomogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "manualetto/numerics/refusal.h"
#include "manualetto/prototype/chebyshev.h"
#include "manualetto/prototype/elliptic.h"
#include "manualetto/prototype/filter_order.h"

namespace manualetto {
namespace {

PrototypeSetup requestOf(Response response, double rippleDb = 0.0, double attenuationDb = 0.0) {
  PrototypeSetup request;
  request.response = response;
  request.rippleDb = rippleDb;
  request.attenuationDb = attenuationDb;
  return request;
}

double chebyshevPolynomial(int n, double omega) {
  return omega <= 1.0 ? std::cos(n * std::acos(omega)) : std::cosh(n * std::acosh(omega));
}

// ---------------------------------------------------------------- grid

TEST(NomogramGrid, TwoHundredOnePointsLogSpacedFromATenthToTen) {
  const std::vector<double> grid = nomogramGrid();
  ASSERT_EQ(grid.size(), 201u);
  EXPECT_DOUBLE_EQ(grid.front(), 0.1);
  EXPECT_EQ(grid[100], 1.0);
  EXPECT_DOUBLE_EQ(grid.back(), 10.0);
  for (std::size_t i = 1; i < grid.size(); ++i) {
    EXPECT_NEAR(std::log10(grid[i] / grid[i - 1]), 0.01, 1e-12) << i;
  }
}

// ---------------------------------------------------------------- values

// Butterworth: 10·log10(1 + Ω^2n); Chebyshev: 10·log10(1 + ε²·Tn(Ω)²),
// both relative to the maximum, at every point of the grid.
TEST(Nomogram, ButterworthAndChebyshevMatchTheirClosedForms) {
  const Nomogram butterworth = nomogram(requestOf(Response::Butterworth), 20);
  const Nomogram chebyshev = nomogram(requestOf(Response::Chebyshev, 0.5), 20);
  const double epsilon2 = std::pow(static_cast<double>(rippleFactor(0.5L)), 2);
  ASSERT_EQ(butterworth.curves.size(), 20u);
  for (int n = 1; n <= 20; ++n) {
    const NomogramCurve& b = butterworth.curves[static_cast<std::size_t>(n - 1)];
    const NomogramCurve& c = chebyshev.curves[static_cast<std::size_t>(n - 1)];
    ASSERT_EQ(b.poles, n);
    ASSERT_EQ(b.attenuationDb.size(), butterworth.omega.size());
    for (std::size_t i = 0; i < butterworth.omega.size(); ++i) {
      const double omega = butterworth.omega[i];
      const double bExpected = 10.0 * std::log10(1.0 + std::pow(omega, 2 * n));
      const double cExpected = 10.0 * std::log10(1.0 + epsilon2 * std::pow(chebyshevPolynomial(n, omega), 2));
      EXPECT_NEAR(b.attenuationDb[i], bExpected, 1e-9 * std::max(1.0, bExpected)) << n << " " << omega;
      EXPECT_NEAR(c.attenuationDb[i], cExpected, 1e-8 * std::max(1.0, cExpected)) << n << " " << omega;
      EXPECT_GE(c.attenuationDb[i], 0.0);
    }
  }
}

// Elliptic: within the ripple up to Ω = 1, at least A from Ωs on, +∞ at
// each zero; Bessel -3 dB norm: 3.0103 dB at Ω = 1.
TEST(Nomogram, EllipticMaskAndBesselThreeDbPoint) {
  const PrototypeSetup elliptic = requestOf(Response::Elliptic, 1.0, 40.0);
  const Nomogram curves = nomogram(elliptic, 8);
  for (const NomogramCurve& curve : curves.curves) {
    const long double edge = ellipticPrototype(curve.poles, 1.0L, 40.0L).stopBandEdge;
    for (std::size_t i = 0; i < curves.omega.size(); ++i) {
      const double omega = curves.omega[i];
      if (omega <= 1.0) {
        EXPECT_LE(curve.attenuationDb[i], 1.0 + 1e-9) << curve.poles << " " << omega;
      }
      if (omega >= static_cast<double>(edge)) {
        EXPECT_GE(curve.attenuationDb[i], 40.0 - 1e-6) << curve.poles << " " << omega;
      }
    }
    for (const Complex zero : curve.response.zeros) {
      EXPECT_EQ(attenuationDb(curve.response, std::abs(zero)), INFINITY) << curve.poles;
    }
  }
  PrototypeSetup bessel = requestOf(Response::Bessel);
  bessel.norm = BesselNorm::ThreeDb;
  for (const NomogramCurve& curve : nomogram(bessel, 20).curves) {
    EXPECT_NEAR(curve.attenuationDb[100], 3.0102999566, 1e-7) << curve.poles;
  }
}

TEST(Nomogram, OrdersOutsideOneToTwentyAreRefused) {
  for (const int n : {0, -1, 21}) EXPECT_THROW(nomogram(requestOf(Response::Butterworth), n), std::out_of_range);
}

// ---------------------------------------------------------------- least order

std::optional<int> expectedOrder(long double least) {
  if (least > maxPoles) return std::nullopt;
  return static_cast<int>(least);
}

struct OrderCase {
  double rippleDb;
  double attenuationDb;
  double selectivity;
};

// Cases whose exact orders lie well away from whole numbers, so that the
// rounding up is the same however it is reached; some need more than 20.
constexpr OrderCase orderCases[] = {
    {1.0, 40.0, 2.0},  {0.5, 60.0, 1.5},  {0.1, 50.0, 3.0},  {3.0, 80.0, 1.2},
    {1.0, 20.0, 5.0},  {0.25, 70.0, 1.1}, {2.0, 100.0, 1.05}, {0.01, 30.0, 1.3},
};

// A curve that cannot be worked out is refused, naming its n, never given
// as infinite or as a pass band beyond the ripple: an elliptic stop band
// 1 dB above a 1 dB ripple is indistinguishable from Ω = 1 from some n on.
TEST(Nomogram, CurvesThatCannotBeWorkedOutAreRefused) {
  const struct Case {
    PrototypeSetup setup;
    int largestN;
    bool refused;
  } cases[] = {
      {requestOf(Response::Elliptic, 1.0, 2.0), 20, true},
      {requestOf(Response::Elliptic, 0.01, 0.02), 20, true},
      {requestOf(Response::Elliptic, 1.0, 2.0), 10, false},
      {requestOf(Response::Elliptic, 1.0, 40.0), 20, false},
      {requestOf(Response::Elliptic, 3.0, 200.0), 20, false},
      {requestOf(Response::Chebyshev, 1000.0), 20, false},
      {requestOf(Response::Bessel), 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.setup.rippleDb) + " " + std::to_string(c.setup.attenuationDb));
    try {
      const Nomogram chart = nomogram(c.setup, c.largestN);
      EXPECT_FALSE(c.refused);
      for (const NomogramCurve& curve : chart.curves) {
        for (std::size_t i = 0; i < chart.omega.size(); ++i) {
          ASSERT_FALSE(std::isnan(curve.attenuationDb[i])) << curve.poles;
          if (chart.omega[i] > 1.0) continue;
          ASSERT_TRUE(std::isfinite(curve.attenuationDb[i])) << curve.poles;
          if (c.setup.rippleDb > 0) {
            ASSERT_LE(curve.attenuationDb[i], static_cast<double>(c.setup.rippleDb) * 1.001 + 1e-3) << curve.poles;
          }
        }
      }
    } catch (const Refusal& error) {
      EXPECT_TRUE(c.refused) << error.what();
      EXPECT_TRUE(std::string(error.what()).starts_with("la curva di n = ")) << error.what();
    }
  }
}

TEST(LeastOrderAt, ChebyshevAndEllipticAgreeWithLeastOrders) {
  for (const OrderCase& c : orderCases) {
    const LeastOrders orders = leastOrders({c.rippleDb, c.attenuationDb, c.selectivity});
    const Nomogram chebyshev = nomogram(requestOf(Response::Chebyshev, c.rippleDb), maxPoles);
    EXPECT_EQ(leastOrderAt(chebyshev.curves, c.selectivity, c.attenuationDb), expectedOrder(orders.chebyshev))
        << "chebisheff " << c.rippleDb << " " << c.attenuationDb << " " << c.selectivity;
    const Nomogram elliptic =
        nomogram(requestOf(Response::Elliptic, c.rippleDb, c.attenuationDb), maxPoles);
    EXPECT_EQ(leastOrderAt(elliptic.curves, c.selectivity, c.attenuationDb), expectedOrder(orders.elliptic))
        << "ellittico " << c.rippleDb << " " << c.attenuationDb << " " << c.selectivity;
  }
}

// The Butterworth curves put -3.0103 dB at Ω = 1: leastOrders' ripple.
TEST(LeastOrderAt, ButterworthAgreesWithLeastOrdersAtTheHalfPowerRipple) {
  const Nomogram butterworth = nomogram(requestOf(Response::Butterworth), maxPoles);
  for (const OrderCase& c : orderCases) {
    const LeastOrders orders = leastOrders({3.0103L, c.attenuationDb, c.selectivity});
    EXPECT_EQ(leastOrderAt(butterworth.curves, c.selectivity, c.attenuationDb),
              expectedOrder(orders.butterworth))
        << c.attenuationDb << " " << c.selectivity;
  }
}

TEST(LeastOrderAt, NoneWhenNoCurveReachesAndNoneOfNoCurves) {
  const Nomogram chebyshev = nomogram(requestOf(Response::Chebyshev, 1.0), 5);
  EXPECT_EQ(leastOrderAt(chebyshev.curves, 2.0, 40.0), 5);
  EXPECT_EQ(leastOrderAt(chebyshev.curves, 1.5, 40.0), std::nullopt);
  EXPECT_EQ(leastOrderAt({}, 2.0, 40.0), std::nullopt);
}

}  // namespace
}  // namespace manualetto
