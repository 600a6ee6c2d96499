// terminal.cpp -- the POSIX layer: streams, terminal modes and signals.
#include "console/terminal.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "console/console_device.h"
#include "console/keyboard_events.h"

namespace console {

namespace {

bool stdinRedirected = true;
bool stdoutRedirected = true;

// The handler only records the request.
extern "C" void onInterrupt(int) { recordBreak(); }

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns EINTR
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace

// ---------------------------------------------------------------- start, end

void startConsole() {
  stdinRedirected = !isatty(STDIN_FILENO);
  stdoutRedirected = !isatty(STDOUT_FILENO);
  DeviceSetup setup;
  setup.streamFd = STDOUT_FILENO;
  setup.streamIsScreen = !stdoutRedirected;
  consoleDevice().attach(setup);
  installInterruptHandler();
}

void restoreConsole() { consoleDevice().flush(); }

bool inputRedirected() { return stdinRedirected; }
bool outputRedirected() { return stdoutRedirected; }

// ---------------------------------------------------------------- bytes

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

bool waitForPauseEnd() {
  char key;
  return ::read(STDIN_FILENO, &key, 1) >= 0;
}

}  // namespace console
