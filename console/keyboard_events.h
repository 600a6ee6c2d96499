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
extern bool echoIsOn;
void takeKeyboardEvents();
}  // namespace detail

// Safe to call from a signal handler.
void recordBreak() noexcept;
void recordPauseToggle() noexcept;
void recordPrinterToggle() noexcept;
// Keys arrived at the keyboard terminal; outside an entry they are read and
// searched for the pause key (Ctrl+S) and the printer-echo key (Alt+P).
void recordKeysArrived() noexcept;
// The window changed size or the program was continued after a stop.
void recordScreenChange() noexcept;

// While an entry reads the keyboard, its keys are the editor's alone.
void setEntryReadsKeyboard(bool reading);

// A break has been recorded and not yet taken (the editor moves the cursor
// to the end of the entry before it is taken).
bool breakRecorded();

inline void pollKeyboardEvents() {
  if (detail::keyboardEventRecorded.load(std::memory_order_relaxed)) [[unlikely]] {
    detail::takeKeyboardEvents();
  }
}

bool breakPending();
bool paused();
inline bool printerEcho() { return detail::echoIsOn; }
void stopPrinterEcho();

// Drops every recorded request (the end of the program ignores them).
void ignoreKeyboardEvents();

}  // namespace console
