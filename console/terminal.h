// terminal.h -- the platform under the console: the standard streams, the
// terminal's modes, the keyboard, the printer device and the signals. The
// only place that speaks to the operating system; everything above it works
// on bytes and state.
//
// The keyboard is the terminal the user types on: standard input when it is
// a terminal, else the controlling terminal when standard output is one (the
// user watches the output and may pause it), else there is none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// ---------------------------------------------------------------- start, end

// Once, at start: decides inputRedirected and outputRedirected, attaches the
// console device to the streams, puts the keyboard in its raw mode and the
// signal handling in place.
void startConsole();

// Puts back everything startConsole changed: the terminal's modes, cursor
// shape and visibility, scroll region. Safe to call more than once.
void restoreConsole();

// Owns the terminal for the life of the program: starts the console when it
// is made and puts the terminal back when it goes, however main is left.
// restoreConsole is also registered with atexit, for the ways out that skip
// destructors.
class ConsoleSession {
 public:
  ConsoleSession() { startConsole(); }
  ~ConsoleSession() { restoreConsole(); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
};

// A stream counts as the console only when it is a terminal.
bool inputRedirected();
bool outputRedirected();

// ---------------------------------------------------------------- streams

// Writes all the bytes; a write the host refuses is dropped silently.
void writeAll(int fd, std::string_view bytes);

// Waits for standard input and reads what is there into `buffer`. Returns
// the count, 0 at the end of the input (or when it cannot be read), or -1
// when a signal interrupted the wait.
long readInput(char* buffer, std::size_t size);

// ---------------------------------------------------------------- keyboard

// Standard input is the keyboard: entries are typed with the editor.
bool keyboardIsInput();

// During an entry the terminal hands every key to the editor (Ctrl+C, Ctrl+Z,
// Ctrl+S and Ctrl+\ included); outside one, Ctrl+C interrupts and Ctrl+S and
// Alt+P are taken as the pause and printer-echo keys.
void beginEntryKeys();
void endEntryKeys();

// Waits up to timeoutMs (-1: no limit) for keys and appends the bytes to
// `bytes`. Returns the count, 0 on time-out, keysInterrupted when a signal
// came first, keyboardGone when the terminal was hung up or failed.
constexpr long keysInterrupted = -1;
constexpr long keyboardGone = -2;
long readKeys(std::string& bytes, int timeoutMs);

// Keys typed while no entry was reading them, in the order typed.
void takeTypeAhead(std::string& bytes);
void keepTypeAhead(std::string_view bytes);

// Outside an entry: the keys typed since the last call, without waiting.
void readWaitingKeys(std::string& bytes);

// While paused: waits for keys (Ctrl+C among them: it is only a key then)
// and appends their bytes. Returns what readKeys returns.
long readPauseKeys(std::string& bytes);

// The key wait at the end: a short pause, the keys typed ahead discarded,
// one key read without echo; a break meanwhile is ignored.
void waitForAnyKey();

// The cursor's place on the screen (0-based), asked of the terminal; false
// when it does not answer.
bool askCursorPosition(int& row, int& column);

// ---------------------------------------------------------------- screen

struct ScreenSize {
  int rows = 25;
  int columns = 80;
};
ScreenSize screenSize();

// True once after the window changed size.
bool takeWindowChange();
// True once after the program was stopped and continued.
bool takeResumed();

// How the terminal is told the cursor shape of each mode, if at all.
enum class CursorShapeStyle { None, Decscusr, LinuxConsole };
CursorShapeStyle cursorShapeStyle();
void noteCursorShapeUsed();
void noteScrollRegionUsed();

// ---------------------------------------------------------------- printer

// Writes to the printer device (PASSABANDA_STAMPANTE, else /dev/lp0),
// opening it the first time. Returns 0, or the errno of the failure.
int writePrinter(std::string_view bytes);

}  // namespace console
