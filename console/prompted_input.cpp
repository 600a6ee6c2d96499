// prompted_input.cpp -- asking a question until the answer is accepted.
//
// A refused entry, row by row on the screen:
//   prompt? typed entry
//   (empty row)
//   Overflow | Type mismatch      (only for those reasons)
//   Redo from start
//   prompt? _
#include "console/prompted_input.h"

#include <variant>

#include "console/entry_reader.h"
#include "console/number_parse.h"
#include "console/print_layout.h"

namespace console {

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
  return ask<std::string>(prompt, scanTextItem);
}

float inputSingle(std::string_view prompt) {
  return ask<float>(prompt, parseNumber);
}

}  // namespace console
