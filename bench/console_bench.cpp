// console_bench.cpp -- the number text and the number entry, each side by
// side with the C library's nearest equivalent, so that a regression shows
// as a ratio that a shared, noisy machine does not move much.
//
//   BM_formatSingle / BM_snprintfSingle   the display text of a float
//                                         ("%.7G" does comparable work)
//   BM_parseNumber  / BM_strtofEntry      a typed entry read as a float
//
// Each benchmark goes through the same table of inputs once per iteration;
// bench/figures.sh turns the times into the ratios of bench/README.md.
#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "text/number_parse.h"
#include "text/number_text.h"

namespace {

// ---------------------------------------------------------------- inputs

// Values of every kind the program shows: the results of a design, fixed
// and scientific notation, halves that carry, denormals, the limits.
constexpr std::array displayValues = {
    0.9932296f,  3.559044f,   0.5285812f,   0.7845484f,   1.050378f,  71.75206f,
    0.952038f,   29.6912f,    5659.104f,    0.9998429f,   0.0f,       -0.0f,
    0.5f,        100.0f,      0.001f,       1234567.0f,   9999999.0f, 10000000.0f,
    12345678.0f, 12345665.0f, 1234.5625f,   0.0000001f,   0.00000015f, 0.01234567f,
    -2.5f,       15000000000.0f, 3.4e38f,   1.4e-45f,     9.9999995e-17f, -0.0003f,
};

// Entries as they are typed at the questions, and the odd forms.
constexpr std::array<std::string_view, 16> typedEntries = {
    "4",        "1",          "10",        "0.5",      "100",          "12345.67",
    "2.5E-3",   "1.5e-07",    "-1.5",      "3.4028235E38", "123456789", "0.1",
    "+.5",      "50",         "1e-50",     "0.001",
};

// ---------------------------------------------------------------- display

void BM_formatSingle(benchmark::State& state) {
  for (auto _ : state) {
    for (float value : displayValues) {
      std::string text = text::formatSingle(value);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(displayValues.size()));
}
BENCHMARK(BM_formatSingle);

void BM_snprintfSingle(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    for (float value : displayValues) {
      std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(displayValues.size()));
}
BENCHMARK(BM_snprintfSingle);

// ---------------------------------------------------------------- entry

void BM_parseNumber(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view entry : typedEntries) {
      text::NumberAnswer answer = text::parseNumber(entry);
      benchmark::DoNotOptimize(answer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(typedEntries.size()));
}
BENCHMARK(BM_parseNumber);

// strtof needs a terminated string: the entries are copied into one buffer
// once, outside the timing.
void BM_strtofEntry(benchmark::State& state) {
  std::array<std::string, typedEntries.size()> terminated;
  for (std::size_t i = 0; i < typedEntries.size(); ++i) terminated[i] = typedEntries[i];
  for (auto _ : state) {
    for (const std::string& entry : terminated) {
      char* end = nullptr;
      float value = std::strtof(entry.c_str(), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(typedEntries.size()));
}
BENCHMARK(BM_strtofEntry);

}  // namespace

BENCHMARK_MAIN();
