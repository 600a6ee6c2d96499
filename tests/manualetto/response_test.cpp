// response_test.cpp -- the response of cascades from their roots: cell
// roots, magnitude, unwrapped phase and group delay against scipy.signal
// (the numbers come from response_reference.py), the branches of the phase
// checked against a direct complex evaluation, normalisation, the band-pass
// numerator, the peak search, the plot range and the time of a 100-cell run.
#include "manualetto/response/response.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

namespace manualetto {
namespace {

using Cells = std::vector<std::pair<double, double>>;

// ---------------------------------------------------------------- helpers

// H(jω) formed directly as a complex product: the reference for small
// cascades, where nothing overflows.
Complex directResponse(const Roots& h, double omega) {
  const Complex s(0.0, omega);
  Complex value = h.gain * std::pow(s, h.originZeros);
  for (const Complex z : h.zeros) value *= s - z;
  for (const Complex p : h.poles) value /= s - p;
  return value;
}

// The phase difference a - b brought into (-180°, 180°].
double wrappedDegrees(double a, double b) {
  const double d = std::remainder(a - b, 360.0);
  return d == -180.0 ? 180.0 : d;
}

// The band-pass cells (fc, Qc) of the n-pole Chebyshev prototype with the
// given ripple: each prototype pole p gives the roots p/(2Q) ± √((p/(2Q))² − 1)
// of s² − (p/Q)s + 1, both a cell when Im p > 0, the upper one alone when
// p is real.
Cells chebyshevBandpassCells(int n, double rippleDb, double qbp) {
  const double epsilon = std::sqrt(std::expm1(rippleDb * std::numbers::ln10 / 10.0));
  const double a = std::asinh(1.0 / epsilon) / n;
  Cells cells;
  const auto addCell = [&](Complex s) {
    cells.push_back({std::abs(s), std::abs(s) / (-2.0 * s.real())});
  };
  for (int k = 1; 2 * k <= n + 1; ++k) {
    const double theta = (2 * k - 1) * std::numbers::pi / (2.0 * n);
    const Complex p(-std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta));
    const Complex half = p / (2.0 * qbp);
    const Complex root = std::sqrt(half * half - 1.0);
    const bool real = 2 * k == n + 1;
    if (real) {
      addCell(half + root);  // the upper one of a conjugate pair
    } else {
      addCell(half + root);
      addCell(half - root);
    }
  }
  return cells;
}

// The largest |H| on a uniform grid of n points over [from, to], by brute
// force: the independent check of peakOf.
Peak scannedPeak(const Roots& h, double from, double to, int n) {
  Peak best{from, magnitudeDb(h, from)};
  for (int i = 1; i < n; ++i) {
    const double omega = from + (to - from) * i / (n - 1);
    const double db = magnitudeDb(h, omega);
    if (db > best.db) best = {omega, db};
  }
  return best;
}

// ---------------------------------------------------------------- quadraticRoots

struct QuadraticCase {
  double w;
  double q;
  Complex first;
  Complex second;
};

TEST(QuadraticRoots, PairDoubleRealAndRightHalfPlane) {
  const QuadraticCase cases[] = {
      {1.0, 1.0, {-0.5, 0.8660254037844386}, {-0.5, -0.8660254037844386}},
      {2.0, 10.0, {-0.1, 1.9974984355438179}, {-0.1, -1.9974984355438179}},
      {1.0, 7.0e6, {-7.142857142857143e-8, 0.9999999999999974}, {-7.142857142857143e-8, -0.9999999999999974}},
      {1.0, 0.5, {-1.0, 0.0}, {-1.0, 0.0}},
      {3.0, 0.3, {-9.0, 0.0}, {-1.0, 0.0}},
      // the small root is w²/big: the textbook formula would keep only
      // eight of its digits
      {1.0, 1.0e-4, {-9999.999899999999, 0.0}, {-1.0000000100000002e-4, 0.0}},
      {1.0, -2.0, {0.25, 0.9682458365518543}, {0.25, -0.9682458365518543}},
      {1.0, -0.3, {3.0, 0.0}, {1.0 / 3.0, 0.0}},
  };
  for (const auto& c : cases) {
    const std::array<Complex, 2> roots = quadraticRoots(c.w, c.q);
    const Complex expected[] = {c.first, c.second};
    for (int i = 0; i < 2; ++i) {
      // each part to 1e-15 of itself: a real root has imaginary part 0 exactly
      EXPECT_NEAR(roots[i].real(), expected[i].real(), 1.0e-15 * std::abs(expected[i].real()))
          << c.w << " " << c.q;
      EXPECT_NEAR(roots[i].imag(), expected[i].imag(), 1.0e-15 * std::abs(expected[i].imag()))
          << c.w << " " << c.q;
    }
  }
}

// ---------------------------------------------------------------- against scipy

struct ReferencePoint {
  double omega;
  double db;
  double degrees;
  double delay;
};

struct Design {
  std::string name;
  bool bandpass;
  Cells cells;
  std::vector<double> zeros;
  std::vector<ReferencePoint> points;
};

Cascade cascadeOf(const Design& d) {
  return d.bandpass ? bandpassCascade(d.cells, d.zeros) : lowpassCascade(d.cells, d.zeros);
}

// Printed by response_reference.py. Phase: scipy's response unwrapped on a
// dense grid with the axis nulls divided out; delay: central differences
// of scipy's phase with one Richardson step.
const std::vector<Design>& designs() {
  // clang-format off
  static const std::vector<Design> all = {
    // butterworth 4, QBP 5
    {"butterworth 4, QBP 5", true,
     {{0.9118097758612363, 13.121352970418597},
      {1.0967199809362262, 13.121352970418597},
      {0.9623057823385055, 5.415956408546727},
      {1.0391707275933575, 5.415956408546727}},
     {},
     {
         {0.3, -94.47121135654719, 350.12233902780724, 0.6891580176382556},
         {0.8, -28.181208288803283, 291.366273027604, 7.301323575162871},
         {0.9, -4.050326401993119, 191.39651261321225, 38.59166973569518},
         {0.95, -0.020832930563241186, 80.21991604678794, 31.688689814632102},
         {0.98, -1.2058592662166141e-05, 30.42472262191683, 27.141085573604794},
         {1.0, -1.9286549331065747e-15, -5.684341886080802e-14, 26.131259297761485},
         {1.02, -1.0275273229831964e-05, -29.81523340190148, 26.057981958074254},
         {1.05, -0.013967616698637057, -75.93786804738073, 28.207150092902463},
         {1.1, -2.2769235121731364, -170.18289202112317, 35.00270655308711},
         {1.25, -28.1812082888033, -291.36627302760405, 4.67284708807657},
         {3.0, -89.99509893301183, -348.7621676778092, 0.08185153424618445},
     }},
    // chebyshev 8, 1 dB, QBP 10
    {"chebyshev 8, 1 dB, QBP 10", true,
     {{0.9514177382031531, 286.0014013936884},
      {1.0510630187414831, 286.0014013936884},
      {0.9586535748968812, 100.39535495282871},
      {1.043129683324413, 100.39535495282873},
      {0.9721751893162915, 67.04896008810984},
      {1.0286211898734803, 67.04896008810985},
      {0.9901384019744012, 56.821529444627494},
      {1.0099598177446043, 56.82152944462749}},
     {},
     {
         {0.3, -273.36428037740245, 718.2619489351528, 0.121206629513895},
         {0.8, -139.91574582184668, 708.0848301026094, 1.2260001566228471},
         {0.9, -83.92385200563162, 692.805604648419, 5.989415235349026},
         {0.95, -5.626906537686699, 594.215871496772, 420.4680364530737},
         {0.98, -0.9692780594630963, 167.49601552015986, 138.40565610573967},
         {1.0, -1.0000000000000115, 2.2737367544323206e-13, 124.6258158543748},
         {1.02, -0.9879472404180755, -164.40017263609764, 131.88852832082262},
         {1.05, -0.035278671894097495, -511.8892049623337, 502.3391008001629},
         {1.1, -75.85978635478517, -689.257265598251, 6.413670970248437},
         {1.25, -139.91574582184668, -708.0848301026094, 0.7846401002277071},
         {3.0, -264.40650135552585, -718.0227509643589, 0.014392790922901086},
     }},
    // elliptic 5, .5 dB, 50 dB, QBP 4
    {"elliptic 5, .5 dB, 50 dB, QBP 4", true,
     {{1.0, 9.348336619517406},
      {0.9156397620790047, 14.101206371381927},
      {1.0921325628426746, 14.101206371381926},
      {0.8814061024705253, 49.793258510997724},
      {1.1345508014944115, 49.79325851099771}},
     {1.3284158772217876, 0.7527763083435681, 1.2110104647007804, 0.825756695873873},
     {
         {0.3, -55.91099960560648, 84.51215040989351, 0.38426124965149766},
         {0.8, -50.22557308811443, 228.03991758393713, 5.451733676981822},
         {0.9, -0.4992203719910757, 191.94782312391308, 51.64890916499448},
         {0.95, -0.4630636648707845, 77.89277362799442, 28.54044432685438},
         {0.98, -0.21615650537516679, 31.6405290315285, 27.041301236187536},
         {1.0, 1.350058453174601e-14, 0.0, 27.82343075728207},
         {1.02, -0.20915344508221564, -31.032613320769087, 26.01920871999201},
         {1.05, -0.48406356415076124, -74.04114751884202, 25.34798065276446},
         {1.1, -0.27786532002481434, -166.71217979688015, 38.46131060100212},
         {1.25, -50.225573088114466, -228.03991758393715, 3.4891095532975416},
         {3.0, -54.906381170532335, -83.75315450914468, 0.04571151249126995},
     }},
    // butterworth 5 low-pass
    {"butterworth 5 low-pass", false,
     {{1.0, 1.6180339887498947},
      {1.0, 0.6180339887498948},
      {1.0, 0.5}},
     {},
     {
         {0.01, 0.0, -1.8541539815871948, 3.236191595224097},
         {0.3, -2.5644579147514058e-05, -56.29173762645067, 3.3565076876857467},
         {0.7, -0.12097672789950001, -141.05818444408496, 4.292562073141447},
         {0.9, -1.2990841495200836, -195.69420901021746, 5.148225988086534},
         {1.0, -3.010299956639815, -225.0, 4.972135955086391},
         {1.1, -5.555469508572473, -251.62121476131313, 4.263627493631177},
         {1.5, -17.6837936418573, -316.9975432990409, 1.8425998222022866},
         {3.0, -47.712199019495344, -387.2685840439856, 0.3764317736747958},
         {10.0, -100.0000000004343, -431.4349734840218, 0.03248529925479781},
     }},
    // bessel 3 low-pass
    {"bessel 3 low-pass", false,
     {{1.030544545438435, 0.6910466258250713},
      {0.9416000265332067, 0.5}},
     {},
     {
         {0.01, -0.0005283040652561508, -1.4130354324331942, 2.4662120759475443},
         {0.3, -0.48519162858492276, -42.38701348480797, 2.4646042492497044},
         {0.7, -2.901592701028455, -97.90634439410589, 2.3174612471222225},
         {0.9, -5.0023515987084854, -123.07111342969749, 2.051973711685365},
         {1.0, -6.235516638602888, -134.3412914345622, 1.879427408881461},
         {1.1, -7.549417454063127, -144.5910576588931, 1.6980642847117275},
         {1.5, -13.036645693009792, -175.85389169611472, 1.0701221115912707},
         {3.0, -29.14265513984029, -223.1690683932318, 0.27596840351367496},
         {10.0, -60.04315995522687, -256.0492867063032, 0.024387702205099743},
     }},
    // elliptic 4, 1 dB, 40 dB low-pass
    {"elliptic 4, 1 dB, 40 dB low-pass", false,
     {{0.6014717345271532, 0.8255383769721907},
      {0.9992723957927734, 4.745727548906296}},
     {3.5252874329960022, 1.6095504012251538},
     {
         {0.01, -0.9989154109106835, -1.2748993008121448, 2.225729461043303},
         {0.3, -0.2526630823958908, -42.785811939891914, 2.9824336852795827},
         {0.7, -0.909181284044595, -120.27679857397675, 3.3620409239588827},
         {0.9, -0.22629756628934145, -169.50092608767665, 6.682099354000243},
         {1.0, -0.999999999999991, -221.61394450213706, 10.5485511171805},
         {1.1, -7.469613700410193, -269.01903153327265, 5.568805866361475},
         {1.5, -38.19317219499867, -315.77399133255966, 0.8103866030431766},
         {3.0, -50.2521679707991, -161.28646145631444, 0.11858811779871777},
         {10.0, -41.28712276695136, 5.400595147862475, 0.009494977514435695},
     }},
  };
  // clang-format on
  return all;
}

const Design& designNamed(const std::string& name) {
  for (const auto& d : designs()) {
    if (d.name == name) return d;
  }
  throw std::invalid_argument(name);
}

// The magnitude checks the normalisation too: scipy's prototypes peak at
// 0 dB, and so do their band-pass transforms.
TEST(Response, MatchesScipyMagnitudePhaseAndDelay) {
  for (const auto& d : designs()) {
    const Roots total = cascadeOf(d).total;
    double worstDb = 0.0;
    double worstDegrees = 0.0;
    double worstDelay = 0.0;  // relative
    for (const auto& p : d.points) {
      const double db = magnitudeDb(total, p.omega);
      const double degrees = phaseDegrees(total, p.omega);
      const double delay = groupDelay(total, p.omega);
      EXPECT_NEAR(db, p.db, 1.0e-9) << d.name << " at " << p.omega;
      EXPECT_NEAR(degrees, p.degrees, 1.0e-9) << d.name << " at " << p.omega;
      EXPECT_NEAR(delay, p.delay, 1.0e-7 * p.delay) << d.name << " at " << p.omega;
      worstDb = std::max(worstDb, std::abs(db - p.db));
      worstDegrees = std::max(worstDegrees, std::abs(degrees - p.degrees));
      worstDelay = std::max(worstDelay, std::abs(delay - p.delay) / p.delay);
    }
    std::printf("%-34s |Δ| %.1e dB  %.1e°  %.1e relative delay\n", d.name.c_str(), worstDb, worstDegrees,
                worstDelay);
  }
}

// ---------------------------------------------------------------- phase branches

struct BranchCase {
  std::string name;
  Roots h;
  double phaseAtZero;  // the branch: degrees at ω = 0
};

// Roots that no design of passabanda has, but that the functions accept:
// right-half-plane poles and zeros, a negative gain, real roots.
TEST(Response, BranchesAgreeWithDirectEvaluation) {
  const BranchCase cases[] = {
      {"right-half-plane pole cell (q < 0)", bandpassPoleCell(1.0, -10.0), 180.0},
      {"right-half-plane zero pair", {{{-0.2, 1.0}, {-0.2, -1.0}}, {{0.3, 2.0}, {0.3, -2.0}}, 0, 1.0}, 0.0},
      {"real right-half-plane zero", {{{-1.0, 0.0}}, {{0.5, 0.0}}, 0, 1.0}, 180.0},
      {"negative gain, two origin zeros", {{{-0.1, 1.0}, {-0.1, -1.0}}, {}, 2, -3.0}, 180.0},
      {"axis zeros and real poles",
       {{{-0.5, 0.0}, {-2.0, 0.0}, {-4.0, 0.0}}, {{0.0, 1.5}, {0.0, -1.5}}, 0, 1.0},
       0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(phaseDegrees(c.h, 0.0), c.phaseAtZero) << c.name;
    double previous = phaseDegrees(c.h, 1.0e-3);
    double previousOmega = 1.0e-3;
    for (double omega = 1.0e-3; omega < 10.0; omega *= 1.01) {
      const Complex direct = directResponse(c.h, omega);
      const double degrees = phaseDegrees(c.h, omega);
      EXPECT_NEAR(magnitudeDb(c.h, omega), 20.0 * std::log10(std::abs(direct)), 1.0e-11)
          << c.name << " at " << omega;
      EXPECT_NEAR(wrappedDegrees(degrees, std::arg(direct) * 180.0 / std::numbers::pi), 0.0, 1.0e-10)
          << c.name << " at " << omega;
      // continuous: small steps between neighbours, but for the +180° of each
      // axis null passed
      double jumps = 0.0;
      for (const Complex z : c.h.zeros) {
        if (z.real() == 0.0 && z.imag() > previousOmega && z.imag() <= omega) jumps += 180.0;
      }
      EXPECT_LT(std::abs(degrees - previous - jumps), 45.0) << c.name << " at " << omega;
      previous = degrees;
      previousOmega = omega;
      const double step = 1.0e-6 * omega;
      const double slope = (phaseDegrees(c.h, omega + step) - phaseDegrees(c.h, omega - step)) / (2.0 * step);
      EXPECT_NEAR(groupDelay(c.h, omega), -slope * std::numbers::pi / 180.0, 1.0e-6)
          << c.name << " at " << omega;
    }
  }
}

// 20·log10|H(jω)| as a sum of logarithms in long double, factor by factor:
// the reference for the kernel, which multiplies in blocks.
double summedLogDb(const Roots& h, double omega) {
  long double sum = 2.0L * std::log(std::fabs(static_cast<long double>(h.gain)));
  const auto add = [&](const std::vector<Complex>& roots, long double sign) {
    for (const Complex r : roots) {
      const long double x = r.real(), y = static_cast<long double>(omega) - r.imag();
      sum += sign * std::log(x * x + y * y);
    }
  };
  add(h.zeros, 1.0L);
  add(h.poles, -1.0L);
  sum += h.originZeros * std::log(static_cast<long double>(omega) * omega);
  return static_cast<double>(10.0L * sum / std::log(10.0L));
}

// Every count of roots (the blocks of sixteen and their remainders), roots
// and gains from 1e-30 to 1e30 and beyond where a block cannot be
// multiplied in double, hundreds of origin zeros: the kernel agrees with a
// sum of logarithms to 1e-9 dB of the level's size.
TEST(Response, MagnitudeIsTheSumOfLogarithmsForAnyRoots) {
  std::uint64_t state = 12345;
  const auto uniform = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int count : {0, 1, 3, 4, 5, 15, 16, 17, 31, 33, 200}) {
    for (double spread : {1.0, 1e10, 1e30}) {
      Roots h;
      for (int i = 0; i < count; ++i) {
        const double size = std::pow(spread, 2.0 * uniform() - 1.0);
        h.poles.push_back({-size * uniform(), size * (2.0 * uniform() - 1.0)});
        if (i % 3 == 0) h.zeros.push_back({size * (uniform() - 0.5), size * uniform()});
      }
      h.originZeros = count * 7 % 1500;
      h.gain = std::pow(spread, 2.0 * uniform() - 1.0) * (count % 2 == 0 ? 1.0 : -1.0);
      for (double omega : {1e-3, 0.7, 1.0, 2.5, 1e3}) {
        const double reference = summedLogDb(h, omega);
        EXPECT_NEAR(magnitudeDb(h, omega), reference, 1e-9 * std::max(1.0, std::fabs(reference)))
            << count << " roots, spread " << spread << ", ω = " << omega;
      }
    }
  }
  // A zero on the axis is a null, whichever block it falls in.
  Roots h = bandpassCascade({{1.0, 3.0}, {1.1, 5.0}}, {}).total;
  for (int i = 0; i < 20; ++i) h.zeros.push_back({0.0, 0.5 + 0.1 * i});
  EXPECT_EQ(magnitudeDb(h, 0.5 + 0.1 * 17), -INFINITY);
  EXPECT_TRUE(std::isfinite(magnitudeDb(h, 0.55)));
}

TEST(Response, AxisZeroIsANullAndAHalfTurnUp) {
  const Roots h = bandpassCascade({{1.0, 3.0}}, {2.0}).total;  // s⁰ (s² + 4)
  EXPECT_EQ(magnitudeDb(h, 2.0), -INFINITY);
  EXPECT_NEAR(phaseDegrees(h, 2.0 + 1.0e-9) - phaseDegrees(h, 2.0 - 1.0e-9), 180.0, 1.0e-6);
  EXPECT_TRUE(std::isfinite(groupDelay(h, 2.0)));
}

// ---------------------------------------------------------------- normalisation

TEST(Cascade, TotalAndCellsPeakAtZeroDb) {
  for (const auto& d : designs()) {
    const Cascade cascade = cascadeOf(d);
    const auto expectTopAtZero = [&](const Roots& h, const std::string& what) {
      const double from = d.bandpass ? 0.5 : 1.0e-3;
      const double to = d.bandpass ? 2.0 : 3.0;
      const Peak found = peakOf(h, from, to);
      const double top = std::max(found.db, magnitudeDb(h, 0.0));
      EXPECT_NEAR(top, 0.0, 1.0e-9) << d.name << ", " << what;
      // nothing higher between samples of a fine scan, and the scan gets near
      const Peak scanned = scannedPeak(h, from, to, 200001);
      EXPECT_LE(scanned.db, top + 1.0e-12) << d.name << ", " << what;
      EXPECT_GE(scanned.db, top - 1.0e-4) << d.name << ", " << what;
    };
    expectTopAtZero(cascade.total, "total");
    ASSERT_EQ(cascade.cells.size(), d.cells.size());
    for (std::size_t i = 0; i < cascade.cells.size(); ++i) {
      expectTopAtZero(cascade.cells[i], "cell " + std::to_string(i));
    }
  }
}

// Every ripple peak of the Chebyshev band-pass is a 0 dB peak: a check of
// the whole cascade that needs no reference numbers.
TEST(Cascade, ChebyshevRipplePeaksAllAtZeroDb) {
  const Roots total = cascadeOf(designNamed("chebyshev 8, 1 dB, QBP 10")).total;
  const int n = 20001;
  const double from = 0.94;
  const double to = 1.06;
  const double step = (to - from) / (n - 1);
  int peaks = 0;
  for (int i = 1; i + 1 < n; ++i) {
    const double omega = from + step * i;
    const double here = magnitudeDb(total, omega);
    if (here < magnitudeDb(total, omega - step) || here < magnitudeDb(total, omega + step)) continue;
    ++peaks;
    EXPECT_NEAR(peakOf(total, omega - step, omega + step).db, 0.0, 1.0e-9) << omega;
  }
  EXPECT_EQ(peaks, 8);
}

// ---------------------------------------------------------------- numerator

struct NumeratorCase {
  Cells cells;
  std::vector<double> zeros;
  int originZeros;
  double lowSlope;   // dB a decade, far below the band
  double highSlope;  // far above
};

TEST(Cascade, ZeroCellsTakeThePlaceOfOriginZeros) {
  const NumeratorCase cases[] = {
      {{{0.9, 5.0}, {1.1, 5.0}}, {}, 2, 40.0, -40.0},
      {{{0.9, 5.0}, {1.1, 5.0}}, {2.0}, 1, 20.0, -20.0},
      {{{0.9, 5.0}, {1.1, 5.0}}, {0.5, 2.0}, 0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const Roots total = bandpassCascade(c.cells, c.zeros).total;
    EXPECT_EQ(total.originZeros, c.originZeros);
    ASSERT_EQ(total.zeros.size(), 2 * c.zeros.size());
    for (const double fz : c.zeros) EXPECT_EQ(magnitudeDb(total, fz), -INFINITY) << fz;
    EXPECT_NEAR(magnitudeDb(total, 1.0e-4) - magnitudeDb(total, 1.0e-5), c.lowSlope, 1.0e-6) << c.originZeros;
    EXPECT_NEAR(magnitudeDb(total, 1.0e5) - magnitudeDb(total, 1.0e4), c.highSlope, 1.0e-6) << c.originZeros;
  }
}

// ---------------------------------------------------------------- peak search

struct PeakCase {
  std::string name;
  Roots h;
  double from;
  double to;
  Peak expected;
};

TEST(PeakOf, FindsNarrowPeaksOnACoarseRangeAndEdgeMaxima) {
  const double q = 1000.0;
  const PeakCase cases[] = {
      {"band-pass Q 1000", bandpassPoleCell(1.234, q), 0.01, 100.0, {1.234, 0.0}},
      {"band-pass Q 1e4", bandpassPoleCell(0.5, 1.0e4), 1.0e-3, 1.0e3, {0.5, 0.0}},
      {"band-pass Q 7e6", bandpassPoleCell(3.0, 7.0e6), 0.1, 10.0, {3.0, 0.0}},
      // a low-pass cell peaks below |p|, and not at Im p either
      {"low-pass Q 1000",
       lowpassPoleCell(2.0, q),
       0.01,
       100.0,
       {2.0 * std::sqrt(1.0 - 1.0 / (2.0 * q * q)),
        20.0 * std::log10(q / std::sqrt(1.0 - 1.0 / (4.0 * q * q)))}},
      {"low-pass Q .9",
       lowpassPoleCell(1.0, 0.9),
       0.01,
       100.0,
       {std::sqrt(1.0 - 1.0 / (2.0 * 0.81)), 20.0 * std::log10(0.9 / std::sqrt(1.0 - 1.0 / (4.0 * 0.81)))}},
      {"falling across the range",
       bandpassPoleCell(1.0, 10.0),
       2.0,
       10.0,
       {2.0, magnitudeDb(bandpassPoleCell(1.0, 10.0), 2.0)}},
      {"rising across the range",
       lowpassPoleCell(1.0, 5.0),
       0.01,
       0.5,
       {0.5, magnitudeDb(lowpassPoleCell(1.0, 5.0), 0.5)}},
  };
  for (const auto& c : cases) {
    const Peak found = peakOf(c.h, c.from, c.to);
    EXPECT_NEAR(found.omega, c.expected.omega, 1.0e-9 * c.expected.omega) << c.name;
    EXPECT_NEAR(found.db, c.expected.db, 1.0e-9) << c.name;
  }
}

// Six hundred cells at scattered frequencies and Q, so that their peaks
// differ: enough roots for the search to rank its samples through the
// clusters of roots, and still the highest peak found exactly, as a brute
// force scan finds it.
TEST(PeakOf, ManyUnequalCellsAgreeWithAScan) {
  std::uint64_t state = 777;
  const auto uniform = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  Roots h;
  for (int i = 0; i < 600; ++i) h = multiply(h, bandpassPoleCell(0.9 + 0.2 * uniform(), 5.0 + 195.0 * uniform()));
  h.gain = 1.0;
  const Peak found = peakOf(h, 0.5, 2.0);
  const Peak scanned = scannedPeak(h, 0.85, 1.15, 150001);
  EXPECT_GE(found.db, scanned.db - 1e-9);
  EXPECT_LT(found.db - scanned.db, 1e-4);
  EXPECT_NEAR(found.omega, scanned.omega, 1e-5);
}

// Two spikes a thousandth apart, between the same two grid points, with a
// valley 90 dB deep between them: the higher one (at 1.001, -46 dB against
// -52 dB) must win, which only samples at the root frequencies can tell.
TEST(PeakOf, TellsApartTwoSpikesBetweenGridPoints) {
  const Roots h = multiply(bandpassPoleCell(1.0, 1.0e5), bandpassPoleCell(1.001, 2.0e5));
  const Peak found = peakOf(h, 0.1, 10.0);
  EXPECT_NEAR(found.omega, 1.001, 1.0e-7);
  const Peak scanned = scannedPeak(h, 1.0005, 1.0015, 200001);
  EXPECT_GE(found.db, scanned.db);
  EXPECT_LT(found.db - scanned.db, 1.0e-5);
  EXPECT_NEAR(found.db, -46.0, 0.1);
}

// Qc in the millions (zeros typed as Qn = 10^6 and carried to the band):
// the poles sit within 1e-7 of the axis, and a hundred of them together
// are 10^-700 apart in gain; nothing may overflow, underflow or be NaN.
TEST(Cascade, HundredCellsOfHugeQStayFinite) {
  Cells cells;
  for (int i = 0; i < 100; ++i) cells.push_back({std::pow(1.25, (i - 49.5) / 49.5), 7.0e6});
  const Cascade cascade = bandpassCascade(cells, {});
  EXPECT_TRUE(std::isfinite(cascade.total.gain) && cascade.total.gain > 0.0) << cascade.total.gain;
  double top = -INFINITY;
  for (const auto& [fc, q] : cells) top = std::max(top, magnitudeDb(cascade.total, fc));
  EXPECT_NEAR(top, 0.0, 1.0e-6);
  EXPECT_NEAR(groupDelay(cascade.cells[7], cells[7].first), 2.0 * 7.0e6 / cells[7].first, 1.0e-3);
  for (double omega = 0.5; omega < 2.0; omega *= 1.001) {
    EXPECT_TRUE(std::isfinite(magnitudeDb(cascade.total, omega))) << omega;
    EXPECT_TRUE(std::isfinite(phaseDegrees(cascade.total, omega))) << omega;
    EXPECT_TRUE(std::isfinite(groupDelay(cascade.total, omega))) << omega;
  }
}

// ---------------------------------------------------------------- plot range

struct RangeCase {
  std::string name;
  Roots h;
  bool bandpass;
  double to;  // expected upper edge; 0 where only the property is checked
};

TEST(PlotRange, NarrowestCentredRangeReachingMinusEighty) {
  const RangeCase cases[] = {
      {"chebyshev 8, QBP 10", cascadeOf(designNamed("chebyshev 8, 1 dB, QBP 10")).total, true, 1.5},
      {"chebyshev 8, QBP 1", bandpassCascade(chebyshevBandpassCells(8, 1.0, 1.0), {}).total, true, 0.0},
      {"butterworth 4, QBP 5", cascadeOf(designNamed("butterworth 4, QBP 5")).total, true, 0.0},
      {"butterworth 4 low-pass",
       lowpassCascade({{1.0, 1.3065629648763766}, {1.0, 0.5411961001461969}}, {}).total, false, 10.0},
      {"butterworth 2 low-pass", lowpassCascade({{1.0, std::sqrt(0.5)}}, {}).total, false, 100.0},
      {"one-pole low-pass", lowpassCascade({{1.0, 0.5}}, {}).total, false, 1.0e3},
      {"elliptic 4 low-pass, 40 dB floor", cascadeOf(designNamed("elliptic 4, 1 dB, 40 dB low-pass")).total,
       false, 1.0e3},
  };
  for (const auto& c : cases) {
    const Range range = plotRange(c.h, c.bandpass);
    EXPECT_NEAR(range.from * range.to, 1.0, 1.0e-15) << c.name;
    if (c.to != 0.0) {
      EXPECT_NEAR(range.to, c.to, 1.0e-12 * c.to) << c.name;
    }
    if (range.to >= 1.0e3) continue;
    const auto low = [&](double to) {
      return magnitudeDb(c.h, to) <= -80.0 && (!c.bandpass || magnitudeDb(c.h, 1.0 / to) <= -80.0);
    };
    EXPECT_TRUE(low(range.to)) << c.name;
    const double narrowest = c.bandpass ? 1.5 : 10.0;
    const double narrower = range.to / std::pow(10.0, 1.0 / 20.0);
    if (narrower >= narrowest * (1.0 - 1.0e-12)) {
      EXPECT_FALSE(low(narrower)) << c.name;
    }
  }
}

// ---------------------------------------------------------------- speed

// A hundred cells (the 100-pole Chebyshev band-pass): the cascade with its
// normalisation, then magnitude, phase and delay at 401 points.
TEST(Speed, HundredCellsAt401Points) {
  const Cells cells = chebyshevBandpassCells(100, 0.5, 10.0);
  ASSERT_EQ(cells.size(), 100u);
  const auto start = std::chrono::steady_clock::now();
  const Cascade cascade = bandpassCascade(cells, {});
  const Range range = plotRange(cascade.total, true);
  double sum = 0.0;
  for (int i = 0; i <= 400; ++i) {
    const double omega = range.from * std::pow(range.to / range.from, i / 400.0);
    sum += magnitudeDb(cascade.total, omega) + phaseDegrees(cascade.total, omega) +
           groupDelay(cascade.total, omega);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("100 cells: cascade, plot range and 401 points in %.2f ms\n", ms);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_NEAR(peakOf(cascade.total, 0.9, 1.1).db, 0.0, 1.0e-9);
  EXPECT_LT(ms, 500.0);  // loose: sanitizer builds are slower
}

}  // namespace
}  // namespace manualetto

namespace manualetto {
namespace {

// A design whose stop band has a floor (an elliptic one) or falls slowly
// (one pole) is drawn out to Ω = 30 of its prototype, not to 1e3.
TEST(PlotRange, ADesignThatNeverReachesMinus80IsDrawnToItsStopBandReach) {
  EXPECT_NEAR(stopBandReach(true, 10.0), 3.302776, 1e-6);
  EXPECT_EQ(stopBandReach(false, 10.0), 30.0);
  const double reach = stopBandReach(true, 10.0);
  // QBP·(ω - 1/ω) is 30 at the reach.
  EXPECT_NEAR(10.0 * (reach - 1.0 / reach), 30.0, 1e-12);
  const Range onePole = plotRange(lowpassCascade({{1.0, 0.5}}, {}).total, false, 30.0);
  EXPECT_DOUBLE_EQ(onePole.to, 30.0);
  EXPECT_DOUBLE_EQ(onePole.from, 1.0 / 30.0);
  // A narrow band-pass inside its reach keeps its own narrowest range.
  const Range narrow = plotRange(bandpassCascade({{1.0, 300.0}}, {}).total, true, stopBandReach(true, 300.0));
  EXPECT_LE(narrow.to, stopBandReach(true, 300.0));
}

}  // namespace
}  // namespace manualetto
