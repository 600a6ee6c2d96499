// script_design.cpp -- passabanda's cells of a script, worked out as
// passabanda works them out.
#include "manualetto/dialogue/script_design.h"

#include <cmath>
#include <string>
#include <variant>

#include "manualetto/dialogue/typed_number.h"
#include "text/number_parse.h"
#include "text/number_text.h"
#include "text/single_precision.h"

namespace manualetto {

namespace {

using Real = long double;

// A value that passabanda cannot go on with: a fault of its run-time.
struct Fault {};

// single: a Real assigned to a single-precision variable.
float single(Real x) {
  // The test comes before the cast because converting a long double outside float's range is
  // undefined behaviour.
  if (!std::isfinite(x) || std::fabs(x) >= text::singleRoundingLimit) throw Fault{};
  return static_cast<float>(x);
}

Real quotient(Real a, Real b) {
  if (b == 0.0L) throw Fault{};
  return a / b;
}

// A prototype cell with Q below 0.5 ends here: for Q = 0.4 the radicand in bandpassCells is 1 -
// 1.5625, which is negative.
Real root(Real x) {
  if (x < 0.0L) throw Fault{};
  return std::sqrt(x);
}

Real squared(Real x) { return x * x; }

// typed: the answer `text`, read as passabanda reads it.
float typed(const std::string& text) {
  const text::NumberAnswer answer = text::parseNumber(text);
  if (const float* value = std::get_if<float>(&answer)) return *value;
  throw Fault{};
}

// printed: a value as the transcript prints it and the reader reads it back.
double printed(float value) {
  // The value goes through its printed text, so digits lost in printing are lost here too and the
  // result can be compared with one read from a transcript.
  const text::NumberAnswer answer = text::parseNumber(text::formatSingle(value));
  if (const float* read = std::get_if<float>(&answer)) return *read;
  throw Fault{};
}

constexpr float singlePi = 3.1415927f;

// The band-pass cells of one prototype cell, as passabanda's conversion
// prints them.
std::vector<BandpassCellRead> bandpassCells(float qbp, float omega, float q) {
  std::vector<BandpassCellRead> cells;
  const Real pi = singlePi;
  // The pole is -omega/(2q) ± j·damped. With omega = 1 and q = 0.5, damped is 0 and the pole is
  // real, at -1.
  const float damped = single(root(1.0L - squared(quotient(1.0L, 2.0L * q))) * omega);
  float re = single(quotient(-static_cast<Real>(omega), 2.0L * q));
  // The loop reuses re and im for the radicand, so the second pass needs the pole's real part kept
  // here.
  const float re0 = re;
  const float imConj = single(-static_cast<Real>(damped));
  float im = damped;
  float theta = 0.0f;
  // Each pass turns one pole p into one band-pass cell, the second taking the conjugate: a complex
  // pair gives two cells, a real pole one.
  for (int pass = 1; pass <= 2; ++pass) {
    float u = single(quotient(re, 2.0L * qbp));
    float v = single(quotient(im, 2.0L * qbp));
    // With s = p/(2·QBP) = u + jv, the band-pass pole is s + √(s² - 1); re and im now hold s² - 1.
    re = single(squared(u) - squared(v) - 1.0L);
    im = single(static_cast<Real>(u) * 2.0L * v);
    // A real pole with |u| > 1 gives two real band-pass poles whose product is 1 and sum 2u, hence
    // a single cell at frequency 1. For omega = 1, q = 0.5 and QBP = 0.25, u is -2 and the cell's
    // Q is 0.25.
    if (imConj == 0.0f && re > 0.0f) {
      cells.push_back({printed(1.0f), printed(single(quotient(-1.0L, 2.0L * u)))});
      break;
    }
    if (re > 0.0f) {
      theta = single(std::atan(quotient(im, re)));
    } else if (re < 0.0f && im >= 0.0f) {
      theta = single(std::atan(quotient(im, re)) + pi);
    } else if (re < 0.0f && im <= 0.0f) {
      theta = single(std::atan(quotient(im, re)) - pi);
    } else if (im > 0.0f) {
      theta = single(pi / 2.0L);
    } else if (im < 0.0f) {
      theta = single(-pi / 2.0L);
    }
    // Bringing the angle to 0..2π before halving puts the square root in the upper half plane, so
    // rootIm is not negative.
    if (theta < 0.0f) theta = single(2.0L * pi + theta);
    theta = single(static_cast<Real>(theta) / 2.0L);
    // If re and im are both 0, no branch above sets theta, but the modulus is then 0 and the angle
    // has no effect.
    const Real modulus = root(root(squared(re) + squared(im)));
    const float rootRe = single(modulus * std::cos(static_cast<Real>(theta)));
    const float rootIm = single(modulus * std::sin(static_cast<Real>(theta)));
    v = single(static_cast<Real>(v) + rootIm);
    u = single(static_cast<Real>(u) + rootRe);
    const float fc = single(root(squared(v) + squared(u)));
    const float qc = single(quotient(-static_cast<Real>(fc), 2.0L * u));
    cells.push_back({printed(fc), printed(qc)});
    if (imConj == 0.0f) break;
    re = re0;
    im = imConj;
  }
  return cells;
}

// One run of the manual path: the number of poles, QBP, and the cells.
Run manualRun(int poles, long double qbp, const CellList& cells) {
  Run run;
  run.path = Path::Manual;
  const float typedPoles = typed(std::to_string(poles));
  const float typedQbp = typed(typedNumber(qbp));
  run.poles = typedPoles;
  run.qbp = typedQbp;
  for (const PrototypeCell& cell : cells) {
    const float omega = typed(typedNumber(cell.omega));
    const float q = typed(typedNumber(cell.q));
    run.prototype.push_back({printed(omega), printed(q)});
    // The conversion starts from the typed singles, not from the printed values stored in
    // run.prototype.
    run.bandpass.push_back(bandpassCells(typedQbp, omega, q));
  }
  run.complete = true;
  return run;
}

}  // namespace

std::optional<Design> manualPathDesign(const PrototypeTable& table, int poles, long double qbp) {
  try {
    Design design;
    design.poles = manualRun(poles, qbp, table.poles);
    // Each zero cell stands for a conjugate pair, so three cells are entered as 6. A fault in this
    // run discards the poles' run as well.
    if (!table.zeros.empty()) design.zeros = manualRun(static_cast<int>(2 * table.zeros.size()), qbp, table.zeros);
    return design;
  } catch (const Fault&) {
    return std::nullopt;
  }
}

std::optional<Design> chebyshevPathDesign(int n, double rippleDb, double qbp) {
  try {
    Run run;
    run.path = Path::Chebyshev;
    const float typedN = typed(std::to_string(n));
    const float r = typed(typedNumber(rippleDb));
    const float typedQbp = typed(typedNumber(qbp));
    run.poles = typedN;
    run.rippleDb = r;
    run.qbp = typedQbp;
    const Real pi = singlePi;
    // Dividing by 4.3429448, which is 10/ln 10, makes this √(10^(r/10) - 1): 3 dB gives about
    // 0.998. A ripple of 0 gives epsilon 0, and the next quotient faults.
    const float epsilon = single(root(std::exp(static_cast<Real>(r) / static_cast<Real>(4.3429448)) - 1.0L));
    const float invEpsilon = single(quotient(1.0L, epsilon));
    // This is the inverse hyperbolic sine of 1/epsilon written with a logarithm; divided by the
    // number of poles, it sets the axes of the ellipse the poles lie on.
    float a = single(std::log(root(squared(invEpsilon) + 1.0L) + invEpsilon));
    a = single(quotient(a, typedN));
    const long rounded = std::lrint(static_cast<Real>(typedN));
    // One cell for each conjugate pair, plus one for the real pole when n is odd: n = 5 gives 1 +
    // 2 = 3, n = 4 gives 2.
    const float cellCount = single(static_cast<Real>(rounded % 2) + std::floor(static_cast<Real>(typedN) / 2.0L));
    const Real up = std::exp(static_cast<Real>(a)), down = std::exp(-static_cast<Real>(a));
    for (float k = 1.0f; k <= cellCount; k = single(static_cast<Real>(k) + 1.0L)) {
      // For n = 5 the last cell, k = 3, has angle π/2: omega is about 0 and the cell's Q about
      // 0.5, the real pole.
      const Real angle = quotient((2.0L * k - 1.0L) * pi, 2.0L * typedN);
      const float sigma = single(((up - down) / 2.0L) * std::sin(angle));
      const float omega = single(((up + down) / 2.0L) * std::cos(angle));
      const float cellOmega = single(root(squared(sigma) + squared(omega)));
      const float cellQ = single(quotient(cellOmega, 2.0L * sigma));
      run.prototype.push_back({printed(cellOmega), printed(cellQ)});
      // Without a positive QBP an empty list is still added, so bandpass keeps one entry for each
      // prototype cell.
      run.bandpass.push_back(typedQbp > 0.0f ? bandpassCells(typedQbp, cellOmega, cellQ)
                                             : std::vector<BandpassCellRead>{});
    }
    run.complete = true;
    Design design;
    design.poles = run;
    return design;
  } catch (const Fault&) {
    return std::nullopt;
  }
}

}  // namespace manualetto
