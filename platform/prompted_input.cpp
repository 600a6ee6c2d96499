// prompted_input.cpp -- asking a question until the answer is accepted.
//
// A refused entry, row by row on the screen:
//   prompt? typed entry
//   (empty row)
//   Overflow | Type mismatch      (only for those reasons)
//   Redo from start
//   prompt? _
#include "platform/prompted_input.h"

#include <variant>

#include "platform/console.h"
#include "platform/entry_reader.h"
#include "text/number_parse.h"

namespace platform {

using text::EntryRejection;

namespace {

void showRefusal(EntryRejection why) {
  if (why == EntryRejection::NumberOverflow) {
    endLine();
    writeText("Overflow");
  } else if (why == EntryRejection::SuffixMismatch) {
    endLine();
    writeText("Type mismatch");
  }
  endLine();
  writeText("Redo from start");
  endLine();
}

template <typename Answer, typename Scan>
Answer ask(std::string_view prompt, Scan scan) {
  for (;;) {
    writeText(prompt);
    writeText("? ");
    const std::string entry = readEntryLine();
    endLine();
    auto answer = scan(entry);
    if (auto* accepted = std::get_if<Answer>(&answer)) return *accepted;
    showRefusal(std::get<EntryRejection>(answer));
  }
}

}  // namespace

std::string inputString(std::string_view prompt) {
  return ask<std::string>(prompt, text::scanTextItem);
}

float inputSingle(std::string_view prompt) {
  return ask<float>(prompt, text::parseNumber);
}

}  // namespace platform
