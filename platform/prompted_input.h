// prompted_input.h -- a question: its prompt, "? ", one entry, and the
// re-ask with "Redo from start" until the entry has the expected form.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string inputString(std::string_view prompt);
float inputSingle(std::string_view prompt);

}  // namespace platform
