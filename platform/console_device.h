// console_device.h -- the host side of the console: where the characters
// of the dialogue go, buffered, in the host's encoding.
//
// Two destinations:
//   the stream  standard output; code page 437 text written as UTF-8, every
//               line end as CR LF, whether it is a terminal or a file
//   the screen  the terminal the user looks at: standard output when it is
//               a terminal, else the controlling terminal when the keyboard
//               is one (so typing is still seen), else nowhere
// Everything is kept in memory and sent by send(), which runs before every
// wait for input, or by flush() at the end; a large buffer is sent early so
// that memory stays bounded. Nothing is written one character at a time.
//
// A stream that fails is written no more: the first failure is kept, what
// is written afterwards is dropped, and send() ends the program at once
// (runtime::endOnLostOutput) for the edge to end it by that failure.
#pragma once
#include <string>
#include <string_view>

#include "text/print_layout.h"

namespace platform {

struct DeviceSetup {
  int streamFd = -1;        // standard output; -1 keeps the text in memory
  bool streamIsScreen = false;
  int screenFd = -1;        // the terminal for the echo when it is not the stream
};

class ConsoleDevice : public text::TextSink {
 public:
  void attach(const DeviceSetup& newSetup);

  // The dialogue's text (code page 437), with line ends and clearing.
  void write(std::string_view cp437) override;
  void lineEnd() override;
  void clear() override;

  // Terminal bytes (UTF-8 and escape sequences) for the screen only.
  void writeScreen(std::string_view bytes);
  bool hasScreen() const;

  // Sends what is buffered; never ends the program (the endings use it).
  // Example: after write("Qn="), flush() writes "Qn=" to the stream.
  void flush();
  // flush(), and the first time the stream has failed, the end of the
  // program: runtime::endOnLostOutput. Example: with standard output on
  // /dev/full, write("Qn=") and send() end the program; streamError() is
  // then ENOSPC.
  void send();
  // The errno of the stream's first failed write, 0 while none failed.
  // Example: EPIPE once the reader of a pipe has gone and a send followed.
  int streamError() const { return streamFailure; }

  // The text of the row being written (code page 437), so that it can be
  // shown again after the program was stopped and continued.
  std::string_view currentRow() const { return rowText; }

  // What was written while no stream was attached (tests read it).
  std::string takeCaptured();

 private:
  void sendEarlyIfLarge();

  DeviceSetup setup;
  std::string streamBuffer;
  std::string screenBuffer;
  std::string rowText;
  int streamFailure = 0;
  bool failureTaken = false;
};

ConsoleDevice& consoleDevice();

}  // namespace platform
