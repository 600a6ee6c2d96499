// terminal.cpp -- the POSIX layer: streams, terminal modes, keyboard,
// printer device and signals.
//
// Escape sequences written here (to the screen, at the end or at a stop):
//   ESC [ 0 SP q        the terminal's default cursor shape (when it was set)
//   ESC [ ? 0 c         the same on the Linux console
//   ESC [ ? 25 h        cursor visible
//   ESC 7 ESC [ r ESC 8 the whole screen as the scroll region, cursor kept
// and read: ESC [ row ; column R, the answer to a cursor-position query.
//
// The keyboard terminal has two modes, both without echo and without line
// editing by the terminal itself:
//   program mode  ISIG on: Ctrl+C interrupts, Ctrl+Z stops, Ctrl+\ quits
//   entry mode    ISIG off: every byte reaches the editor
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

constexpr int escapeAnswerMs = 200;

// ---------------------------------------------------------------- helpers

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void setBlocked(int sig, bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

long millisecondsSince(const struct timespec& start) {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

long readAvailable(int fd, std::string& bytes) {
  char chunk[256];
  const ssize_t got = ::read(fd, chunk, sizeof chunk);
  if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
  return got;
}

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

}  // namespace

Terminal& terminal() {
  static Terminal instance;
  return instance;
}

Terminal* Terminal::active = nullptr;

// ---------------------------------------------------------------- signals

void Terminal::wake() {
  detail::eventsWaiting = 1;
  if (active == nullptr || active->wakeWrite < 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  (void)!::write(active->wakeWrite, &byte, 1);  // a full pipe is awake already
  errno = savedErrno;
}

void Terminal::onInterrupt(int) {
  active->interrupted = 1;
  wake();
}

// Keys wake the program only in its program mode: an entry, a pause and
// the key wait are waiting on the keyboard itself.
void Terminal::onKeysArrived(int) {
  active->keysArrived = 1;
  if (active->keysWake) wake();
}

void Terminal::onWindowChange(int) {
  active->resized = 1;
  wake();
}

void Terminal::onStop(int) {
  active->stopAsked = 1;
  wake();
}

void Terminal::onContinue(int) {
  active->continued = 1;
  wake();
}

void Terminal::onEndingSignal(int sig) {
  if (active != nullptr && !active->restored) active->leaveModes();
  signal(sig, SIG_DFL);
  raise(sig);
}

namespace {

// The signals whose default action ends the process, but for those the
// program takes (SIGINT, SIGIO) or ignores (SIGPIPE): each puts the
// terminal back and then takes its usual course.
constexpr int endingSignals[] = {SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR, SIGSYS};

// A signal that the parent set to be ignored stays ignored.
bool ignoredAtStart(int sig) {
  struct sigaction old {};
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

void take(int sig, void (*handler)(int), int flags) {
  if (!ignoredAtStart(sig)) handle(sig, handler, flags);
}

// A standard output or error closed at start is held by /dev/null, open for
// reading only: no descriptor the program opens takes its number, and a
// write to it fails as one to a closed descriptor does (EBADF).
void holdIfClosed(int fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return;
  const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (held < 0 || held == fd) return;
  dup3(held, fd, O_CLOEXEC);
  ::close(held);
}

}  // namespace

void Terminal::installSignalHandlers() {
  static char alternateStack[1 << 16];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  sigaltstack(&stack, nullptr);

  // No SA_RESTART: a waiting read returns, and the flags are looked at.
  take(SIGINT, onInterrupt, 0);
  take(SIGIO, onKeysArrived, 0);
  take(SIGWINCH, onWindowChange, 0);
  for (int sig : endingSignals) take(sig, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take(sig, onEndingSignal, SA_RESETHAND | SA_ONSTACK);
  if (keyboard >= 0) {
    take(SIGTSTP, onStop, 0);
    take(SIGCONT, onContinue, 0);
  }
  // A broken pipe is seen as the write's EPIPE, and ends the program only
  // after the terminal is put back (endOnBrokenPipe).
  pipeSignalIgnored = ignoredAtStart(SIGPIPE);
  signal(SIGPIPE, SIG_IGN);
}

void Terminal::endOnBrokenPipe() {
  if (pipeSignalIgnored) return;
  restore();
  signal(SIGPIPE, SIG_DFL);
  setBlocked(SIGPIPE, false);
  raise(SIGPIPE);
}

void Terminal::openWakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

bool Terminal::takeInterrupt() {
  if (!interrupted) return false;
  interrupted = 0;
  return true;
}

bool Terminal::takeKeysArrived() {
  if (!keysArrived) return false;
  keysArrived = 0;
  return true;
}

bool Terminal::takeWindowChange() {
  if (!resized) return false;
  resized = 0;
  sizeKnown = false;
  return true;
}

bool Terminal::takeResumed() {
  const bool was = resumed;
  resumed = false;
  return was;
}

// The stop itself: the shell's modes back, the default action of SIGTSTP,
// and after the continue (or at once, when the kernel drops the stop of an
// orphaned process group) the modes that were in force.
void Terminal::stopNow() {
  leaveModes();
  signal(SIGTSTP, SIG_DFL);
  setBlocked(SIGTSTP, false);
  raise(SIGTSTP);
  handle(SIGTSTP, onStop, 0);
}

// A background job that must read stops its process group with SIGTTIN, as
// the kernel would stop it at the read. True when it was continued.
bool Terminal::stopForInput() {
  if (ignoredAtStart(SIGTTIN)) return false;
  continued = 0;
  struct sigaction old {};
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTTIN, &fallback, &old);
  setBlocked(SIGTTIN, false);
  kill(0, SIGTTIN);
  sigaction(SIGTTIN, &old, nullptr);
  return continued != 0;
}

bool Terminal::awaitForeground() {
  while (keyboard >= 0 && !inForeground()) {
    if (!stopForInput()) return false;
    takeStopAndContinue();
  }
  return true;
}

void Terminal::takeStopAndContinue() {
  bool modesLeft = false;
  if (stopAsked) {
    stopAsked = 0;
    stopNow();
    modesLeft = true;
  }
  if (continued) {
    continued = 0;
    resumed = true;
    modesLeft = true;
  }
  // The modes of the moment, whether the stop came or the kernel dropped
  // it: a shell may also have changed them while the program was stopped.
  if (modesLeft) apply(current);
}

// ---------------------------------------------------------------- modes

// Whether the program's process group owns the terminal; a keyboard whose
// owner cannot be told counts as its own.
bool Terminal::inForeground() const {
  if (keyboard < 0) return true;
  const pid_t owner = tcgetpgrp(keyboard);
  return owner < 0 || owner == getpgrp();
}

// Sets the modes, or, from the background, only notes them: they are set
// once the program is in the foreground.
void Terminal::apply(Modes modes) {
  current = modes;
  keysWake = modes == Modes::Program;
  if (keyboard < 0 || !modesSaved || !inForeground()) return;
  const struct termios& wanted = modes == Modes::Entry     ? entryModes
                                 : modes == Modes::Program ? programModes
                                                           : savedModes;
  // Should the terminal change hands meanwhile, SIGTTOU would stop us here.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  if (tcsetattr(keyboard, TCSADRAIN, &wanted) == 0) {
    modesInForce = modes != Modes::Saved;
    screenTouched = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The bytes that give the screen back as it was; written by signal handlers
// too, so everything here is async-signal-safe.
void Terminal::writeScreenRestore() {
  if (screen < 0 || !screenTouched) return;
  static const char shape[] = "\x1b[0 q";
  static const char linuxShape[] = "\x1b[?0c";
  static const char visible[] = "\x1b[?25h";
  static const char region[] = "\x1b" "7\x1b[r\x1b" "8";
  if (shapeUsed && shapeStyle == CursorShapeStyle::Decscusr) (void)!::write(screen, shape, sizeof shape - 1);
  if (shapeUsed && shapeStyle == CursorShapeStyle::LinuxConsole) {
    (void)!::write(screen, linuxShape, sizeof linuxShape - 1);
  }
  if (regionUsed) (void)!::write(screen, region, sizeof region - 1);
  (void)!::write(screen, visible, sizeof visible - 1);
}

// Async-signal-safe: the screen and the modes as the shell left them, when
// the program's own are in force.
void Terminal::leaveModes() {
  writeScreenRestore();
  if (keyboard >= 0 && modesSaved && modesInForce) {
    tcsetattr(keyboard, TCSAFLUSH, &savedModes);
    modesInForce = 0;
  }
}

void Terminal::beginEntryKeys() { apply(Modes::Entry); }

void Terminal::endEntryKeys() { apply(Modes::Program); }

// ---------------------------------------------------------------- start, end

void Terminal::openKeyboard() {
  if (!stdinRedirected) {
    keyboard = stdinFd;
  } else if (!stdoutRedirected) {
    keyboard = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  if (keyboard < 0) return;
  if (tcgetattr(keyboard, &savedModes) != 0) {
    if (keyboard != stdinFd) ::close(keyboard);
    keyboard = -1;
    return;
  }
  modesSaved = true;
  programModes = savedModes;
  programModes.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
  programModes.c_lflag |= ISIG;
  programModes.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  programModes.c_cc[VMIN] = 1;
  programModes.c_cc[VTIME] = 0;
  entryModes = programModes;
  entryModes.c_lflag &= ~ISIG;
  apply(Modes::Program);

  // Our own open of the terminal, so that its asynchronous-notice flag does
  // not touch the description the shell shares with us.
  const char* name = ttyname(keyboard);
  monitor = ::open(name != nullptr ? name : "/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (monitor >= 0) {
    fcntl(monitor, F_SETOWN, getpid());
    fcntl(monitor, F_SETFL, fcntl(monitor, F_GETFL) | O_ASYNC);
  }
}

void Terminal::start() {
  holdIfClosed(STDOUT_FILENO);
  holdIfClosed(STDERR_FILENO);
  stdinRedirected = !isatty(stdinFd);
  stdoutRedirected = !isatty(STDOUT_FILENO);
  // A standard input open for writing only is read as an empty one.
  const int inputFlags = fcntl(stdinFd, F_GETFL);
  stdinReadable = inputFlags >= 0 && (inputFlags & O_ACCMODE) != O_WRONLY;
  openWakePipe();
  openKeyboard();
  if (!stdoutRedirected) {
    screen = STDOUT_FILENO;
  } else if (keyboard >= 0) {
    screen = keyboard;  // the typing is still seen on the terminal
  }
  if (screen >= 0) shapeStyle = shapeStyleOfTerm();
  active = this;
  installSignalHandlers();
}

void Terminal::restore() {
  if (restored) return;
  restored = 1;
  leaveModes();
  if (monitor >= 0) {
    ::close(monitor);
    monitor = -1;
  }
}

// ---------------------------------------------------------------- waiting

// Waits until fd is ready for `events` or a signal wakes the program: 1
// ready (or failed: the read or write then tells), 0 time-out, -1 woken.
// The wake pipe is emptied before the flags are looked at, so a signal
// after that look leaves its byte for the next wait.
int Terminal::waitFor(int fd, short events, int timeoutMs) {
  struct pollfd ready[2] = {{fd, events, 0}, {wakeRead, POLLIN, 0}};
  const int n = ::poll(ready, wakeRead >= 0 ? 2 : 1, timeoutMs);
  if (n < 0) return errno == EINTR ? -1 : 1;
  if (n == 0) return 0;
  if (ready[1].revents != 0) {
    char drained[64];
    while (::read(wakeRead, drained, sizeof drained) > 0) {
    }
    takeStopAndContinue();
    return -1;
  }
  return 1;
}

// After a wait that emptied the wake pipe without taking every flag: the
// byte goes back, so that the next wait sees them.
void Terminal::wakeAgainIfPending() {
  if (interrupted || resized || keysArrived || stopAsked || continued) wake();
}

int Terminal::writeAll(int fd, std::string_view bytes, WriteLimits limits) {
  struct timespec lastTaken {};
  clock_gettime(CLOCK_MONOTONIC, &lastTaken);
  bool readySaidLastTime = false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      clock_gettime(CLOCK_MONOTONIC, &lastTaken);
      readySaidLastTime = false;
      continue;
    }
    if (written == 0) return EIO;
    if (errno == EINTR) {
      if (limits.breakable && interrupted) return EINTR;
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    // 1. The time left before the descriptor counts as not ready.
    int left = -1;
    if (limits.idleMs >= 0) {
      left = limits.idleMs - static_cast<int>(millisecondsSince(lastTaken));
      if (left <= 0) return ETIMEDOUT;
    }
    // 2. A device that says it is ready and then takes nothing is given a
    // moment, so that the wait does not spin.
    if (readySaidLastTime) {
      const struct timespec moment {0, 10'000'000};
      nanosleep(&moment, nullptr);
    }
    // 3. The wait, which Ctrl+C ends when it may.
    int ready = 0;
    if (limits.breakable) {
      ready = waitFor(fd, POLLOUT, left);
      if (ready < 0 && interrupted) {
        wake();
        return EINTR;
      }
      if (ready < 0) wakeAgainIfPending();
    } else {
      struct pollfd writable {fd, POLLOUT, 0};
      ready = ::poll(&writable, 1, left);
    }
    readySaidLastTime = ready > 0;
  }
  return 0;
}

long Terminal::readInput(char* buffer, std::size_t size) {
  if (!stdinReadable) return 0;
  for (;;) {
    const int ready = waitFor(stdinFd, POLLIN, -1);
    if (ready < 0) return -1;
    const ssize_t got = ::read(stdinFd, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) return -1;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
  }
}

long Terminal::readKeys(std::string& bytes, int timeoutMs) {
  if (keyboard < 0 || !awaitForeground()) return keyboardGone;
  const int ready = waitFor(keyboard, POLLIN, timeoutMs);
  if (ready < 0) return keysInterrupted;
  if (ready == 0) return 0;
  const long got = readAvailable(keyboard, bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return keysInterrupted;
  if (got <= 0) return keyboardGone;
  return got;
}

void Terminal::takeTypeAhead(std::string& bytes) {
  bytes += typeAhead;
  typeAhead.clear();
}

void Terminal::keepTypeAhead(std::string_view bytes) { typeAhead += bytes; }

void Terminal::readWaitingKeys(std::string& bytes) {
  // Keys typed while the program is in the background are the shell's (and
  // reading them would stop the program).
  if (monitor < 0 || !inForeground()) return;
  while (readAvailable(monitor, bytes) > 0) {
  }
}

long Terminal::readPauseKeys(std::string& bytes) {
  if (keyboard < 0) {
    char byte;
    struct pollfd woken {wakeRead, POLLIN, 0};
    ::poll(&woken, wakeRead >= 0 ? 1 : 0, -1);  // only a signal can end it
    while (wakeRead >= 0 && ::read(wakeRead, &byte, 1) > 0) {
    }
    takeStopAndContinue();
    return keysInterrupted;
  }
  const Modes before = current;
  apply(Modes::Entry);
  const long got = readKeys(bytes, -1);
  apply(before);
  return got;
}

void Terminal::waitForAnyKey() {
  if (keyboard < 0) return;
  apply(Modes::Entry);  // a break now is only a key
  const struct timespec shortPause {0, 150'000'000};
  nanosleep(&shortPause, nullptr);
  tcflush(keyboard, TCIFLUSH);
  typeAhead.clear();
  std::string key;
  while (readKeys(key, -1) == keysInterrupted) {
  }
}

bool Terminal::readCursorAnswer(int& row, int& column) {
  std::string answer;
  struct timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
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
    const long elapsed = millisecondsSince(start);
    if (elapsed >= escapeAnswerMs) break;
    const long got = readKeys(answer, static_cast<int>(escapeAnswerMs - elapsed));
    if (got == 0 || got == keyboardGone) break;
  }
  keepTypeAhead(answer);
  return false;
}

// ---------------------------------------------------------------- screen

ScreenSize Terminal::screenSize() {
  if (!sizeKnown || resized) {
    struct winsize size {};
    if (screen >= 0 && ioctl(screen, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      cachedSize = ScreenSize{size.ws_row, size.ws_col};
    }
    sizeKnown = true;
  }
  return cachedSize;
}

// ---------------------------------------------------------------- printer

int Terminal::writePrinter(std::string_view bytes) {
  if (printer < 0) {
    const char* path = std::getenv("PASSABANDA_STAMPANTE");
    if (path == nullptr || *path == '\0') path = "/dev/lp0";
    printer = ::open(path, O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (printer < 0) return errno;
  }
  return writeAll(printer, bytes, WriteLimits{printerIdleMs, true});
}

}  // namespace platform
