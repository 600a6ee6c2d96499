// terminal.h -- the operating system under the console: the standard
// streams, the terminal's modes, the keyboard, the printer device and the
// signals, owned by one Terminal object. The only code that speaks to the
// operating system; everything above it works on bytes and state.
//
// The keyboard is the terminal the user types on: standard input when it is
// a terminal, else the controlling terminal when standard output is one (the
// user watches the output and may pause it), else there is none.
//
// Signal handlers only set flags and write a byte to a pipe that every wait
// of the program watches, so that no signal is lost between a look at the
// flags and the wait that follows. The main flow takes the flags: a stop, a
// continue and a window change here, the rest in keyboard_events.
#pragma once
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <termios.h>

namespace platform {

// Set by every signal handler and by every request recorded for the main
// flow; the main flow clears it when it takes them (keyboard_events).
namespace detail {
inline volatile std::sig_atomic_t eventsWaiting = 0;
}

struct ScreenSize {
  int rows = 25;
  int columns = 80;
};

// How the terminal is told the cursor shape of each mode, if at all.
enum class CursorShapeStyle { None, Decscusr, LinuxConsole };

// What readKeys returns besides a count of bytes.
constexpr long keysInterrupted = -1;  // a signal came first: take the events
constexpr long keyboardGone = -2;     // the terminal hung up or failed

// How long a write may wait for a descriptor that takes no bytes.
struct WriteLimits {
  int idleMs = -1;         // ETIMEDOUT after this long without a byte taken
  bool breakable = false;  // Ctrl+C ends the wait with EINTR
};

class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Once, at start: decides which streams are redirected, finds the
  // keyboard and the screen, puts the keyboard in its program mode and the
  // signal handling in place.
  void start();
  // Puts back everything start changed: the terminal's modes, cursor shape
  // and visibility, scroll region. Safe to call more than once.
  void restore();

  // ---- streams

  // writeAll: writes every byte of `bytes` to fd. An interrupted write is
  // retried, and a descriptor that takes nothing now (EAGAIN) is waited
  // for, within the limits. Returns 0, or the errno of the failure (EIO
  // when a write took nothing).
  // Example: writeAll(STDOUT_FILENO, "ab") == 0.
  int writeAll(int fd, std::string_view bytes, WriteLimits limits = {});

  // After a write to standard output failed with EPIPE, the terminal put
  // back: ends the program as SIGPIPE's default action does (a shell sees
  // status 141). Returns when the parent left SIGPIPE ignored: the broken
  // pipe is then a write failure like any other.
  // Example: `passabanda | head -c 10` ends by SIGPIPE.
  void endOnBrokenPipe();

  // A stream counts as the console only when it is a terminal.
  bool inputRedirected() const { return stdinRedirected; }
  bool outputRedirected() const { return stdoutRedirected; }
  // Where the console's text and screen bytes go.
  int screenFd() const { return screen; }

  // Waits for standard input and reads what is there into `buffer`. Returns
  // the count, 0 at the end of the input (or when it cannot be read), or -1
  // when a signal came first.
  long readInput(char* buffer, std::size_t size);

  // ---- keyboard

  // Standard input is the keyboard: entries are typed with the editor.
  bool keyboardIsInput() const { return !stdinRedirected && keyboard == stdinFd; }

  // A program in the background must not read the keyboard: it stops as a
  // job does (SIGTTIN), with the terminal as the shell left it, until it is
  // in the foreground, and then sets its modes; takeResumed is then true.
  // False when it cannot be stopped (an orphaned process group, SIGTTIN
  // ignored): the keyboard is out of its reach.
  bool awaitForeground();

  // During an entry the terminal hands every key to the editor (Ctrl+C,
  // Ctrl+Z, Ctrl+S and Ctrl+\ included); outside one, Ctrl+C interrupts and
  // Ctrl+S and Alt+P are taken as the pause and printer-echo keys.
  void beginEntryKeys();
  void endEntryKeys();

  // Waits up to timeoutMs (-1: no limit) for keys and appends their bytes.
  // Returns the count, 0 on time-out, keysInterrupted or keyboardGone.
  long readKeys(std::string& bytes, int timeoutMs);

  // Keys typed while no entry was reading them, in the order typed.
  void takeTypeAhead(std::string& bytes);
  void keepTypeAhead(std::string_view bytes);

  // Outside an entry: the keys typed since the last call, without waiting.
  void readWaitingKeys(std::string& bytes);

  // While paused: waits for keys (Ctrl+C among them: it is only a key then)
  // and appends their bytes. Returns what readKeys returns; without a
  // keyboard, only a signal ends the wait.
  long readPauseKeys(std::string& bytes);

