// console_device.cpp -- buffered output to the stream and the screen.
//
// Escape sequences written here:
//   ESC [ H ESC [ 2 J   cursor home, clear the whole screen (clear()), then the
//                       function-key line again when it is shown
#include "console/console_device.h"

#include "console/host_text.h"
#include "console/key_line.h"
#include "console/printer_echo.h"
#include "console/terminal.h"

namespace console {

namespace {
constexpr std::size_t earlyFlushSize = 1 << 16;
constexpr std::string_view clearSequence = "\x1b[H\x1b[2J";
}  // namespace

// Built at the first call, so code that runs before main can use it too; all callers share one set
// of buffers.
ConsoleDevice& consoleDevice() {
  static ConsoleDevice device;
  return device;
}

void ConsoleDevice::attach(const DeviceSetup& newSetup) {
  // Sent before the switch, so buffered bytes go to the old descriptors. Where a descriptor was
  // negative, its bytes stay and pass to the new setup.
  flush();
  setup = newSetup;
}

bool ConsoleDevice::hasScreen() const {
  return setup.streamIsScreen || setup.screenFd >= 0;
}

// ---------------------------------------------------------------- dialogue

void ConsoleDevice::write(std::string_view cp437) {
  appendUtf8(streamBuffer, cp437);
  if (setup.streamIsScreen) rowText += cp437;
  echoToPrinter(cp437);
  sendEarlyIfLarge();
}

void ConsoleDevice::lineEnd() {
  streamBuffer += "\r\n";
  rowText.clear();
  echoToPrinter("\r\n");
  sendEarlyIfLarge();
}

void ConsoleDevice::clear() {
  rowText.clear();
  // A stream that is not the screen gets no escape bytes; only the row text is forgotten.
  if (!setup.streamIsScreen) return;
  streamBuffer += clearSequence;
  if (keyLineShown()) {
    const ScreenSize size = screenSize();
    streamBuffer += keyLineDrawing(size.rows, size.columns);
  }
}

// ---------------------------------------------------------------- screen

void ConsoleDevice::writeScreen(std::string_view bytes) {
  // When the stream is the screen, these bytes join the dialogue's buffer and keep their order
  // with it; with no screen at all they are dropped.
  if (setup.streamIsScreen) {
    streamBuffer += bytes;
  } else if (setup.screenFd >= 0) {
    screenBuffer += bytes;
  }
}

// ---------------------------------------------------------------- sending

void ConsoleDevice::sendEarlyIfLarge() {
  // Without a stream descriptor the buffer grows past 65,536 bytes and waits for takeCaptured.
  if (streamBuffer.size() >= earlyFlushSize && setup.streamFd >= 0) flush();
}

void ConsoleDevice::flush() {
  if (setup.streamFd >= 0 && !streamBuffer.empty()) {
    writeAll(setup.streamFd, streamBuffer);
    streamBuffer.clear();
  }
  if (setup.screenFd >= 0 && !screenBuffer.empty()) {
    writeAll(setup.screenFd, screenBuffer);
    screenBuffer.clear();
  }
}

std::string ConsoleDevice::takeCaptured() {
  std::string captured;
  // The swap hands the text over and leaves streamBuffer empty for the next capture.
  captured.swap(streamBuffer);
  screenBuffer.clear();
  return captured;
}

}  // namespace console
