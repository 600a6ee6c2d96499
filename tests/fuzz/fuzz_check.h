// fuzz_check.h -- what the fuzz targets use to report a broken property:
// the property and the input in hexadecimal on standard error, then abort,
// which libFuzzer records as a crash and the corpus replay as a failed test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The entry point that libFuzzer, and replay_main.cpp, call with each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzing {

[[noreturn]] inline void propertyBroken(const char* property, std::string_view input) {
  std::fprintf(stderr, "property broken: %s\ninput (%zu bytes):", property, input.size());
  for (unsigned char c : input) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzing

// FUZZ_CHECK(condition, input): the condition must hold for this input.
#define FUZZ_CHECK(condition, input) \
  do {                               \
    if (!(condition)) ::fuzzing::propertyBroken(#condition, (input)); \
  } while (false)
