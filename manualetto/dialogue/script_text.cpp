// script_text.cpp -- the passabanda scripts of a table and of the
// Chebyshev path.
#include "manualetto/dialogue/script_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "manualetto/dialogue/typed_number.h"

namespace manualetto {

namespace {

constexpr std::string_view manualPathAnswer = "n";
constexpr std::string_view continueAnswer = "s";
constexpr std::string_view stopAnswer = "n";

void answer(std::string& script, std::string_view text) {
  script += text;
  script += '\n';
}

// One run of the manual path, without its continue answer.
void manualRun(std::string& script, std::size_t poles, long double qbp, const CellList& cells) {
  answer(script, manualPathAnswer);
  answer(script, std::to_string(poles));
  answer(script, typedNumber(qbp));
  for (const auto& cell : cells) {
    answer(script, typedNumber(cell.omega));
    answer(script, typedNumber(cell.q));
  }
}

bool withinMargin(std::initializer_list<long double> values) {
  for (const long double value : values) {
    // The negated <= also refuses a NaN, which a plain > test would let through.
    if (!(std::fabs(value) <= passabandaMargin)) return false;
  }
  return true;
}

// The steps of passabanda's conversion of one cell: each value evaluated
// in long double (the extended precision of its steps) and kept in single
// precision, as it keeps them.
bool cellConverts(float omega, float q, float qbp) {
  constexpr float pi = 3.1415927f;
  // With |q| at least .5, half stays within −1 to 1, so the square root below never gets a
  // negative radicand.
  if (!(std::fabs(q) >= 0.5f) || qbp == 0) return false;  // its own faults
  const long double half = 1.0L / (2.0L * q);
  const float damped = static_cast<float>(std::sqrt(1.0L - half * half) * omega);
  const float re0 = static_cast<float>(-static_cast<long double>(omega) / (2.0L * q));
  const float imConj = -damped;
  float re = re0;
  float im = damped;
  // Kept outside the loop: when x is exactly 0 no branch assigns it, and the second pass starts
  // from the angle the first one left.
  float theta = 0;
  for (int pass = 0; pass < 2; ++pass) {
    float u = static_cast<float>(re / (2.0L * qbp));
    float v = static_cast<float>(im / (2.0L * qbp));
    const long double uu = static_cast<long double>(u) * u;
    const long double vv = static_cast<long double>(v) * v;
    // x + iy is (u + iv)² − 1; its square root is added to u + iv to give the band-pass pole. For
    // Ωn 1, Qn .7071068 and QBP 10, u is −.0353553 and v .0353553, so x is about −1 and y −.0025.
    const float x = static_cast<float>(uu - vv - 1.0L);
    const float y = static_cast<float>(static_cast<long double>(u) * 2.0L * v);
    if (x > 0) {
      theta = static_cast<float>(std::atan(static_cast<long double>(y) / x));
    } else if (x < 0 && y >= 0) {
      theta = static_cast<float>(std::atan(static_cast<long double>(y) / x) + pi);
    } else if (x < 0) {
      theta = static_cast<float>(std::atan(static_cast<long double>(y) / x) - pi);
    }
    // An angle from 0 to 2π has its half between 0 and π, where the sine is not negative: this
    // selects the root with the non-negative imaginary part. In the example above, −π + .0025
    // becomes π + .0025, and its half π/2 + .00125.
    if (theta < 0) theta = static_cast<float>(2.0L * pi + theta);
    theta = theta / 2.0f;
    const long double size = static_cast<long double>(x) * x + static_cast<long double>(y) * y;
    // size is the squared modulus of x + iy, so the modulus of its root takes two square roots.
    const long double root = std::sqrt(std::sqrt(size));
    const float rootRe = static_cast<float>(root * std::cos(static_cast<long double>(theta)));
    const float rootIm = static_cast<float>(root * std::sin(static_cast<long double>(theta)));
    // u + rootRe cancels for a small QBP: a sum within a few rounding
    // units of the terms may be 0 to passabanda's own functions.
    const long double terms = std::max(std::fabs(static_cast<long double>(u)), std::fabs(static_cast<long double>(rootRe)));
    v = static_cast<float>(static_cast<long double>(v) + rootIm);
    u = static_cast<float>(static_cast<long double>(u) + rootRe);
    // The limit is about 7.6E-6 of the larger term: with u at −.5, a sum smaller than 3.8E-6 is
    // refused.
    if (std::fabs(static_cast<long double>(u)) < 64.0L * FLT_EPSILON * terms) return false;
    const float fc = static_cast<float>(std::sqrt(static_cast<long double>(v) * v + static_cast<long double>(u) * u));
    // The zero test comes first so that the Q in the list is never divided by 0; it also catches
    // two zero terms, which pass the strict comparison above.
    if (u == 0 || !withinMargin({uu, vv, x, y, size, static_cast<long double>(u) * u,
                                 static_cast<long double>(v) * v, -fc / (2.0L * u)})) {
      return false;
    }
    // A real pole is its own conjugate, so a second pass would only repeat the first.
    if (imConj == 0) break;
    re = re0;
    im = imConj;
  }
  return true;
}

}  // namespace

bool conversionFits(const CellList& cells, long double qbp) {
  for (const PrototypeCell& cell : cells) {
    if (!cellConverts(static_cast<float>(cell.omega), static_cast<float>(cell.q), static_cast<float>(qbp))) return false;
  }
  return true;
}

bool chebyshevPathFits(const CellList& cells, long double rippleDb, long double qbp) {
  const long double epsilon = std::sqrt(std::expm1(rippleDb / 10.0L * std::log(10.0L)));
  // A negative ripple makes epsilon a NaN, refused by the margin test; a ripple of 0 makes it 0,
  // refused by the last one.
  if (!withinMargin({epsilon, epsilon * epsilon}) || !(epsilon > 0)) return false;
  // A QBP of 0 or less asks for the low-pass listing, which converts no cell.
  return qbp <= 0 || conversionFits(cells, qbp);
}

std::string scriptText(const PrototypeTable& table, int poles, long double qbp) {
  std::string script;
  manualRun(script, static_cast<std::size_t>(poles), qbp, table.poles);
  if (!table.zeros.empty()) {
    answer(script, continueAnswer);
    manualRun(script, 2 * table.zeros.size(), qbp, table.zeros);
  }
  answer(script, stopAnswer);
  return script;
}

std::string chebyshevPathScript(int n, double rippleDb, double qbp) {
  std::string script = "s\n" + std::to_string(n) + "\n" + typedNumber(rippleDb) + "\n" + typedNumber(qbp) + "\n";
  const int cells = (n + 1) / 2;
  // For n = 7 there are 4 cells and one wait; for n = 16, 8 cells and two.
  for (int k = 4; k <= cells; k += 4) script += "\n";  // "Premi un tasto per continuare"
  return script + "n\n";
}

}  // namespace manualetto
