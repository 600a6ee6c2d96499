// printer_echo.cpp -- the printer copy of the console output.
#include "console/printer_echo.h"

#include "console/keyboard_events.h"

namespace console {

void echoToPrinter(std::string_view) {
  if (!printerEcho()) return;
}

}  // namespace console
