// keyboard_events.h -- break, pause and printer-echo requests.
//
// The requests are recorded asynchronously (by a signal handler, or by the
// keyboard reader) and do nothing but set flags. The main flow takes them
// in pollKeyboardEvents, before every statement of the design and while the
// entry editor waits for a key. With nothing recorded, that is one relaxed
// load of one flag.
#pragma once
#include <atomic>

namespace console {

namespace detail {
extern std::atomic<bool> keyboardEventRecorded;
void takeKeyboardEvents();
}  // namespace detail

// Safe to call from a signal handler.
void recordBreak() noexcept;
void recordPauseToggle() noexcept;
void recordPrinterToggle() noexcept;

inline void pollKeyboardEvents() {
  if (detail::keyboardEventRecorded.load(std::memory_order_relaxed)) [[unlikely]] {
    detail::takeKeyboardEvents();
  }
}

bool breakPending();
bool paused();
bool printerEcho();

// Drops every recorded request (the end of the program ignores them).
void ignoreKeyboardEvents();

}  // namespace console
