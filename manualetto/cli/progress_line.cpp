// progress_line.cpp -- the progress of a long search on standard error.
#include "manualetto/cli/progress_line.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace manualetto {

// Keeps one rewritable line on standard error: the start time and the terminal check are fixed at
// construction, show writes only once both allow it, and the shown flag lets clear, also run on
// destruction, erase only what was written.
ProgressLine::ProgressLine(std::string searching)
    : what(std::move(searching)), start(std::chrono::steady_clock::now()), terminal(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(int done, int total) {
  if (!terminal || std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
  std::fprintf(stderr, "\rmanualetto: %s, candidato %d di al più %d\033[K", what.c_str(), done + 1, total);
  std::fflush(stderr);
  shown = true;
}

void ProgressLine::clear() {
  if (!shown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown = false;
}

}  // namespace manualetto
