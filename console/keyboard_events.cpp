// keyboard_events.cpp -- taking the recorded keyboard requests.
#include "console/keyboard_events.h"

#include "console/fatal_error.h"
#include "console/terminal.h"

namespace console {

namespace detail {
std::atomic<bool> keyboardEventRecorded{false};
}  // namespace detail

namespace {

std::atomic<int> breakRequests{0};
std::atomic<int> pauseToggles{0};
std::atomic<int> printerToggles{0};
std::atomic<bool> ignoring{false};

bool breakIsPending = false;
bool isPaused = false;
bool echoIsOn = false;

void record(std::atomic<int>& counter) noexcept {
  if (ignoring.load(std::memory_order_relaxed)) return;
  counter.fetch_add(1, std::memory_order_relaxed);
  detail::keyboardEventRecorded.store(true, std::memory_order_release);
}

// One round of taking events: a break ends the round and the pause.
void takeRecorded() {
  detail::keyboardEventRecorded.store(false, std::memory_order_relaxed);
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

bool breakPending() { return breakIsPending; }
bool paused() { return isPaused; }
bool printerEcho() { return echoIsOn; }

void ignoreKeyboardEvents() {
  ignoring.store(true, std::memory_order_relaxed);
  detail::keyboardEventRecorded.store(false, std::memory_order_relaxed);
}

void detail::takeKeyboardEvents() {
  takeRecorded();
  while (isPaused && !breakIsPending) {
    // The program stands still until a key ends the pause or a break comes.
    if (waitForPauseEnd()) isPaused = false;
    takeRecorded();
  }
  if (breakIsPending) {
    breakIsPending = false;
    stopOnBreak();
  }
}

}  // namespace console
