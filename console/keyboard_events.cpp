// keyboard_events.cpp -- taking the recorded keyboard requests.
#include "console/keyboard_events.h"

#include <string>
#include <vector>

#include "console/key_decoder.h"

#include "console/fatal_error.h"
#include "console/terminal.h"

namespace console {

namespace detail {
std::atomic<bool> keyboardEventRecorded{false};
bool echoIsOn = false;
}  // namespace detail

using detail::echoIsOn;

namespace {

std::atomic<int> breakRequests{0};
std::atomic<int> pauseToggles{0};
std::atomic<int> printerToggles{0};
std::atomic<bool> keysArrived{false};
bool entryReadsKeyboard = false;
std::atomic<bool> ignoring{false};

bool breakIsPending = false;
bool isPaused = false;

constexpr unsigned char pauseKey = 19;  // Ctrl+S
constexpr unsigned char escape = 27;

// The keys typed outside an entry: Ctrl+S pauses, Alt+P (ESC p) switches the
// printer echo, and every other key is kept for the next entry.
void takeArrivedKeys() {
  if (!keysArrived.exchange(false, std::memory_order_acq_rel) || entryReadsKeyboard) return;
  std::string bytes;
  readWaitingKeys(bytes);
  std::string kept;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == pauseKey) {
      pauseToggles.fetch_add(1, std::memory_order_relaxed);
    } else if (byte == escape && i + 1 < bytes.size() && (bytes[i + 1] == 'p' || bytes[i + 1] == 'P')) {
      printerToggles.fetch_add(1, std::memory_order_relaxed);
      ++i;
    } else {
      kept.push_back(bytes[i]);
    }
  }
  if (keyboardIsInput()) keepTypeAhead(kept);
}

void record(std::atomic<int>& counter) noexcept {
  if (ignoring.load(std::memory_order_relaxed)) return;
  counter.fetch_add(1, std::memory_order_relaxed);
  detail::keyboardEventRecorded.store(true, std::memory_order_release);
}

// One round of taking events: a break ends the round and the pause.
void takeRecorded() {
  detail::keyboardEventRecorded.store(false, std::memory_order_relaxed);
  takeArrivedKeys();
  if (breakRequests.exchange(0, std::memory_order_acq_rel) > 0) {
    breakIsPending = true;
    isPaused = false;
    pauseToggles.store(0, std::memory_order_relaxed);
    return;
  }
  if (pauseToggles.exchange(0, std::memory_order_acq_rel) % 2 != 0) isPaused = !isPaused;
  if (printerToggles.exchange(0, std::memory_order_acq_rel) % 2 != 0) echoIsOn = !echoIsOn;
}

}  // namespace

void recordBreak() noexcept { record(breakRequests); }
void recordPauseToggle() noexcept { record(pauseToggles); }
void recordPrinterToggle() noexcept { record(printerToggles); }

void recordKeysArrived() noexcept {
  keysArrived.store(true, std::memory_order_relaxed);
  detail::keyboardEventRecorded.store(true, std::memory_order_release);
}

void recordScreenChange() noexcept {
  detail::keyboardEventRecorded.store(true, std::memory_order_release);
}

void setEntryReadsKeyboard(bool reading) { entryReadsKeyboard = reading; }

bool breakRecorded() { return breakRequests.load(std::memory_order_relaxed) > 0; }

bool breakPending() { return breakIsPending; }
bool paused() { return isPaused; }
void stopPrinterEcho() { echoIsOn = false; }

void ignoreKeyboardEvents() {
  ignoring.store(true, std::memory_order_relaxed);
  detail::keyboardEventRecorded.store(false, std::memory_order_relaxed);
}

// A key ends the pause, and is discarded, unless it is Insert or the pause
// key itself, which a pause ignores.
bool endsPause(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys = decodeBytes(decoder, bytes);
  if (auto last = endEscapeWait(decoder)) keys.push_back(*last);
  for (const Key& key : keys) {
    if (key != namedKey(KeyKind::Insert) && key != codeKey(pauseKey)) return true;
  }
  return false;
}

void detail::takeKeyboardEvents() {
  takeRecorded();
  while (isPaused && !breakIsPending) {
    // The program stands still until a key ends the pause or a break comes.
    std::string bytes;
    const long got = readPauseKeys(bytes);
    if (got == keyboardGone || (got > 0 && endsPause(bytes))) isPaused = false;
    takeRecorded();
  }
  if (breakIsPending) {
    breakIsPending = false;
    stopOnBreak();
  }
}

}  // namespace console
