// response.cpp -- magnitude, phase and group delay of a cascade from its
// roots; peak search and normalisation.
#include "manualetto/response/response.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace manualetto {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double degreesPerRadian = 180.0 / pi;
constexpr double dbPerLogPower = 10.0 / std::numbers::ln10;  // 10·log10(x) = this · ln(x)
constexpr double gridPerDecade = 200.0;
constexpr double plotFloorDb = -80.0;
constexpr double plotCap = 1.0e3;

// ---------------------------------------------------------------- products

// The product of |jω − r|² over many roots, formed in double and kept as a
// mantissa in [1, 2) times a power of two, with one logarithm at the end:
// the roots are taken sixteen at a time, as four products of four (which
// the processor works on side by side), and the product of the chunk is
// multiplied into the mantissa, which is then brought back to [1, 2) by
// its exponent bits. A chunk whose factors all lie within [safeLow,
// safeHigh] cannot leave the range of double (1e-304 .. 1e304); one that
// has a factor outside (a zero on the axis, a root at 1e38) is summed as
// logarithms instead, so that the result is as exact as a sum of
// logarithms for any roots.
constexpr double safeLow = 1e-19;
constexpr double safeHigh = 1e19;
constexpr std::size_t chunk = 16;

// The exponent of a normal double as a power of two, taken out: the value
// is left in [1, 2).
inline void takeExponent(double& value, std::int64_t& exponent) {
  constexpr std::uint64_t exponentBits = 0x7ffULL << 52;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  exponent += static_cast<std::int64_t>((bits & exponentBits) >> 52) - 1023;
  value = std::bit_cast<double>((bits & ~exponentBits) | (1023ULL << 52));
}

inline bool safe(double factor) { return (factor >= safeLow) & (factor <= safeHigh); }

// A product of many factors: the mantissa, a power of two, and the
// logarithms of the factors that could not be multiplied.
struct ScaledProduct {
  double mantissa = 1.0;
  std::int64_t exponent = 0;
  double logs = 0.0;

  // times: one more factor.
  void times(double factor) {
    if (!safe(factor)) {
      logs += std::log(factor);
      return;
    }
    mantissa *= factor;
    takeExponent(mantissa, exponent);
  }

  // timesChunk: the first 4·groups factors (groups from 1 to 4), as four
  // lanes of up to four factors.
  void timesChunk(const double (&factor)[chunk], std::size_t groups) {
    const std::size_t used = 4 * groups;
    bool inRange = true;
    for (std::size_t k = 0; k < used; ++k) inRange &= safe(factor[k]);
    if (!inRange) {
      for (std::size_t k = 0; k < used; ++k) logs += std::log(factor[k]);
      return;
    }
    double lane[4] = {factor[0], factor[1], factor[2], factor[3]};
    for (std::size_t k = 4; k < used; k += 4) {
      for (std::size_t j = 0; j < 4; ++j) lane[j] *= factor[k + j];
    }
    mantissa *= (lane[0] * lane[1]) * (lane[2] * lane[3]);
    takeExponent(mantissa, exponent);
  }

  // timesPower: factor^count, count >= 0: the exponent of the factor
  // times count, and its mantissa m in [1, 2) raised by repeated squaring
  // in pieces of at most 512 (m^512 < 2^512).
  void timesPower(double factor, int count) {
    if (count == 0) return;
    if (!safe(factor)) {
      logs += count * std::log(factor);
      return;
    }
    std::int64_t factorExponent = 0;
    takeExponent(factor, factorExponent);
    exponent += factorExponent * count;
    for (int left = count; left > 0; left -= 512) {
      double power = 1.0, square = factor;
      for (unsigned bits = static_cast<unsigned>(std::min(left, 512)); bits != 0; bits >>= 1) {
        if (bits & 1U) power *= square;
        square *= square;
      }
      mantissa *= power;
      takeExponent(mantissa, exponent);
    }
  }
};

// Π|jω − r|² over the roots, into `product`, a chunk at a time; the last
// one as many groups of four as it needs, padded with 1.
inline void multiplyDistances(const std::vector<Complex>& roots, double omega, ScaledProduct& product) {
  const std::size_t count = roots.size();
  const Complex* r = roots.data();
  double factor[chunk];
  std::size_t start = 0;
  for (; start + chunk <= count; start += chunk) {
    for (std::size_t k = 0; k < chunk; ++k) {
      const double y = omega - r[start + k].imag();
      factor[k] = r[start + k].real() * r[start + k].real() + y * y;
    }
    product.timesChunk(factor, chunk / 4);
  }
  if (start == count) return;
  const std::size_t rest = count - start;
  const std::size_t groups = (rest + 3) / 4;
  for (std::size_t k = 0; k < rest; ++k) {
    const double y = omega - r[start + k].imag();
    factor[k] = r[start + k].real() * r[start + k].real() + y * y;
  }
  for (std::size_t k = rest; k < 4 * groups; ++k) factor[k] = 1.0;
  product.timesChunk(factor, groups);
}

