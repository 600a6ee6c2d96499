// printer_echo.h -- the copy of the console output sent to the printer.
#pragma once
#include <string_view>

#include "platform/keyboard_events.h"

namespace platform {

void sendToPrinter(std::string_view cp437);

// With printer echo on, the text (code page 437, or a line end) goes to the
// printer as well; a failed write is a fatal device error.
inline void echoToPrinter(std::string_view cp437) {
  if (printerEcho()) [[unlikely]] sendToPrinter(cp437);
}

}  // namespace platform
