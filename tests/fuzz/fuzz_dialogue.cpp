// fuzz_dialogue.cpp -- the whole dialogue, fed arbitrary bytes as a
// redirected standard input, in process.
//
// For any input:
//   - the dialogue ends by throwing ProgramExit (runDesignLoop never
//     returns), through endProgram, a run-time error report, the end of the
//     input, or a break typed as Ctrl+C (byte 3);
//   - the output is UTF-8 with every line ended by CR LF, and it ends the
//     way the ending says: the continue question with its answer, the
//     one-line report, or "*Break*"; at the end of the input, the report
//     follows a question that was waiting for its entry, and every byte of
//     the input has been read;
//   - the work is bounded by the input: at most outputPerInputByte bytes of
//     output per input byte (a hang is libFuzzer's -timeout).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "design/design.h"
#include "platform/console.h"
#include "platform/console_device.h"
#include "platform/entry_reader.h"
#include "platform/session.h"
#include "runtime/fatal_error.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/output_form.h"

namespace {

// A Chebyshev design of 50 cells with its band-pass lines is about 14,000
// bytes for about 24 bytes of entries; the introduction 1,600 for 2.
constexpr std::size_t outputPerInputByte = 2048;

// ---------------------------------------------------------------- the input

struct MemoryInput {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  bool endSeen = false;
};
MemoryInput memoryInput;

long readMemory(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, memoryInput.size - memoryInput.position);
  if (count > 0) std::memcpy(buffer, memoryInput.data + memoryInput.position, count);
  memoryInput.position += count;
  if (count == 0) memoryInput.endSeen = true;
  return static_cast<long>(count);
}

// ---------------------------------------------------------------- one run

struct Ending {
  bool thrown = false;
  runtime::ProgramExit exit;
};

Ending runDialogue() {
  Ending ending;
  try {
    design::runDesignLoop();
  } catch (const runtime::ProgramExit& exit) {
    ending.thrown = true;
    ending.exit = platform::reportEnding(exit);
  }
  return ending;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::asText(data, size);
  memoryInput = MemoryInput{data, size, 0, false};
  platform::setInputSource(readMemory);
  platform::consoleOutput().outputColumn = 0;
  platform::consoleDevice().takeCaptured();

  const Ending ending = runDialogue();
  const std::string output = platform::consoleDevice().takeCaptured();

  FUZZ_CHECK(ending.thrown, input);
  FUZZ_CHECK(output.size() <= outputPerInputByte * (size + 1), input);
  FUZZ_CHECK(fuzzing::isUtf8(output), input);
  FUZZ_CHECK(fuzzing::lineEndsAreCrLf(output), input);
  switch (ending.exit.reason) {
    case runtime::ExitReason::None:
      FUZZ_CHECK(fuzzing::endsWithContinueAnswer(output), input);
      break;
    case runtime::ExitReason::Error:
      FUZZ_CHECK(fuzzing::endsWithReport(output), input);
      if (ending.exit.kind == runtime::RuntimeError::InputPastEndOfFile) {
        FUZZ_CHECK(memoryInput.endSeen && memoryInput.position == size, input);
        FUZZ_CHECK(fuzzing::reportFollowsQuestion(output), input);
      }
      break;
    case runtime::ExitReason::Break:
      FUZZ_CHECK(output.ends_with("*Break*"), input);
      FUZZ_CHECK(input.find('\x03') != std::string_view::npos, input);
      break;
    case runtime::ExitReason::OutputLost:  // the output is kept in memory: it cannot fail
      FUZZ_CHECK(false, input);
      break;
  }
  return 0;
}