// |jω − r|², the squared distance from jω to the root r.
double distanceSquared(Complex r, double omega) {
  const double x = r.real();
  const double y = omega - r.imag();
  return x * x + y * y;
}

// ln|H(jω)|²: the zeros' distances and ω² for each origin zero over the
// poles' distances, each product scaled, then one logarithm of their ratio
// times gain².
double logPower(const Roots& h, double omega) {
  ScaledProduct numerator, denominator;
  multiplyDistances(h.zeros, omega, numerator);
  if (h.originZeros > 0) numerator.timesPower(omega * omega, h.originZeros);
  if (h.originZeros < 0) denominator.timesPower(omega * omega, -h.originZeros);
  multiplyDistances(h.poles, omega, denominator);
  double ratio = numerator.mantissa / denominator.mantissa;
  double logs = numerator.logs - denominator.logs;
  const double gainSquared = h.gain * h.gain;
  if (safe(gainSquared)) {
    ratio *= gainSquared;
  } else {
    logs += std::log(gainSquared);
  }
  return std::log(ratio) + logs + static_cast<double>(numerator.exponent - denominator.exponent) * std::numbers::ln2;
}

// ---------------------------------------------------------------- arguments

// The argument of jω − r, continuous in ω. For r off the axis, with
// x = -Re r and y = ω - Im r: atan2(y, x) in the left half-plane; in the
// right half-plane ±π − atan2(y, -x), the sign that of Im r (π for a real
// root), so that a conjugate pair sums to 0 at ω = 0. On the axis the
// factor is j·y: ±π/2 by the sign of y, 0 at the null itself.
double argumentOf(Complex r, double omega) {
  const double x = -r.real();
  const double y = omega - r.imag();
  if (x > 0.0) return std::atan2(y, x);
  if (x < 0.0) return (r.imag() < 0.0 ? -pi : pi) - std::atan2(y, -x);
  if (y == 0.0) return 0.0;
  return y > 0.0 ? pi / 2.0 : -pi / 2.0;
}

// The sum of argumentOf over the roots. A conjugate pair -x ± jb of the
// left half-plane, listed one after the other as the cells list them, takes
// one atan2 of the product of its factors, (x + jy₁)(x + jy₂): each argument
// lies in (-π/2, π/2), so their sum is the principal argument of the product.
double argumentSum(const std::vector<Complex>& roots, double omega) {
  double sum = 0.0;
  std::size_t i = 0;
  while (i < roots.size()) {
    const Complex r = roots[i];
    const bool pair = i + 1 < roots.size() && roots[i + 1] == std::conj(r) && r.real() < 0.0;
    if (pair) {
      const double x = -r.real();
      const double y1 = omega - r.imag();
      const double y2 = omega + r.imag();
      sum += std::atan2(x * (y1 + y2), x * x - y1 * y2);
      i += 2;
    } else {
      sum += argumentOf(r, omega);
      i += 1;
    }
  }
  return sum;
}

// d/dω of argumentOf: x/(x² + y²); 0 on the axis, where the argument only
// jumps.
double argumentSlope(Complex r, double omega) {
  const double x = -r.real();
  if (x == 0.0) return 0.0;
  return x / distanceSquared(r, omega);
}

// ---------------------------------------------------------------- slope of ln|H|

// d/dω ln|H(jω)|: k/ω for k origin zeros, and y/(x² + y²) for every root
// r, with x = Re r and y = ω − Im r, added for a zero, taken away for a pole.
double slopeOf(const Roots& h, double omega) {
  double slope = h.originZeros == 0 ? 0.0 : h.originZeros / omega;
  for (const Complex z : h.zeros) slope += (omega - z.imag()) / distanceSquared(z, omega);
  for (const Complex p : h.poles) slope -= (omega - p.imag()) / distanceSquared(p, omega);
  return slope;
}

// ---------------------------------------------------------------- peak search

// A peak in ln|H|² units, before it is turned into dB.
struct LogPeak {
  double omega;
  double level;
};

