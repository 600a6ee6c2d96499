// response_bench.cpp -- the speed of manualetto's response mathematics:
//
//   BM_magnitudeDb/P       ln|H(jω)| of P poles at 256 frequencies: the
//                          counter ns_per_root is the time per pole and
//                          frequency
//   BM_plainLoop/P         the same loop with only |jω − p|² summed, no
//                          logarithm: what the machine does at best
//   BM_frexpKernel/P       the kernel as it was, a frexp per factor into a
//                          scaled product, kept here as the baseline of the
//                          ratio (the machines are shared and noisy)
//   BM_normalise/N         bandpassCascade of a Chebyshev band-pass of N
//                          cells (0.5 dB, QBP 10): the peak search that
//                          sets its gain
//   BM_buildCircuit/S      circuito's resistors and gains for a Butterworth
//                          band-pass of S sections (QBP 0.8, 10 kHz, E96)
//   BM_circuitGains/S      the same with the clock given (the one chosen
//                          there), which leaves the fits and the gains
//
// The sizes go up by a factor of 4, so a cost that grows with the square
// of the size shows as a time that grows sixteen-fold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "manualetto/circuit/circuit.h"
#include "manualetto/response/response.h"

namespace {

using manualetto::Complex;

constexpr double pi = std::numbers::pi;

// The upper-half-plane prototype poles of a Chebyshev low-pass of n poles
// and ripple r dB.
std::vector<Complex> chebyshevPoles(int n, double rippleDb) {
  const double epsilon = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  const double a = std::asinh(1.0 / epsilon) / n;
  std::vector<Complex> poles;
  for (int k = 1; k <= n; ++k) {
    const double theta = pi * (2 * k - 1) / (2.0 * n);
    const Complex p(-std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta));
    if (p.imag() >= 0.0) poles.push_back(p);
  }
  return poles;
}

std::vector<Complex> butterworthPoles(int n) {
  std::vector<Complex> poles;
  for (int k = 1; k <= n; ++k) {
    const Complex p = std::polar(1.0, pi / 2.0 + pi * (2 * k - 1) / (2.0 * n));
    if (p.imag() >= 0.0) poles.push_back(p);
  }
  return poles;
}

// The band-pass cells (fc, Qc) of prototype poles under s -> qbp·(s + 1/s).
std::vector<std::pair<double, double>> bandpassCells(const std::vector<Complex>& poles, double qbp) {
  std::vector<std::pair<double, double>> cells;
  for (const Complex p : poles) {
    const Complex half = p / (2.0 * qbp);
    const Complex root = std::sqrt(half * half - 1.0);
    for (Complex s : {half + root, half - root}) {
      if (s.imag() < 0.0) s = std::conj(s);
      cells.emplace_back(std::abs(s), std::abs(s) / (-2.0 * s.real()));
      if (p.imag() == 0.0) break;  // a real pole gives one cell
    }
  }
  return cells;
}

manualetto::Roots polesOf(int cells) {
  return manualetto::bandpassCascade(bandpassCells(chebyshevPoles(cells, 0.5), 10.0), {}).total;
}

