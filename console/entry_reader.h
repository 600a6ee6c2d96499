// entry_reader.h -- reading one entry, the answer typed at a question.
#pragma once
#include <string>

namespace console {

// Reads one entry at the cursor and returns its text (code page 437, at most
// 255 characters) when Enter ends it. A break ends the program through
// stopOnBreak; the end of a redirected input raises "Input past end of file".
std::string readEntryLine();

}  // namespace console