// The sample points of [from, to]: a log grid of gridPerDecade points a
// decade, and for every root r the frequencies |Im r| and |Im r| ± |Re r|
// that fall inside, sorted, each once.
std::vector<double> candidatesOf(const Roots& h, double from, double to) {
  const double span = std::log(to / from);
  const int steps = std::max(1, static_cast<int>(std::ceil(gridPerDecade * span / std::numbers::ln10)));
  std::vector<double> points;
  points.reserve(steps + 1 + 3 * (h.poles.size() + h.zeros.size()));
  for (int i = 0; i < steps; ++i) points.push_back(from * std::exp(span * i / steps));
  points.push_back(to);
  const auto addRootPoints = [&](Complex r) {
    const double centre = std::abs(r.imag());
    const double half = std::abs(r.real());
    for (const double omega : {centre - half, centre, centre + half}) {
      if (omega > from && omega < to) points.push_back(omega);
    }
  };
  for (const Complex z : h.zeros) addRootPoints(z);
  for (const Complex p : h.poles) addRootPoints(p);
  return sortedUnion(std::move(points), {});
}

// The top of the hill in [a, b], where the slope of ln|H| goes from
// slopeA > 0 to slopeB < 0: the zero of the slope by Brent's method, which
// keeps a bracket [b, c] around it and steps by inverse quadratic or linear
// interpolation when that step is safe, by bisection when not, to within
// 1e-13 relative. Each turn:
//  1. keep the bracket: c is the last point whose slope has the other sign
//     from that at b; b is the better of the two;
//  2. stop when half the bracket is within the tolerance;
//  3. interpolate through a, b (and c), or bisect if the step would leave
//     the bracket or not shrink fast enough;
//  4. move b there (by at least the tolerance).
LogPeak summit(const Roots& h, double a, double slopeA, double b, double slopeB) {
  double c = a;
  double slopeC = slopeA;
  double step = b - a;
  double lastStep = step;
  for (int iteration = 0; iteration < 200; ++iteration) {
    // 1. The bracket.
    if ((slopeB > 0.0) == (slopeC > 0.0)) {
      c = a;
      slopeC = slopeA;
      step = lastStep = b - a;
    }
    if (std::abs(slopeC) < std::abs(slopeB)) {
      a = b;
      b = c;
      c = a;
      slopeA = slopeB;
      slopeB = slopeC;
      slopeC = slopeA;
    }
    // 2. Done?
    const double tolerance = 1.0e-13 * std::abs(b);
    const double half = 0.5 * (c - b);
    if (std::abs(half) <= tolerance || slopeB == 0.0) break;
    // 3. The next step.
    if (std::abs(lastStep) < tolerance || std::abs(slopeA) <= std::abs(slopeB)) {
      step = lastStep = half;
    } else {
      const double s = slopeB / slopeA;
      double p = 0.0;
      double q = 0.0;
      if (a == c) {
        p = 2.0 * half * s;
        q = 1.0 - s;
      } else {
        const double t = slopeA / slopeC;
        const double r = slopeB / slopeC;
        p = s * (2.0 * half * t * (t - r) - (b - a) * (r - 1.0));
        q = (t - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) {
        q = -q;
      } else {
        p = -p;
      }
      if (2.0 * p < 3.0 * half * q - std::abs(tolerance * q) && p < std::abs(0.5 * lastStep * q)) {
        lastStep = step;
        step = p / q;
      } else {
        step = lastStep = half;
      }
    }
    // 4. The move.
    a = b;
    slopeA = slopeB;
    b += std::abs(step) > tolerance ? step : (half > 0.0 ? tolerance : -tolerance);
    slopeB = slopeOf(h, b);
  }
  return {b, logPower(h, b)};
}

// The local maximum next to the sample x, whose neighbours lo ≤ x ≤ hi are
// no higher (lo == x or hi == x at an end of the range):
//  1. the slope at x says on which side the top lies, or that it is x;
//  2. if the slope at the neighbour on that side has the other sign, the
//     top is bracketed and summit finds it;
//  3. otherwise x stays: the response rises to x at an end of the range, or
//     the slope turns more than once between the neighbours, which the
//     samples at every root frequency leave no room for in practice.
LogPeak climb(const Roots& h, double lo, double x, double hi) {
  // 1. The side of the top.
  const double slope = slopeOf(h, x);
  double near = x;
  if (slope > 0.0) near = hi;
  if (slope < 0.0) near = lo;
  // 2. A bracket.
  if (near != x) {
    const double nearSlope = slopeOf(h, near);
    if (slope > 0.0 && nearSlope < 0.0) return summit(h, x, slope, hi, nearSlope);
    if (slope < 0.0 && nearSlope > 0.0) return summit(h, lo, nearSlope, x, slope);
  }
  // 3. The sample itself.
  return {x, logPower(h, x)};
}

LogPeak logPeakOf(const Roots& h, double from, double to) {
  // 1. The samples and their levels.
  const std::vector<double> points = candidatesOf(h, from, to);
  std::vector<double> levels(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) levels[i] = logPower(h, points[i]);
  // 2. The highest sample, then every sampled local maximum climbed.
  LogPeak best{points.front(), levels.front()};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (levels[i] > best.level) best = {points[i], levels[i]};
  }
  const std::size_t last = points.size() - 1;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool aboveLeft = i == 0 || levels[i] >= levels[i - 1];
    const bool aboveRight = i == last || levels[i] >= levels[i + 1];
    if (!aboveLeft || !aboveRight) continue;
    const double lo = points[i == 0 ? 0 : i - 1];
    const double hi = points[i == last ? last : i + 1];
    const LogPeak top = climb(h, lo, points[i], hi);
    if (top.level > best.level) best = top;
  }
  return best;
}

