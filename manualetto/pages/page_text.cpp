// page_text.cpp -- pages in passabanda's print layout, as UTF-8.
#include "manualetto/pages/page_text.h"

#include "text/cp437.h"

namespace manualetto {

// ---------------------------------------------------------------- sink

void PageSink::write(std::string_view cp437) { collected += text::toUtf8(cp437); }

void PageSink::lineEnd() { collected += '\n'; }

void PageSink::clear() {}

// ---------------------------------------------------------------- page

void Page::line(std::string_view utf8) { text(utf8, text::PrintSep::Newline); }

void Page::text(std::string_view utf8, text::PrintSep sep) {
  output.printString(text::cp437FromUtf8(utf8), sep);
}

void Page::number(long double value, text::PrintSep sep) {
  output.printSingle(static_cast<float>(value), sep);
}

void Page::cellLine(long double omega, long double q) {
  text::printCellLine(output, static_cast<float>(omega), static_cast<float>(q));
}

// ---------------------------------------------------------------- typed numbers

}  // namespace manualetto
