// terminal.cpp -- the POSIX layer: streams, terminal modes, keyboard,
// printer device and signals.
//
// Escape sequences written here (to the screen, at the end or after a stop):
//   ESC [ 0 SP q        the terminal's default cursor shape (when it was set)
//   ESC [ ? 0 c         the same on the Linux console
//   ESC [ ? 25 h        cursor visible
//   ESC 7 ESC [ r ESC 8 the whole screen as the scroll region, cursor kept
//   ESC [ 6 n           asks the cursor position; the answer is
//                       ESC [ row ; column R
//
// The keyboard terminal has two modes, both without echo and without line
// editing by the terminal itself:
//   program mode  ISIG on: Ctrl+C interrupts, Ctrl+Z stops, Ctrl+\ quits
//   entry mode    ISIG off: every byte reaches the editor
// Signals only record what happened in flags (or, for the signals that end
// the program and for a stop, put the terminal back as it was and then take
// their usual course).
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/console_device.h"
#include "console/keyboard_events.h"

namespace console {

namespace {

// ---------------------------------------------------------------- state

bool stdinRedirected = true;
bool stdoutRedirected = true;

int keyboardFd = -1;   // the terminal the user types on
int monitorFd = -1;    // own open of it, for SIGIO when keys arrive
int screenFd = -1;     // the terminal the user looks at
CursorShapeStyle shapeStyle = CursorShapeStyle::None;

struct termios savedModes {};
struct termios programModes {};
struct termios entryModes {};
volatile sig_atomic_t modesSaved = 0;
volatile sig_atomic_t inEntryMode = 0;
volatile sig_atomic_t shapeUsed = 0;
volatile sig_atomic_t regionUsed = 0;
volatile sig_atomic_t restored = 0;

std::atomic<bool> windowChanged{false};
std::atomic<bool> resumed{false};

std::string typeAhead;
ScreenSize cachedSize;
bool sizeKnown = false;

int printerFd = -1;

constexpr int escapeAnswerMs = 200;

// ---------------------------------------------------------------- modes

void applyModes(const struct termios& modes) {
  if (keyboardFd < 0 || !modesSaved) return;
  // A process in the background would be stopped by SIGTTOU here.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetattr(keyboardFd, TCSADRAIN, &modes);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void makeModes() {
  programModes = savedModes;
  programModes.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  programModes.c_lflag |= ISIG;
  programModes.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  programModes.c_cc[VMIN] = 1;
  programModes.c_cc[VTIME] = 0;
  entryModes = programModes;
  entryModes.c_lflag &= ~ISIG;
}

// The bytes that give the screen back as it was; written by signal handlers
// too, so everything here is async-signal-safe.
void writeScreenRestore() {
  if (screenFd < 0) return;
  static const char shape[] = "\x1b[0 q";
  static const char linuxShape[] = "\x1b[?0c";
  static const char visible[] = "\x1b[?25h";
  static const char region[] = "\x1b" "7\x1b[r\x1b" "8";
  if (shapeUsed && shapeStyle == CursorShapeStyle::Decscusr) (void)!::write(screenFd, shape, sizeof shape - 1);
  if (shapeUsed && shapeStyle == CursorShapeStyle::LinuxConsole) {
    (void)!::write(screenFd, linuxShape, sizeof linuxShape - 1);
  }
  if (regionUsed) (void)!::write(screenFd, region, sizeof region - 1);
  (void)!::write(screenFd, visible, sizeof visible - 1);
}

// Async-signal-safe: used by the handlers of the ending signals.
void leaveRawMode() {
  writeScreenRestore();
  if (keyboardFd >= 0 && modesSaved) tcsetattr(keyboardFd, TCSAFLUSH, &savedModes);
}

void reenterRawMode() {
  if (keyboardFd >= 0 && modesSaved) {
    tcsetattr(keyboardFd, TCSADRAIN, inEntryMode ? &entryModes : &programModes);
  }
}

// ---------------------------------------------------------------- signals

extern "C" void onInterrupt(int) { recordBreak(); }
extern "C" void onKeysArrived(int) { recordKeysArrived(); }
extern "C" void onWindowChange(int) {
  windowChanged.store(true, std::memory_order_relaxed);
  recordScreenChange();
}

extern "C" void onEndingSignal(int sig) {
  if (!restored) leaveRawMode();
  signal(sig, SIG_DFL);
  raise(sig);
}

extern "C" void onStop(int sig) {
  const int savedErrno = errno;
  leaveRawMode();
  signal(sig, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  // Continued: the handler is put back by onContinue.
  errno = savedErrno;
}

extern "C" void onContinue(int) {
  const int savedErrno = errno;
  struct sigaction stop {};
  stop.sa_handler = onStop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  reenterRawMode();
  resumed.store(true, std::memory_order_relaxed);
  recordScreenChange();
  errno = savedErrno;
}

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void installSignalHandlers() {
  static char alternateStack[1 << 16];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  // No SA_RESTART: a waiting read returns, and the flags are looked at.
  handle(SIGINT, onInterrupt, 0);
  handle(SIGIO, onKeysArrived, 0);
  handle(SIGWINCH, onWindowChange, 0);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) handle(sig, onEndingSignal, SA_RESETHAND);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    handle(sig, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
  }
  if (keyboardFd >= 0) {
    handle(SIGTSTP, onStop, 0);
    handle(SIGCONT, onContinue, 0);
  }
  signal(SIGPIPE, SIG_IGN);
}

// ---------------------------------------------------------------- keyboard

// DECSCUSR for the terminals known to take it (others would print a stray
// "q"), the console's own sequence for the Linux console, nothing elsewhere.
CursorShapeStyle shapeStyleOfTerm() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) return CursorShapeStyle::None;
  for (const char* prefix : {"xterm", "tmux", "foot", "alacritty", "kitty"}) {
    if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return CursorShapeStyle::Decscusr;
  }
  if (std::strcmp(term, "linux") == 0) return CursorShapeStyle::LinuxConsole;
  return CursorShapeStyle::None;
}

