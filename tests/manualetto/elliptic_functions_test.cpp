// elliptic_functions_test.cpp -- integrals, Jacobi functions and the nome
// inversion, against reference values and their own identities.
#include "manualetto/numerics/elliptic_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace manualetto {
namespace {

// ---------------------------------------------------------------- integrals

struct KCase {
  EllipticParameter parameter;
  long double expected;
};

// Reference values to 16 digits; the last parameter is 1 - 1e-12, where K
// can only be had from the complement carried alongside.
TEST(CompleteK, MatchesReferenceValuesIncludingParameterNearOne) {
  const KCase cases[] = {
      {{0.0L, 1.0L}, std::numbers::pi_v<long double> / 2.0L},
      {{0.5L, 0.5L}, 1.8540746773013719L},
      {{0.9L, 0.1L}, 2.5780921133481733L},
      {{1.0L - 1.0e-12L, 1.0e-12L}, 15.201804919087715L},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(completeK(c.parameter), c.expected, 1.0e-15L * c.expected) << c.parameter.m;
  }
}

TEST(IncompleteF, ReachesKAtQuarterTurnAndMatchesReference) {
  const EllipticParameter p = parameterOf(0.4L);
  EXPECT_NEAR(incompleteF(0.7L, p), 0.7225053638669686L, 1.0e-15L);
  EXPECT_NEAR(incompleteF(std::numbers::pi_v<long double> / 2.0L, p), completeK(p), 1.0e-17L);
  EXPECT_EQ(incompleteF(0.0L, p), 0.0L);
}

// ---------------------------------------------------------------- Jacobi

struct JacobiCase {
  long double u;
  EllipticParameter parameter;
  JacobiValues expected;
};

TEST(Jacobi, MatchesReferenceValuesFromSmallToNearUnitParameter) {
  const JacobiCase cases[] = {
      {0.5L, {0.3L, 0.7L}, {0.47421562271182066L, 0.8804087364264624L, 0.9656789647459512L}},
      {1.2L, {0.9L, 0.1L}, {0.8451782688050348L, 0.5344845123478551L, 0.597583738521851L}},
      {2.0L, {0.999999L, 1.0e-6L}, {0.9640277857570019L, 0.26580148285600663L, 0.26580323105264114L}},
      {0.3L, {1.0e-8L, 1.0L - 1.0e-8L}, {0.29552020661911665L, 0.9553364891386671L, 0.999999999563339L}},
  };
  for (const auto& c : cases) {
    const JacobiValues got = jacobi(c.u, c.parameter);
    EXPECT_NEAR(got.sn, c.expected.sn, 2.0e-15L) << c.u;
    EXPECT_NEAR(got.cn, c.expected.cn, 2.0e-15L) << c.u;
    EXPECT_NEAR(got.dn, c.expected.dn, 2.0e-15L) << c.u;
  }
}

TEST(Jacobi, QuarterPeriodAndPythagoreanIdentities) {
  for (long double m : {0.0L, 0.1L, 0.5L, 0.99L}) {
    const EllipticParameter p = parameterOf(m);
    const long double k = completeK(p);
    EXPECT_NEAR(jacobi(k, p).sn, 1.0L, 1.0e-17L) << m;
    for (long double u : {0.1L, 0.7L, 1.5L}) {
      const JacobiValues v = jacobi(u, p);
      EXPECT_NEAR(v.sn * v.sn + v.cn * v.cn, 1.0L, 1.0e-18L);
      EXPECT_NEAR(v.dn * v.dn + m * v.sn * v.sn, 1.0L, 1.0e-18L);
    }
  }
}

// ---------------------------------------------------------------- nome

// The degree equation is solved through this inversion; the parameters
// near 0 and 1 are those of very mild and very sharp filters, where one
// member of the pair has to come from the complementary nome.
TEST(ParameterFromNomeRatio, InvertsNomeRatioOnBothSidesOfTheSquare) {
  const EllipticParameter cases[] = {
      {0.5L, 0.5L}, {0.1L, 0.9L}, {0.9L, 0.1L},
      {1.0e-20L, 1.0L - 1.0e-20L}, {1.0L - 1.0e-20L, 1.0e-20L},
  };
  for (const auto& c : cases) {
    const EllipticParameter back = parameterFromNomeRatio(nomeRatio(c));
    EXPECT_NEAR(back.m / c.m, 1.0L, 1.0e-15L) << c.m;
    EXPECT_NEAR(back.m1 / c.m1, 1.0L, 1.0e-15L) << c.m;
  }
  const EllipticParameter square = parameterFromNomeRatio(1.0L);
  EXPECT_NEAR(square.m, 0.5L, 1.0e-18L);
}

}  // namespace
}  // namespace manualetto
