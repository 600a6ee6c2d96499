// keyboard_events.cpp -- taking the recorded keyboard requests.
#include "platform/keyboard_events.h"

#include <string>
#include <vector>

#include "editor/key_decoder.h"
#include "runtime/fatal_error.h"

namespace platform {

using editor::Key;

namespace {

constexpr unsigned char pauseKey = 19;  // Ctrl+S
constexpr unsigned char escape = 27;

// The requests of the keyboard, and what has been made of them.
struct KeyboardEvents {
  int pauseToggles = 0;
  int printerToggles = 0;
  bool breakRequested = false;
  bool entryReadsKeyboard = false;
  bool ignoring = false;

  bool breakPending = false;
  bool paused = false;
  bool echoOn = false;
};
KeyboardEvents events;

// The keys typed outside an entry: Ctrl+S pauses, Alt+P (ESC p) switches the
// printer echo, and every other key is kept for the next entry.
void takeArrivedKeys() {
  if (!terminal().takeKeysArrived() || events.entryReadsKeyboard) return;
  std::string bytes;
  terminal().readWaitingKeys(bytes);
  std::string kept;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == pauseKey) {
      ++events.pauseToggles;
    } else if (byte == escape && i + 1 < bytes.size() && (bytes[i + 1] == 'p' || bytes[i + 1] == 'P')) {
      ++events.printerToggles;
      ++i;
    } else {
      kept.push_back(bytes[i]);
    }
  }
  if (terminal().keyboardIsInput()) terminal().keepTypeAhead(kept);
}

// One round of taking events: a break ends the round and the pause.
void takeRecorded() {
  detail::eventsWaiting = 0;
  terminal().takeStopAndContinue();
  takeArrivedKeys();
  if (terminal().takeInterrupt()) events.breakRequested = true;
  if (events.ignoring) {
    events.breakRequested = false;
    events.pauseToggles = 0;
    events.printerToggles = 0;
    return;
  }
  if (events.breakRequested) {
    events.breakRequested = false;
    events.breakPending = true;
    events.paused = false;
    events.pauseToggles = 0;
    return;
  }
  if (events.pauseToggles % 2 != 0) events.paused = !events.paused;
  if (events.printerToggles % 2 != 0) events.echoOn = !events.echoOn;
  events.pauseToggles = 0;
  events.printerToggles = 0;
}

// A key ends the pause, and is discarded, unless it is Insert or the pause
// key itself, which a pause ignores.
bool endsPause(std::string_view bytes) {
  editor::KeyDecoder decoder;
  std::vector<Key> keys = editor::decodeBytes(decoder, bytes);
  if (auto last = editor::endEscapeWait(decoder)) keys.push_back(*last);
  for (const Key& key : keys) {
    if (key != editor::namedKey(editor::KeyKind::Insert) && key != editor::codeKey(pauseKey)) return true;
  }
  return false;
}

void record(int& counter) {
  if (events.ignoring) return;
  ++counter;
  detail::eventsWaiting = 1;
}

}  // namespace

void recordPauseToggle() { record(events.pauseToggles); }
void recordPrinterToggle() { record(events.printerToggles); }

void setEntryReadsKeyboard(bool reading) { events.entryReadsKeyboard = reading; }

bool breakRecorded() { return !events.ignoring && (events.breakRequested || terminal().interruptPending()); }

bool printerEcho() { return events.echoOn; }
void stopPrinterEcho() { events.echoOn = false; }

void ignoreKeyboardEvents() {
  events.ignoring = true;
  detail::eventsWaiting = 0;
}

void stopOnBreak() {
  ignoreKeyboardEvents();
  runtime::endOnBreak();
}

void detail::takeKeyboardEvents() {
  takeRecorded();
  while (events.paused && !events.breakPending) {
    // The program stands still until a key ends the pause or a break comes.
    std::string bytes;
    const long got = terminal().readPauseKeys(bytes);
    if (got == keyboardGone || (got > 0 && endsPause(bytes))) events.paused = false;
    takeRecorded();
  }
  if (events.breakPending) {
    events.breakPending = false;
    stopOnBreak();
  }
}

}  // namespace platform
