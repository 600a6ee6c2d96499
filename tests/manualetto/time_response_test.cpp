// time_response_test.cpp -- the step and sine responses against closed
// forms: partial fractions written out here for small cascades of distinct
// poles, and the double pole by hand; the settling of the envelope, the
// default duration and the refusals. The comparison with scipy.signal.lsim
// of whole designs is time_check.py.
#include "manualetto/response/time_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "manualetto/numerics/refusal.h"

namespace manualetto {
namespace {

const Complex j(0.0, 1.0);

// The exact responses of a system: the step, and the complex response to
// e^(jt) (its imaginary part the sine response, its modulus the envelope).
struct Exact {
  std::function<double(double)> step;
  std::function<Complex(double)> complexSine;
};

// Partial fractions of h, whose poles are distinct: H(s) = d + Σ r_k/(s − p_k)
// gives the step H(0) + Σ (r_k/p_k)·e^(p_k t) and the response to e^(jt),
// H(j)·e^(jt) + Σ r_k·e^(p_k t)/(p_k − j).
Complex evaluate(const Roots& h, Complex s) {
  Complex value = h.gain * std::pow(s, h.originZeros);
  for (const Complex z : h.zeros) value *= s - z;
  for (const Complex p : h.poles) value /= s - p;
  return value;
}

Exact partialFractions(const Roots& h) {
  std::vector<Complex> residues;
  for (std::size_t k = 0; k < h.poles.size(); ++k) {
    const Complex p = h.poles[k];
    Complex r = h.gain * std::pow(p, h.originZeros);
    for (const Complex z : h.zeros) r *= p - z;
    for (std::size_t i = 0; i < h.poles.size(); ++i) {
      if (i != k) r /= p - h.poles[i];
    }
    residues.push_back(r);
  }
  const Complex atZero = evaluate(h, 0.0);
  const Complex atJ = evaluate(h, j);
  Exact exact;
  exact.step = [=](double t) {
    Complex y = atZero;
    for (std::size_t k = 0; k < h.poles.size(); ++k) y += residues[k] / h.poles[k] * std::exp(h.poles[k] * t);
    return y.real();
  };
  exact.complexSine = [=](double t) {
    Complex y = atJ * std::exp(j * t);
    for (std::size_t k = 0; k < h.poles.size(); ++k) {
      y += residues[k] * std::exp(h.poles[k] * t) / (h.poles[k] - j);
    }
    return y;
  };
  return exact;
}

// 1/(s + 1)², by hand: the step 1 − (1 + t)·e^(−t); to e^(jt),
// −(j/2)·e^(jt) + (j/2)·e^(−t) − ((1 − j)/2)·t·e^(−t).
Exact doublePole() {
  return {[](double t) { return 1.0 - (1.0 + t) * std::exp(-t); },
          [](double t) {
            return -0.5 * j * std::exp(j * t) + 0.5 * j * std::exp(-t) - 0.5 * (1.0 - j) * t * std::exp(-t);
          }};
}

struct Case {
  std::string name;
  Roots h;
  Exact exact;
  double duration;
};

std::vector<Case> closedFormCases() {
  const Roots doubled{{Complex(-1.0, 0.0), Complex(-1.0, 0.0)}, {}, 0, 1.0};
  const Roots notch = multiply(lowpassPoleCell(1.0, 2.0), axisZeroCell(2.0));  // D ≠ 0
  const Roots realPair = bandpassPoleCell(1.0, 0.3);                          // Q < .5: two real poles
  const Cascade staggered = bandpassCascade({{0.95, 10.0}, {1.05, 10.0}}, {});
  const Cascade elliptic = bandpassCascade({{0.9, 8.0}, {1.1, 8.0}, {1.0, 4.0}}, {1.4, 0.7});
  return {
      {"first order", lowpassPoleCell(1.0, 0.5), partialFractions(lowpassPoleCell(1.0, 0.5)), 12.0},
      {"double pole", doubled, doublePole(), 15.0},
      {"zeros and a direct term", notch, partialFractions(notch), 40.0},
      {"real pole pair", realPair, partialFractions(realPair), 30.0},
      {"band-pass cell", bandpassPoleCell(1.0, 5.0), partialFractions(bandpassPoleCell(1.0, 5.0)), 80.0},
      {"staggered pair", staggered.total, partialFractions(staggered.total), 300.0},
      {"zeros off the centre", elliptic.total, partialFractions(elliptic.total), 200.0},
  };
}

TEST(TimeResponse, MatchesClosedForms) {
  for (const Case& c : closedFormCases()) {
    const TimeResponse response = timeResponse(c.h, c.duration, 301);
    ASSERT_EQ(response.time.size(), 301u) << c.name;
    EXPECT_EQ(response.time.front(), 0.0) << c.name;
    EXPECT_EQ(response.time.back(), c.duration) << c.name;
    EXPECT_NEAR(response.finalEnvelope, std::abs(evaluate(c.h, j)), 1e-13) << c.name;
    for (std::size_t i = 0; i < response.time.size(); ++i) {
      const double t = response.time[i];
      const Complex y = c.exact.complexSine(t);
      EXPECT_NEAR(response.step[i], c.exact.step(t), 1e-12) << c.name << " step at t=" << t;
      EXPECT_NEAR(response.sine[i], y.imag(), 1e-12) << c.name << " sine at t=" << t;
      EXPECT_NEAR(response.envelope[i], std::abs(y), 1e-12) << c.name << " envelope at t=" << t;
      EXPECT_LE(std::abs(response.sine[i]), response.envelope[i] + 1e-15) << c.name;
    }
  }
}

// The normalised cascade keeps its peak at 1: the sine at the centre of a
// single cell ends at amplitude 1, and a step into a band-pass dies away.
TEST(TimeResponse, FollowsTheNormalisedCascade) {
  const Cascade cascade = bandpassCascade({{1.0, 20.0}}, {});
  const TimeResponse response = timeResponse(cascade.total, defaultDuration(cascade.total) * 3.0, 4001);
  EXPECT_NEAR(response.finalEnvelope, 1.0, 1e-12);
  EXPECT_NEAR(response.envelope.back(), 1.0, 1e-6);
  EXPECT_NEAR(response.step.back(), 0.0, 1e-6);
}

// ---------------------------------------------------------------- settling

// The last time at which |envelope − final| > band, by a fine scan of the
// closed form, bisected.
double scannedSettling(const std::function<Complex(double)>& complexSine, double finalValue, double band,
                       double until) {
  const auto outside = [&](double t) { return std::abs(std::abs(complexSine(t)) - finalValue) > band; };
  constexpr int samples = 400000;
  double last = 0.0;
  for (int i = 0; i <= samples; ++i) {
    const double t = until * i / samples;
    if (outside(t)) last = t;
  }
  double low = last;
  double high = last + until / samples;
  for (int i = 0; i < 60; ++i) {
    const double middle = 0.5 * (low + high);
    (outside(middle) ? low : high) = middle;
  }
  return 0.5 * (low + high);
}

TEST(TimeResponse, SettlingOfTheEnvelope) {
  // The first-order low-pass: its envelope |e^(jt) − e^(−t)|/√2 wobbles
  // about its final value as it settles, so the last crossing lies on a
  // wobble, not on a smooth curve.
  const Roots first = lowpassPoleCell(1.0, 0.5);
  const Exact exact = partialFractions(first);
  const std::vector<double> times = settlingTimes(first, {0.01, 0.001});
  ASSERT_EQ(times.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double fraction = k == 0 ? 0.01 : 0.001;
    const double finalValue = std::sqrt(0.5);
    EXPECT_NEAR(times[k], scannedSettling(exact.complexSine, finalValue, fraction * finalValue, 20.0), 1e-7)
        << fraction;
  }
  // A band-pass cell of Q = 100: an envelope of nearly 1 − e^(−σt), σ = 1/200,
  // which enters 1 % at ln(100)/σ and 0.1 % at ln(1000)/σ.
  const double sigma = 1.0 / 200.0;
  const std::vector<double> cell = settlingTimes(bandpassPoleCell(1.0, 100.0), {0.01, 0.001});
  EXPECT_NEAR(cell[0], std::log(100.0) / sigma, 1e-3 * cell[0]);
  EXPECT_NEAR(cell[1], std::log(1000.0) / sigma, 1e-3 * cell[1]);
  // The cascade of two staggered cells against the scan of its partial
  // fractions.
  const Cascade staggered = bandpassCascade({{0.95, 10.0}, {1.05, 10.0}}, {});
  const Exact pair = partialFractions(staggered.total);
  const double pairFinal = std::abs(evaluate(staggered.total, j));
  const std::vector<double> pairTimes = settlingTimes(staggered.total, {0.01});
  EXPECT_NEAR(pairTimes[0], scannedSettling(pair.complexSine, pairFinal, 0.01 * pairFinal, 1000.0), 1e-6);
}

// ---------------------------------------------------------------- duration and refusals

TEST(TimeResponse, DefaultDurationFollowsTheSlowestPole) {
  EXPECT_DOUBLE_EQ(slowestDecay(bandpassPoleCell(1.0, 10.0)), 0.05);
  EXPECT_NEAR(defaultDuration(bandpassPoleCell(1.0, 10.0)), std::log(1000.0) * 20.0, 1e-12);
  // The slowest of three cells is the one of highest Q/ω0.
  const Cascade cascade = bandpassCascade({{0.9, 30.0}, {1.1, 40.0}, {1.0, 10.0}}, {});
  EXPECT_NEAR(defaultDuration(cascade.total), std::log(1000.0) * 2.0 * 40.0 / 1.1, 1e-9);
}

TEST(TimeResponse, RefusesWhatNeverSettlesOrIsImproper) {
  const Roots unstable = bandpassPoleCell(1.0, -5.0);
  const Roots improper{{Complex(-1.0, 0.0)}, {Complex(0.0, 2.0), Complex(0.0, -2.0)}, 0, 1.0};
  const Roots nothing{{}, {}, 1, 1.0};
  EXPECT_THROW(slowestDecay(unstable), Refusal);
  EXPECT_THROW(timeResponse(unstable, 10.0, 11), Refusal);
  EXPECT_THROW(settlingTimes(unstable, {0.01}), Refusal);
  EXPECT_THROW(timeResponse(improper, 10.0, 11), Refusal);
  EXPECT_THROW(timeResponse(nothing, 10.0, 11), Refusal);
  try {
    (void)timeResponse(unstable, 10.0, 11);
  } catch (const Refusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("semipiano sinistro"), std::string::npos) << refusal.what();
  }
}

}  // namespace
}  // namespace manualetto
