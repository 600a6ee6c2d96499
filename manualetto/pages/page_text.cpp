// page_text.cpp -- pages in passabanda's print layout, as UTF-8.
#include "manualetto/pages/page_text.h"

#include <cstdio>

#include "text/cp437.h"

namespace manualetto {

// ---------------------------------------------------------------- sink

void PageSink::write(std::string_view cp437) { collected += text::toUtf8(cp437); }

void PageSink::lineEnd() { collected += '\n'; }

// A page is plain text with no screen to clear, so what was written before remains.
void PageSink::clear() {}

// ---------------------------------------------------------------- page

void Page::line(std::string_view utf8) { text(utf8, text::PrintSep::Newline); }

void Page::text(std::string_view utf8, text::PrintSep sep) {
  // The conversion comes before printing because the print items count bytes as columns: Ω is two
  // bytes in UTF-8 but one in the code page.
  output.printString(text::cp437FromUtf8(utf8), sep);
}

void Page::number(long double value, text::PrintSep sep) {
  output.printSingle(static_cast<float>(value), sep);
}

void Page::cellLine(long double omega, long double q) {
  text::printCellLine(output, static_cast<float>(omega), static_cast<float>(q));
}

// ---------------------------------------------------------------- typed numbers

std::string printedNumber(const char* format, double value) {
  // The format must consume exactly one double. A result longer than 63 characters is cut, not
  // written past the buffer.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string decibelText(double db) {
  // Values strictly between -0.005 and 0 would round to "-0.00" and are set to 0 first. Larger
  // negative figures keep their sign: -0.012 gives "-0.01 dB".
  if (db < 0.0 && db > -0.005) db = 0.0;  // no "-0.00"
  return printedNumber("%.2f", db) + " dB";
}

}  // namespace manualetto