void openKeyboard() {
  if (!stdinRedirected) {
    keyboardFd = STDIN_FILENO;
  } else if (!stdoutRedirected) {
    keyboardFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  if (keyboardFd < 0) return;
  if (tcgetattr(keyboardFd, &savedModes) != 0) {
    if (keyboardFd != STDIN_FILENO) ::close(keyboardFd);
    keyboardFd = -1;
    return;
  }
  modesSaved = 1;
  makeModes();
  applyModes(programModes);

  // Our own open of the terminal, so that its asynchronous-notice flag does
  // not touch the description the shell shares with us.
  const char* name = ttyname(keyboardFd);
  monitorFd = ::open(name != nullptr ? name : "/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (monitorFd >= 0) {
    fcntl(monitorFd, F_SETOWN, getpid());
    fcntl(monitorFd, F_SETFL, fcntl(monitorFd, F_GETFL) | O_ASYNC);
  }
}

long readAvailable(int fd, std::string& bytes) {
  char chunk[256];
  const ssize_t got = ::read(fd, chunk, sizeof chunk);
  if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
  return got;
}

// Waits for the keyboard: 1 ready, 0 time-out, -1 interrupted.
int waitKeyboard(int timeoutMs) {
  struct pollfd ready {keyboardFd, POLLIN, 0};
  const int n = ::poll(&ready, 1, timeoutMs);
  if (n < 0) return errno == EINTR ? -1 : 1;  // the read then tells the failure
  return n > 0 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- start, end

void startConsole() {
  stdinRedirected = !isatty(STDIN_FILENO);
  stdoutRedirected = !isatty(STDOUT_FILENO);
  openKeyboard();
  if (!stdoutRedirected) {
    screenFd = STDOUT_FILENO;
  } else if (keyboardFd >= 0) {
    screenFd = keyboardFd;  // the typing is still seen on the terminal
  }
  if (screenFd >= 0) shapeStyle = shapeStyleOfTerm();

  DeviceSetup setup;
  setup.streamFd = STDOUT_FILENO;
  setup.streamIsScreen = !stdoutRedirected;
  setup.screenFd = stdoutRedirected && !stdinRedirected ? screenFd : -1;
  consoleDevice().attach(setup);

  installSignalHandlers();
  std::atexit(restoreConsole);
}

void restoreConsole() {
  if (restored) return;
  consoleDevice().flush();
  restored = 1;
  leaveRawMode();
  if (monitorFd >= 0) {
    ::close(monitorFd);
    monitorFd = -1;
  }
}

bool inputRedirected() { return stdinRedirected; }
bool outputRedirected() { return stdoutRedirected; }

// ---------------------------------------------------------------- streams

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

long readInput(char* buffer, std::size_t size) {
  const ssize_t got = ::read(STDIN_FILENO, buffer, size);
  if (got < 0) return errno == EINTR ? -1 : 0;
  return static_cast<long>(got);
}

// ---------------------------------------------------------------- keyboard

bool keyboardIsInput() { return !stdinRedirected && keyboardFd == STDIN_FILENO; }

void beginEntryKeys() {
  inEntryMode = 1;
  applyModes(entryModes);
}

void endEntryKeys() {
  inEntryMode = 0;
  applyModes(programModes);
}

long readKeys(std::string& bytes, int timeoutMs) {
  if (keyboardFd < 0) return keyboardGone;
  const int ready = waitKeyboard(timeoutMs);
  if (ready < 0) return keysInterrupted;
  if (ready == 0) return 0;
  const long got = readAvailable(keyboardFd, bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return keysInterrupted;
  if (got <= 0) return keyboardGone;
  return got;
}

void takeTypeAhead(std::string& bytes) {
  bytes += typeAhead;
  typeAhead.clear();
}

void keepTypeAhead(std::string_view bytes) { typeAhead += bytes; }

void readWaitingKeys(std::string& bytes) {
  if (monitorFd < 0) return;
  while (readAvailable(monitorFd, bytes) > 0) {
  }
}

long readPauseKeys(std::string& bytes) {
  if (keyboardFd < 0) {
    pause();  // only a signal can end it
    return keysInterrupted;
  }
  consoleDevice().flush();
  applyModes(entryModes);
  const long got = readKeys(bytes, -1);
  applyModes(inEntryMode ? entryModes : programModes);
  return got;
}

void waitForAnyKey() {
  consoleDevice().flush();
  if (keyboardFd < 0) return;
  applyModes(entryModes);  // a break now is only a key
  const struct timespec shortPause {0, 150'000'000};
  nanosleep(&shortPause, nullptr);
  tcflush(keyboardFd, TCIFLUSH);
  typeAhead.clear();
  std::string key;
  while (readKeys(key, -1) == keysInterrupted) {
  }
}

bool askCursorPosition(int& row, int& column) {
  if (screenFd < 0 || keyboardFd < 0) return false;
  // After what is still buffered, so that the answer names the place the
  // prompt left the cursor at; one write for both.
  consoleDevice().writeScreen("\x1b[6n");
  consoleDevice().flush();
  std::string answer;
  const struct timespec start = [] {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
  }();
  for (;;) {
    const auto escape = answer.find("\x1b[");
    if (escape != std::string::npos) {
      const auto end = answer.find('R', escape);
      if (end != std::string::npos) {
        int r = 0, c = 0;
        if (std::sscanf(answer.c_str() + escape, "\x1b[%d;%dR", &r, &c) == 2) {
          keepTypeAhead(answer.substr(0, escape));
          keepTypeAhead(answer.substr(end + 1));
          row = r - 1;
          column = c - 1;
          return true;
        }
      }
    }
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
    if (elapsed >= escapeAnswerMs) break;
    const long got = readKeys(answer, static_cast<int>(escapeAnswerMs - elapsed));
    if (got == 0 || got == keyboardGone) break;
  }
  keepTypeAhead(answer);
  return false;
}

// ---------------------------------------------------------------- screen

ScreenSize screenSize() {
  if (!sizeKnown || windowChanged.load(std::memory_order_relaxed)) {
    struct winsize size {};
    if (screenFd >= 0 && ioctl(screenFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      cachedSize = ScreenSize{size.ws_row, size.ws_col};
    }
    sizeKnown = true;
  }
  return cachedSize;
}

bool takeWindowChange() { return windowChanged.exchange(false, std::memory_order_relaxed); }
bool takeResumed() { return resumed.exchange(false, std::memory_order_relaxed); }

CursorShapeStyle cursorShapeStyle() { return shapeStyle; }
void noteCursorShapeUsed() { shapeUsed = 1; }
void noteScrollRegionUsed() { regionUsed = 1; }

// ---------------------------------------------------------------- printer

int writePrinter(std::string_view bytes) {
  if (printerFd < 0) {
    const char* path = std::getenv("PASSABANDA_STAMPANTE");
    if (path == nullptr || *path == '\0') path = "/dev/lp0";
    printerFd = ::open(path, O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (printerFd < 0) return errno;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(printerFd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace console
