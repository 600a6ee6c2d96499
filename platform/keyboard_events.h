// keyboard_events.h -- break, pause and printer-echo requests.
//
// The requests are recorded asynchronously (Ctrl+C by its signal, the
// pause and printer-echo keys by the keyboard reader) and do nothing but
// set flags. The main flow takes them in pollKeyboardEvents, before every
// statement of the design and while the entry editor waits for a key. With
// nothing recorded, that is one load of one flag.
#pragma once
#include "platform/terminal.h"

namespace platform {

namespace detail {
void takeKeyboardEvents();
}  // namespace detail

// Recorded by the keyboard reader (never by a signal handler).
void recordPauseToggle();
void recordPrinterToggle();

// While an entry reads the keyboard, its keys are the editor's alone.
void setEntryReadsKeyboard(bool reading);

// A break has been recorded and not yet taken (the editor moves the cursor
// to the end of the entry before it is taken).
bool breakRecorded();

// Takes what was recorded: a stop or a continue, the keys that arrived
// outside an entry, the pause (which holds the program here until a key
// ends it) and the printer echo; a break ends the program with "*Break*".
inline void pollKeyboardEvents() {
  if (detail::eventsWaiting) [[unlikely]] detail::takeKeyboardEvents();
}

bool printerEcho();
void stopPrinterEcho();

// Drops every recorded request (the end of the program ignores them).
void ignoreKeyboardEvents();

// The end after a break: "*Break*" at the cursor. Does not return.
[[noreturn]] void stopOnBreak();

}  // namespace platform
