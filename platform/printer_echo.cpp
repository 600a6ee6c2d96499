// printer_echo.cpp -- the printer copy of the console output.
//
// The printer gets the same text as the stream: UTF-8, line ends CR LF. A
// failed write ends the program with the device error that fits its cause;
// the echo is switched off first, so that the report itself is not sent to
// the printer that failed. A printer that takes nothing for a while is not
// ready (Device timeout), and Ctrl+C breaks the wait for it.
#include "platform/printer_echo.h"

#include <cerrno>
#include <string>

#include "platform/keyboard_events.h"
#include "platform/terminal.h"
#include "runtime/fatal_error.h"
#include "text/cp437.h"

namespace platform {

using runtime::RuntimeError;

namespace {

RuntimeError deviceErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return RuntimeError::DeviceUnavailable;
    case EBUSY:
    case EAGAIN:
    case ETIMEDOUT:
      return RuntimeError::DeviceTimeout;
    case ENOSPC:
      return RuntimeError::OutOfPaper;
    case EIO:
      return RuntimeError::DeviceFault;
    default:
      return RuntimeError::DeviceIoError;
  }
}

}  // namespace

void sendToPrinter(std::string_view cp437) {
  const std::string bytes = cp437 == "\r\n" ? std::string(cp437) : text::toUtf8(cp437);
  const int error = terminal().writePrinter(bytes);
  if (error == 0) return;
  stopPrinterEcho();
  if (error == EINTR) stopOnBreak();  // Ctrl+C while the printer held the program
  runtime::raiseRuntimeError(deviceErrorOf(error));
}

}  // namespace platform