  // The key wait at the end: a short pause, the keys typed ahead discarded,
  // one key read without echo; a break meanwhile is ignored.
  void waitForAnyKey();

  // The terminal can be asked where its cursor is.
  bool canAskCursor() const { return screen >= 0 && keyboard >= 0; }
  // Reads the answer to a cursor-position query already sent: the place
  // (0-based), or false when none came in time. Other keys read meanwhile
  // are kept for the entry.
  bool readCursorAnswer(int& row, int& column);

  // ---- signals

  // True once after Ctrl+C (SIGINT); interruptPending looks without taking.
  bool takeInterrupt();
  bool interruptPending() const { return interrupted != 0; }
  // True once after the window changed size.
  bool takeWindowChange();
  // True once after the program was stopped and continued.
  bool takeResumed();
  // True once after keys arrived at the keyboard outside an entry.
  bool takeKeysArrived();
  // A stop asked for (Ctrl+Z outside an entry, SIGTSTP) is made here: the
  // terminal goes back to the shell's modes, the program stops, and when it
  // is continued the modes in force before the stop come back. After a
  // continue of any stop the modes are set again and takeResumed is true.
  void takeStopAndContinue();

  // ---- screen

  ScreenSize screenSize();
  CursorShapeStyle cursorShapeStyle() const { return shapeStyle; }
  void noteCursorShapeUsed() {
    shapeUsed = 1;
    screenTouched = 1;
  }
  void noteScrollRegionUsed() {
    regionUsed = 1;
    screenTouched = 1;
  }
  // The function-key line on the bottom row (Ctrl+T).
  bool keyLineShown() const { return keyLine; }
  void setKeyLineShown(bool shown) { keyLine = shown; }

  // ---- printer

  // Writes to the printer device (PASSABANDA_STAMPANTE, else /dev/lp0),
  // opening it the first time, without waiting: a device that cannot be
  // opened at once fails. Returns 0, or the errno of the failure: ETIMEDOUT
  // when it takes no byte for printerIdleMs, EINTR when Ctrl+C came first.
  int writePrinter(std::string_view bytes);
  static constexpr int printerIdleMs = 10'000;

 private:
  enum class Modes { Saved, Program, Entry };
  static constexpr int stdinFd = 0;

  // The handlers: flags and the wake pipe only, but for the signals that
  // end the program, which put the terminal back first.
  static void onInterrupt(int);
  static void onKeysArrived(int);
  static void onWindowChange(int);
  static void onStop(int);
  static void onContinue(int);
  static void onEndingSignal(int sig);
  static void wake();
  static Terminal* active;

  void openKeyboard();
  void openWakePipe();
  void installSignalHandlers();
  bool inForeground() const;
  void apply(Modes modes);
  void writeScreenRestore();
  void leaveModes();
  int waitFor(int fd, short events, int timeoutMs);
  void wakeAgainIfPending();
  void stopNow();
  bool stopForInput();

  bool stdinRedirected = true;
  bool stdoutRedirected = true;
  bool stdinReadable = true;
  bool pipeSignalIgnored = false;  // SIGPIPE, as the parent left it

  int keyboard = -1;  // the terminal the user types on
  int monitor = -1;   // own open of it, for SIGIO when keys arrive
  int screen = -1;    // the terminal the user looks at
  int printer = -1;
  int wakeRead = -1;  // the pipe the handlers write a byte to
  int wakeWrite = -1;
  CursorShapeStyle shapeStyle = CursorShapeStyle::None;

  struct termios savedModes {};
  struct termios programModes {};
  struct termios entryModes {};
  bool modesSaved = false;
  Modes current = Modes::Saved;

  std::string typeAhead;
  ScreenSize cachedSize;
  bool sizeKnown = false;
  bool keyLine = false;
  bool resumed = false;

  // Written by the handlers.
  volatile std::sig_atomic_t interrupted = 0;
  volatile std::sig_atomic_t stopAsked = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t keysArrived = 0;
  // Read by the handlers.
  volatile std::sig_atomic_t keysWake = 0;
  // Read by the handlers of the ending signals: what there is to put back.
  volatile std::sig_atomic_t modesInForce = 0;
  volatile std::sig_atomic_t screenTouched = 0;
  volatile std::sig_atomic_t shapeUsed = 0;
  volatile std::sig_atomic_t regionUsed = 0;
  volatile std::sig_atomic_t restored = 0;
};

// The program's one terminal.
Terminal& terminal();

}  // namespace platform