// ---------------------------------------------------------------- normalisation

// The frequencies where anything can happen: a decade beyond the smallest
// and the largest root magnitude.
Range searchRangeOf(const Roots& h) {
  double smallest = INFINITY;
  double largest = 0.0;
  const auto widen = [&](Complex r) {
    const double size = std::abs(r);
    if (size == 0.0) return;
    smallest = std::min(smallest, size);
    largest = std::max(largest, size);
  };
  for (const Complex z : h.zeros) widen(z);
  for (const Complex p : h.poles) widen(p);
  if (largest == 0.0) return {1.0 / plotCap, plotCap};
  return {smallest / 10.0, largest * 10.0};
}

// The gain that puts the maximum of h, at DC or at a peak, at 0 dB,
// formed from the logarithm of that maximum.
void normalise(Roots& h) {
  h.gain = 1.0;
  const Range range = searchRangeOf(h);
  double top = logPeakOf(h, range.from, range.to).level;
  top = std::max(top, logPower(h, 0.0));
  h.gain = std::exp(-0.5 * top);
}

// The peak of Ω²/(s² + (Ω/q)s + Ω²): q/√(1 − 1/(4q²)) at Ω·√(1 − 1/(2q²))
// when q² > 1/2, else 1 at DC.
double lowpassPeak(double q) {
  const double size = std::abs(q);
  if (2.0 * size * size <= 1.0) return 1.0;
  return size / std::sqrt(1.0 - 1.0 / (4.0 * size * size));
}

bool belowFloor(const Roots& h, double omega) {
  return magnitudeDb(h, omega) <= plotFloorDb;
}

}  // namespace

// ---------------------------------------------------------------- cells

std::array<Complex, 2> quadraticRoots(double w, double q) {
  const double half = w / (2.0 * q);
  const double size = std::abs(q);
  if (size > 0.5) {
    const double inverse = 1.0 / (2.0 * size);
    const double imag = w * std::sqrt((1.0 - inverse) * (1.0 + inverse));
    return {Complex(-half, imag), Complex(-half, -imag)};
  }
  if (size == 0.5) return {Complex(-half, 0.0), Complex(-half, 0.0)};
  const double big = -half * (1.0 + std::sqrt((1.0 - 2.0 * size) * (1.0 + 2.0 * size)));
  return {Complex(big, 0.0), Complex(w * w / big, 0.0)};
}

Roots bandpassPoleCell(double fc, double q) {
  const std::array<Complex, 2> poles = quadraticRoots(fc, q);
  return {{poles[0], poles[1]}, {}, 1, fc / q};
}

Roots lowpassPoleCell(double omega, double q) {
  if (q == 0.5) return {{Complex(-omega, 0.0)}, {}, 0, omega};
  const std::array<Complex, 2> poles = quadraticRoots(omega, q);
  return {{poles[0], poles[1]}, {}, 0, omega * omega};
}

Roots axisZeroCell(double omega) {
  return {{}, {Complex(0.0, omega), Complex(0.0, -omega)}, 0, 1.0};
}

