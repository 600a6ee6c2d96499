// yield_bench.cpp -- the time of manualetto's Monte Carlo of a circuit's
// yield and of its resistors chosen for a mask, on a design of 20 band-pass
// sections (Butterworth n = 20, R = 1 dB at the edges, QBP 3, f0 1 kHz,
// E96, the clock chosen) against the mask of its own band within 1.1 dB
// and 40 dB at 700 and 1450 Hz.
//
//   bench/yield_bench [ROUNDS]
//
// Prints the grid's points, the median over ROUNDS (default 5) of the wall
// time of 10,000 circuits at ±0.1 %, in seconds and in nanoseconds per
// section and point, and that of the search for the mask.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "manualetto/circuit/mask_search.h"
#include "manualetto/circuit/tolerance.h"
#include "manualetto/dialogue/script_design.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/design_response.h"

namespace {

using namespace manualetto;
using Clock = std::chrono::steady_clock;

template <typename Work>
double medianSeconds(int rounds, Work work) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  PrototypeSetup prototype;
  prototype.response = Response::Butterworth;
  prototype.poles = 20;
  prototype.rippleDb = 1.0L;
  const auto design = manualPathDesign(prototypeTable(prototype), 20, 3.0L);
  const DesignResponse response = designResponse(*design);
  CircuitSetup setup;
  setup.centreHz = 1000.0;
  Mask mask;
  mask.band = std::pair{response.passEdges.from, response.passEdges.to};
  mask.rippleDb = 1.1;
  mask.stopEdges = {0.7, 1.45};
  mask.attenuationDb = 40.0;
  MaskSearch search;
  const double searchSeconds = medianSeconds(rounds, [&] { search = searchForMask(response, setup, mask); });
  const std::size_t points = maskGrid(mask, search.circuit.total).omega.size();
  ToleranceSetup tolerance;
  tolerance.resistorPercent = 0.1;
  YieldResult result;
  const double seconds = medianSeconds(rounds, [&] { result = monteCarlo(search.circuit, mask, tolerance); });
  const double perPoint = seconds / tolerance.trials / static_cast<double>(search.circuit.sections.size()) /
                          static_cast<double>(points) * 1e9;
  std::printf("sections %zu, grid points %zu\n", search.circuit.sections.size(), points);
  std::printf("monte carlo: %d circuits in %.3f s (%.2f ns per section and point), yield %.2f %%\n",
              tolerance.trials, seconds, perPoint, result.percent);
  std::printf("mask search: %.3f s, worst margin %.3f -> %.3f dB\n", searchSeconds,
              worstMarginDb(search.before).value_or(0.0), worstMarginDb(search.after).value_or(0.0));
  return 0;
}
