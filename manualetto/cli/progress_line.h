// progress_line.h -- a line on standard error that says how far a long
// search has come, shown only where a person reads it: when standard error
// is a terminal and the search has run for over a second.
#pragma once
#include <chrono>
#include <string>

namespace manualetto {

class ProgressLine {
 public:
  // Example: ProgressLine line("progetto per la resa"); line.show(3, 40).
  explicit ProgressLine(std::string what);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Clears the line if it was shown.
  ~ProgressLine();

  // show: "manualetto: WHAT, candidato DONE+1 di al più TOTAL", rewritten
  // in place; nothing before the first second, nor off a terminal.
  // Example: show(0, 10) right after the start writes nothing.
  void show(int done, int total);

  // clear: takes the line away.
  // Example: clear() after show() leaves the terminal's line empty.
  void clear();

 private:
  std::string what;
  std::chrono::steady_clock::time_point start;
  bool terminal;
  bool shown = false;
};

}  // namespace manualetto