Roots multiply(const Roots& a, const Roots& b) {
  Roots product = a;
  product.poles.insert(product.poles.end(), b.poles.begin(), b.poles.end());
  product.zeros.insert(product.zeros.end(), b.zeros.begin(), b.zeros.end());
  product.originZeros += b.originZeros;
  product.gain *= b.gain;
  return product;
}

// ---------------------------------------------------------------- cascades

Cascade bandpassCascade(const std::vector<std::pair<double, double>>& poleCells,
                        const std::vector<double>& zeroFrequencies) {
  Cascade cascade;
  for (const auto& [fc, q] : poleCells) {
    cascade.cells.push_back(bandpassPoleCell(fc, q));
    const Roots& cell = cascade.cells.back();
    cascade.total.poles.insert(cascade.total.poles.end(), cell.poles.begin(), cell.poles.end());
  }
  for (const double fz : zeroFrequencies) {
    cascade.total.zeros.push_back(Complex(0.0, fz));
    cascade.total.zeros.push_back(Complex(0.0, -fz));
  }
  cascade.total.originZeros = static_cast<int>(poleCells.size()) - static_cast<int>(zeroFrequencies.size());
  normalise(cascade.total);
  return cascade;
}

Cascade lowpassCascade(const std::vector<std::pair<double, double>>& poleCells,
                       const std::vector<double>& zeroOmegas) {
  Cascade cascade;
  for (const auto& [omega, q] : poleCells) {
    Roots cell = lowpassPoleCell(omega, q);
    cell.gain /= lowpassPeak(q);
    cascade.total.poles.insert(cascade.total.poles.end(), cell.poles.begin(), cell.poles.end());
    cascade.cells.push_back(std::move(cell));
  }
  for (const double omega : zeroOmegas) {
    cascade.total.zeros.push_back(Complex(0.0, omega));
    cascade.total.zeros.push_back(Complex(0.0, -omega));
  }
  normalise(cascade.total);
  return cascade;
}

// ---------------------------------------------------------------- response

double magnitudeDb(const Roots& h, double omega) {
  return dbPerLogPower * logPower(h, omega);
}

double phaseDegrees(const Roots& h, double omega) {
  double radians = h.gain < 0.0 ? pi : 0.0;
  if (h.originZeros != 0 && omega != 0.0) radians += h.originZeros * (omega > 0.0 ? pi : -pi) / 2.0;
  radians += argumentSum(h.zeros, omega) - argumentSum(h.poles, omega);
  return degreesPerRadian * radians;
}

double groupDelay(const Roots& h, double omega) {
  double delay = 0.0;
  for (const Complex p : h.poles) delay += argumentSlope(p, omega);
  for (const Complex z : h.zeros) delay -= argumentSlope(z, omega);
  return delay;
}

Peak peakOf(const Roots& h, double from, double to) {
  const LogPeak top = logPeakOf(h, from, to);
  return {top.omega, dbPerLogPower * top.level};
}

Range plotRange(const Roots& h, bool bandpass, double widest) {
  widest = std::min(widest, plotCap);
  const double narrowest = std::min(bandpass ? 1.5 : 10.0, widest);
  for (int k = 0;; ++k) {
    const double to = narrowest * std::pow(10.0, k / 20.0);
    if (to >= widest) return {1.0 / widest, widest};
    const bool low = belowFloor(h, to) && (!bandpass || belowFloor(h, 1.0 / to));
    if (low) return {1.0 / to, to};
  }
}

double stopBandReach(bool bandpass, double qbp) {
  constexpr double reach = 30.0;
  if (!bandpass) return reach;
  const double half = reach / (2.0 * qbp);
  return half + std::sqrt(half * half + 1.0);
}

Range bandpassEdges(double qbp) {
  const double b = 1.0 / qbp;
  const double middle = std::sqrt(1.0 + b * b / 4.0);
  return {middle - b / 2.0, middle + b / 2.0};
}

std::vector<double> logSpaced(const Range& range, int count) {
  std::vector<double> points;
  points.reserve(static_cast<std::size_t>(count));
  const double low = std::log(range.from);
  const double step = (std::log(range.to) - low) / (count - 1);
  for (int i = 0; i + 1 < count; ++i) points.push_back(std::exp(low + step * i));
  points.push_back(range.to);
  return points;
}

std::vector<double> linearSpaced(const Range& range, int count) {
  std::vector<double> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points.push_back(range.from + (range.to - range.from) * i / (count - 1));
  return points;
}

std::vector<double> sortedUnion(std::vector<double> points, const std::vector<double>& more) {
  points.insert(points.end(), more.begin(), more.end());
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

}  // namespace manualetto
