// response.cpp -- magnitude, phase and group delay of a cascade from its
// roots; peak search and normalisation.
#include "manualetto/response/response.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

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
inline void multiplyDistances(const Complex* r, std::size_t count, double omega, ScaledProduct& product) {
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
  multiplyDistances(h.zeros.data(), h.zeros.size(), omega, numerator);
  if (h.originZeros > 0) numerator.timesPower(omega * omega, h.originZeros);
  if (h.originZeros < 0) denominator.timesPower(omega * omega, -h.originZeros);
  multiplyDistances(h.poles.data(), h.poles.size(), omega, denominator);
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

// ---------------------------------------------------------------- clusters of roots

// The roots of one kind (poles or zeros) as a tree of clusters, for
// ln Π|jω − r|² at many frequencies at a cost that grows with the
// logarithm of their number rather than with it: a cluster of centre c and
// radius ρ (the farthest of its roots from c) seen from z = jω at
// R = |z − c| > farRatio·ρ contributes through its multipole expansion
//   Σ ln|z − r|² = 2·Re[k·ln(z − c) − Σ_{m=1..M} a_m/(z − c)^m],
//   a_m = Σ (r − c)^m / m,
// whose error is below k·(ρ/R)^(M+1)/((M + 1)(1 − ρ/R)); a nearer cluster
// is opened, and a leaf of few roots multiplied out. The peak search uses
// it to rank its samples; what it reports is worked out exactly.
class RootTree {
 public:
  explicit RootTree(std::vector<Complex> roots) : roots_(std::move(roots)) {
    std::sort(roots_.begin(), roots_.end(), [](Complex a, Complex b) {
      return a.imag() != b.imag() ? a.imag() < b.imag() : a.real() < b.real();
    });
    if (!roots_.empty()) build(0, roots_.size());
  }

  // ln Π|jω − r|², to about 1e-9 of the number of roots.
  double logDistanceProduct(double omega) const {
    if (roots_.empty()) return 0.0;
    ScaledProduct near;
    const double far = visit(0, Complex(0.0, omega), near);
    return far + std::log(near.mantissa) + near.logs + static_cast<double>(near.exponent) * std::numbers::ln2;
  }

 private:
  static constexpr std::size_t leafSize = 32;
  static constexpr std::size_t terms = 16;
  static constexpr double farRatio = 3.0;

  struct Node {
    Complex centre;
    double radiusSquared = 0;
    std::size_t first = 0, count = 0;
    int left = -1, right = -1;
    std::array<Complex, terms> moments{};
  };

  int build(std::size_t first, std::size_t count) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    Node node;
    node.first = first;
    node.count = count;
    Complex sum(0.0, 0.0);
    for (std::size_t k = first; k < first + count; ++k) sum += roots_[k];
    node.centre = sum / static_cast<double>(count);
    for (std::size_t k = first; k < first + count; ++k) {
      const Complex offset = roots_[k] - node.centre;
      node.radiusSquared = std::max(node.radiusSquared, std::norm(offset));
      Complex power = offset;
      for (std::size_t m = 0; m < terms; ++m) {
        node.moments[m] += power;
        power *= offset;
      }
    }
    for (std::size_t m = 0; m < terms; ++m) node.moments[m] /= static_cast<double>(m + 1);
    if (count > leafSize) {
      node.left = build(first, count / 2);
      node.right = build(first + count / 2, count - count / 2);
    }
    nodes_[static_cast<std::size_t>(index)] = node;
    return index;
  }

  // The far clusters' share, summed; the leaves' factors into `near`.
  double visit(int index, Complex z, ScaledProduct& near) const {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    const Complex offset = z - node.centre;
    const double distanceSquared = std::norm(offset);
    if (distanceSquared > farRatio * farRatio * node.radiusSquared && distanceSquared > 0.0) {
      const Complex u = std::conj(offset) / distanceSquared;
      double re = node.moments[terms - 1].real(), im = node.moments[terms - 1].imag();
      for (int m = static_cast<int>(terms) - 2; m >= -1; --m) {
        const double nextRe = re * u.real() - im * u.imag();
        const double nextIm = re * u.imag() + im * u.real();
        re = nextRe + (m >= 0 ? node.moments[static_cast<std::size_t>(m)].real() : 0.0);
        im = nextIm + (m >= 0 ? node.moments[static_cast<std::size_t>(m)].imag() : 0.0);
      }
      return static_cast<double>(node.count) * std::log(distanceSquared) - 2.0 * re;
    }
    if (node.left < 0) {
      multiplyDistances(roots_.data() + node.first, node.count, z.imag(), near);
      return 0.0;
    }
    return visit(node.left, z, near) + visit(node.right, z, near);
  }

  std::vector<Complex> roots_;
  std::vector<Node> nodes_;
};