// Repeated, and the least time kept as well as the median: on a shared
// machine the least is the one least disturbed.
void leastOfRepetitions(benchmark::internal::Benchmark* b) {
  b->Repetitions(7)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

std::vector<double> frequencies() {
  return manualetto::logSpaced({0.8, 1.25}, 256);
}

void BM_magnitudeDb(benchmark::State& state) {
  const manualetto::Roots h = polesOf(static_cast<int>(state.range(0)) / 2);
  const std::vector<double> omegas = frequencies();
  for (auto _ : state) {
    double sum = 0.0;
    for (const double w : omegas) sum += manualetto::magnitudeDb(h, w);
    benchmark::DoNotOptimize(sum);
  }
  const double work = static_cast<double>(h.poles.size() * omegas.size());
  state.counters["ns_per_root"] =
      benchmark::Counter(work * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_magnitudeDb)->Arg(8)->Arg(16)->Arg(40)->Arg(400)->Apply(leastOfRepetitions);

void BM_plainLoop(benchmark::State& state) {
  const manualetto::Roots h = polesOf(static_cast<int>(state.range(0)) / 2);
  const std::vector<double> omegas = frequencies();
  for (auto _ : state) {
    double sum = 0.0;
    for (const double w : omegas) {
      for (const Complex p : h.poles) {
        const double y = w - p.imag();
        sum += p.real() * p.real() + y * y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  const double work = static_cast<double>(h.poles.size() * omegas.size());
  state.counters["ns_per_root"] =
      benchmark::Counter(work * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_plainLoop)->Arg(8)->Arg(16)->Arg(40)->Arg(400)->Apply(leastOfRepetitions);

// The kernel as it was: every factor multiplied into a mantissa and
// brought back by frexp, two logarithms at the end.
class FrexpProduct {
 public:
  void times(double factor) {
    int exponent = 0;
    mantissa_ = std::frexp(mantissa_ * factor, &exponent);
    exponent_ += exponent;
  }
  double logarithm() const { return std::log(mantissa_) + static_cast<double>(exponent_) * std::numbers::ln2; }

 private:
  double mantissa_ = 1.0;
  long exponent_ = 0;
};

double frexpLogPower(const manualetto::Roots& h, double omega) {
  FrexpProduct denominator;
  for (const Complex p : h.poles) {
    const double y = omega - p.imag();
    denominator.times(p.real() * p.real() + y * y);
  }
  return 2.0 * std::log(std::abs(h.gain)) - denominator.logarithm() + h.originZeros * std::log(omega * omega);
}

void BM_frexpKernel(benchmark::State& state) {
  const manualetto::Roots h = polesOf(static_cast<int>(state.range(0)) / 2);
  const std::vector<double> omegas = frequencies();
  for (auto _ : state) {
    double sum = 0.0;
    for (const double w : omegas) sum += frexpLogPower(h, w);
    benchmark::DoNotOptimize(sum);
  }
  const double work = static_cast<double>(h.poles.size() * omegas.size());
  state.counters["ns_per_root"] =
      benchmark::Counter(work * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_frexpKernel)->Arg(8)->Arg(16)->Arg(40)->Arg(400)->Apply(leastOfRepetitions);

void BM_normalise(benchmark::State& state) {
  const auto cells = bandpassCells(chebyshevPoles(static_cast<int>(state.range(0)), 0.5), 10.0);
  for (auto _ : state) benchmark::DoNotOptimize(manualetto::bandpassCascade(cells, {}).total.gain);
  state.SetLabel(std::to_string(cells.size()) + " cells");
}
BENCHMARK(BM_normalise)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond);

manualetto::DesignResponse butterworthDesign(int poles, double qbp) {
  manualetto::DesignResponse design;
  design.bandpass = true;
  design.cascadePoleCells = bandpassCells(butterworthPoles(poles), qbp);
  design.cascade = manualetto::bandpassCascade(design.cascadePoleCells, {});
  design.passEdges = manualetto::bandpassEdges(qbp);
  return design;
}

void BM_buildCircuit(benchmark::State& state) {
  const manualetto::DesignResponse design = butterworthDesign(static_cast<int>(state.range(0)), 0.8);
  manualetto::CircuitSetup setup;
  setup.centreHz = 10000.0;
  for (auto _ : state) benchmark::DoNotOptimize(manualetto::buildCircuit(design, setup).sections.size());
  state.SetLabel(std::to_string(design.cascadePoleCells.size()) + " sections");
}
BENCHMARK(BM_buildCircuit)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

void BM_circuitGains(benchmark::State& state) {
  const manualetto::DesignResponse design = butterworthDesign(static_cast<int>(state.range(0)), 0.8);
  manualetto::CircuitSetup setup;
  setup.centreHz = 10000.0;
  setup.clockHz = manualetto::buildCircuit(design, setup).clockHz;
  for (auto _ : state) benchmark::DoNotOptimize(manualetto::buildCircuit(design, setup).sections.size());
  state.SetLabel(std::to_string(design.cascadePoleCells.size()) + " sections");
}
BENCHMARK(BM_circuitGains)->Arg(5)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
