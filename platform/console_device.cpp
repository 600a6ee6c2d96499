// console_device.cpp -- buffered output to the stream and the screen.
//
// Escape sequences written here:
//   ESC [ H ESC [ 2 J   cursor home, clear the whole screen (clear()), then the
//                       function-key line again when it is shown
#include "platform/console_device.h"

#include "editor/key_line.h"
#include "platform/printer_echo.h"
#include "platform/terminal.h"
#include "runtime/fatal_error.h"
#include "text/cp437.h"

namespace platform {

namespace {
// Collects the dialogue's text and the screen's bytes in two buffers and writes them out on
// flush(), the stream first. Printing converts to UTF-8 as it appends, copies the text to the
// printer echo, and sends early once the stream buffer reaches 65536 bytes.
constexpr std::size_t earlyFlushSize = 1 << 16;
constexpr std::string_view clearSequence = "\x1b[H\x1b[2J";
}  // namespace

ConsoleDevice& consoleDevice() {
  static ConsoleDevice device;
  return device;
}

void ConsoleDevice::attach(const DeviceSetup& newSetup) {
  // Buffered text goes to the old descriptors before they are replaced; with no stream attached it
  // stays, and the new stream gets it.
  flush();
  setup = newSetup;
}

bool ConsoleDevice::hasScreen() const {
  return setup.streamIsScreen || setup.screenFd >= 0;
}

// ---------------------------------------------------------------- dialogue

void ConsoleDevice::write(std::string_view cp437) {
  text::appendUtf8(streamBuffer, cp437);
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
  if (!setup.streamIsScreen) return;
  streamBuffer += clearSequence;
  // The erase takes the function-key line with it, so it is drawn again after the sequence.
  if (terminal().keyLineShown()) {
    const ScreenSize size = terminal().screenSize();
    streamBuffer += editor::keyLineDrawing(size.rows, size.columns);
  }
}

// ---------------------------------------------------------------- screen

void ConsoleDevice::writeScreen(std::string_view bytes) {
  if (setup.streamIsScreen) {
    streamBuffer += bytes;
  } else if (setup.screenFd >= 0) {
    screenBuffer += bytes;
  }
}

// ---------------------------------------------------------------- sending

void ConsoleDevice::sendEarlyIfLarge() {
  // Without a stream the text is kept whatever its size, for takeCaptured().
  if (streamBuffer.size() >= earlyFlushSize && setup.streamFd >= 0) send();
}

void ConsoleDevice::flush() {
  if (setup.streamFd >= 0 && !streamBuffer.empty()) {
    if (streamFailure == 0) streamFailure = terminal().writeAll(setup.streamFd, streamBuffer);
    streamBuffer.clear();
  }
  // A failed write here loses only the echo and does not end the program.
  if (setup.screenFd >= 0 && !screenBuffer.empty()) {
    (void)terminal().writeAll(setup.screenFd, screenBuffer);
    screenBuffer.clear();
  }
}

void ConsoleDevice::send() {
  flush();
  if (streamFailure == 0 || failureTaken) return;
  // Set before the call, so that a send() made during the ending returns above instead of starting
  // it again.
  failureTaken = true;
  runtime::endOnLostOutput();
}

std::string ConsoleDevice::takeCaptured() {
  std::string captured;
  captured.swap(streamBuffer);
  screenBuffer.clear();
  return captured;
}

}  // namespace platform
