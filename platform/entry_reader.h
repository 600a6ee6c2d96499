// entry_reader.h -- reading one entry, the answer typed at a question.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Reads one entry at the cursor and returns its text (code page 437, at most
// 255 characters) when Enter ends it. A break ends the program through
// stopOnBreak; the end of a redirected input raises "Input past end of file".
std::string readEntryLine();

// Where the bytes of a redirected input come from: the standard input unless
// replaced. A source fills the buffer and returns the count, 0 at the end of
// the input, or -1 when a signal interrupted it. Replacing the source also
// forgets what was read from the previous one (the dialogue can then be run
// in process, on bytes held in memory).
using InputSource = long (*)(char* buffer, std::size_t size);
void setInputSource(InputSource source);

}  // namespace platform
