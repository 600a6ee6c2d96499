// terminal.h -- the platform under the console: the standard streams, the
// terminal's modes, and the signals. The only place that speaks to the
// operating system; everything above it works on bytes and state.
#pragma once
#include <cstddef>
#include <string_view>

namespace console {

// Once, at start: decides inputRedirected and outputRedirected, attaches the
// console device to the streams, and puts the keyboard handling in place.
void startConsole();

// Put back everything startConsole changed. Safe to call more than once.
void restoreConsole();

// A stream counts as the console only when it is a terminal.
bool inputRedirected();
bool outputRedirected();

// Writes all the bytes; a write the host refuses is dropped silently.
void writeAll(int fd, std::string_view bytes);

// Waits for input and reads what is there into `buffer`. Returns the count,
// 0 at the end of the input, or -1 when a signal interrupted the wait.
long readInput(char* buffer, std::size_t size);

// While paused: waits for one key, which is discarded. True when a key ended
// the pause, false when a signal interrupted the wait.
bool waitForPauseEnd();

}  // namespace console