// ln|H(jω)|² of one response at many frequencies: exactly (logPower) for
// few roots, through the trees of its poles and zeros for many.
class FastLevels {
 public:
  explicit FastLevels(const Roots& h)
      : h_(h), tree_(h.poles.size() + h.zeros.size() > treeThreshold), poles_(tree_ ? h.poles : std::vector<Complex>{}),
        zeros_(tree_ ? h.zeros : std::vector<Complex>{}) {}

  double operator()(double omega) const {
    if (!tree_) return logPower(h_, omega);
    double total = 2.0 * std::log(std::abs(h_.gain)) + zeros_.logDistanceProduct(omega) - poles_.logDistanceProduct(omega);
    if (h_.originZeros != 0) total += h_.originZeros * std::log(omega * omega);
    return total;
  }

 private:
  // Below this many roots the direct product is as fast.
  static constexpr std::size_t treeThreshold = 400;
  const Roots& h_;
  bool tree_;
  RootTree poles_, zeros_;
};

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
  points.reserve(steps + 1 + 9 * (h.poles.size() + h.zeros.size()));
  for (int i = 0; i < steps; ++i) points.push_back(from * std::exp(span * i / steps));
  points.push_back(to);
  const auto addRootPoints = [&](Complex r) {
    const double centre = std::abs(r.imag());
    const double half = std::abs(r.real());
    // Nine points a root, a quarter of its half-power width apart: the
    // ripple peaks of a cascade lie between its roots' frequencies.
    for (int k = -4; k <= 4; ++k) {
      const double omega = centre + k * half / 2;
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

// The height of the parabola in log ω through a sampled local maximum and
// its neighbours, or the sample's own level at an end or where the three
// do not bend down: how high the climb from it can be expected to go.
double expectedTop(const std::vector<double>& points, const std::vector<double>& levels, std::size_t i) {
  if (i == 0 || i + 1 == points.size()) return levels[i];
  const double x0 = std::log(points[i - 1]), x1 = std::log(points[i]), x2 = std::log(points[i + 1]);
  const double d01 = (levels[i] - levels[i - 1]) / (x1 - x0), d12 = (levels[i + 1] - levels[i]) / (x2 - x1);
  const double curvature = (d12 - d01) / (x2 - x0);
  if (!(curvature < 0.0) || !std::isfinite(curvature)) return levels[i];
  const double slope = d01 + curvature * (x1 - x0);  // at x1
  return levels[i] - slope * slope / (4.0 * curvature);
}

// How many sampled local maxima are climbed: those expected highest, and
// besides them those expected within nearlyEqual (ln of power: 0.5 dB) of
// the highest, as the equal peaks of a ripple are (a narrow one between
// sparse samples is expected low), up to mostClimbs.
constexpr std::size_t climbs = 8;
constexpr std::size_t mostClimbs = 64;
constexpr double nearlyEqual = 0.5 / (10.0 / std::numbers::ln10);

// The peak from levels ln|H|² at sorted sample points: the sampled local
// maxima expected highest, and the highest sample, climbed exactly.
LogPeak peakOfLevels(const Roots& h, const std::vector<double>& points, const std::vector<double>& levels) {
  // 1. The sampled local maxima, by the height expected of each, and the
  // highest sample.
  const std::size_t last = points.size() - 1;
  std::vector<std::pair<double, std::size_t>> tops;
  std::size_t highest = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (levels[i] > levels[highest]) highest = i;
    const bool aboveLeft = i == 0 || levels[i] >= levels[i - 1];
    const bool aboveRight = i == last || levels[i] >= levels[i + 1];
    if (aboveLeft && aboveRight) tops.emplace_back(expectedTop(points, levels, i), i);
  }
  const std::size_t sorted = std::min(mostClimbs, tops.size());
  std::partial_sort(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(sorted), tops.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  std::size_t kept = std::min(climbs, sorted);
  while (kept < sorted && tops[kept].first >= tops.front().first - nearlyEqual) ++kept;
  tops.resize(kept);
  tops.emplace_back(levels[highest], highest);
  // 2. Each of them climbed, exactly.
  std::optional<LogPeak> best;
  for (const auto& [expected, i] : tops) {
    const double lo = points[i == 0 ? 0 : i - 1];
    const double hi = points[i == last ? last : i + 1];
    const LogPeak top = climb(h, lo, points[i], hi);
    if (!best || top.level > best->level) best = top;
  }
  return *best;
}

LogPeak logPeakOf(const Roots& h, double from, double to) {
  // The samples and their levels (for many roots through the clusters:
  // these only rank the samples).
  const std::vector<double> points = candidatesOf(h, from, to);
  const FastLevels level(h);
  std::vector<double> levels(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) levels[i] = level(points[i]);
  return peakOfLevels(h, points, levels);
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

std::vector<double> peakSamples(const Roots& h, double from, double to) { return candidatesOf(h, from, to); }

Peak peakOfSamples(const Roots& h, const std::vector<double>& points, const std::vector<double>& levelsDb) {
  std::vector<double> levels(levelsDb.size());
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = levelsDb[i] / dbPerLogPower;
  const LogPeak top = peakOfLevels(h, points, levels);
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
