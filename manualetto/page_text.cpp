// page_text.cpp -- pages in passabanda's print layout, as UTF-8.
#include "manualetto/page_text.h"

#include "console/host_text.h"
#include "console/number_text.h"

namespace manualetto {

// ---------------------------------------------------------------- code page

namespace {

// Decodes one UTF-8 character at `at`, advancing it; a malformed byte is
// taken as one character of its own.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
  // The caller must ensure that `at` is inside the text, since the lead byte is read without a
  // test.
  const auto lead = static_cast<unsigned char>(text[at++]);
  int extra = 0;
  char32_t cp = lead;
  // The ranges are tested from the highest down, and the mask keeps the payload bits of the lead
  // byte. Ω is CE A9: the lead leaves 0x0E with one byte to follow, and 0x0E shifted by 6 with
  // 0x29 added gives 0x3A9.
  if (lead >= 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  }
  // The size test stops a sequence cut off by the end of the text, and the bits gathered so far
  // are returned.
  for (; extra > 0 && at < text.size(); --extra) {
    cp = (cp << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return cp;
}

}  // namespace

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const int code = console::codeFromUnicode(nextCodePoint(utf8, at));
    // Each character yields exactly one byte, with '?' for one the code page lacks, so the length
    // of the result is the column count.
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

// ---------------------------------------------------------------- sink

void PageSink::write(std::string_view cp437) { collected += console::toUtf8(cp437); }

void PageSink::lineEnd() { collected += '\n'; }

// Clearing does nothing, so text already collected stays in the page.
void PageSink::clear() {}

// ---------------------------------------------------------------- page

void Page::line(std::string_view utf8) { text(utf8, console::PrintSep::Newline); }

void Page::text(std::string_view utf8, console::PrintSep sep) {
  output.printString(cp437FromUtf8(utf8), sep);
}

// The value is narrowed to float first, so the page shows it with single-precision digits however
// precise the argument was.
void Page::number(long double value, console::PrintSep sep) {
  output.printSingle(static_cast<float>(value), sep);
}

void Page::cellLine(long double omega, long double q) {
  text("Ωn=", console::PrintSep::Semicolon);
  number(omega, console::PrintSep::Comma);
  text("Qn=", console::PrintSep::Semicolon);
  number(q, console::PrintSep::Newline);
}

// ---------------------------------------------------------------- typed numbers

std::string typedNumber(long double value) {
  std::string typed = console::formatSingle(static_cast<float>(value));
  // Only one leading space is dropped, the place printed for the sign of a non-negative number. A
  // minus sign stays.
  if (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
  return typed;
}

}  // namespace manualetto
