// page_text.h -- the booklet's pages, laid out with passabanda's own print
// items and zones and collected as UTF-8 text with "\n" line ends.
//
// The texts of the booklet are written in the sources as UTF-8 and turned
// into code page 437 before they reach the print items, so that the column
// count of a line ("Ωn=" is 3 columns) is the one passabanda itself makes.
#pragma once
#include <string>
#include <string_view>

#include "text/print_layout.h"

namespace manualetto {

// Collects what a ConsoleOutput writes: UTF-8, "\n" at each line end,
// nothing for a screen clearing.
class PageSink : public text::TextSink {
 public:
  void write(std::string_view cp437) override;
  void lineEnd() override;
  void clear() override;

  const std::string& text() const { return collected; }

 private:
  std::string collected;
};

// A page: the print operations of passabanda on a PageSink.
class Page {
 public:
  Page() : output(sink) {}
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // A whole line of text (UTF-8).
  void line(std::string_view utf8);
  // A text item (UTF-8) and a number item, with their separators.
  void text(std::string_view utf8, text::PrintSep sep);
  void number(long double value, text::PrintSep sep);
  // The cell line of passabanda: "Ωn=" number, next zone, "Qn=" number.
  void cellLine(long double omega, long double q);

  const std::string& text() const { return sink.text(); }

 private:
  PageSink sink;
  text::ConsoleOutput output;
};

// printedNumber: a value through a printf format of one double.
// Example: printedNumber("%.3f", 2.0 / 3.0) == "0.667".
std::string printedNumber(const char* format, double value);

// decibelText: a figure in dB as the pages give it, two decimals (what a
// designer reads), never "-0.00".
// Example: decibelText(-0.001) == "0.00 dB"; decibelText(8.857) == "8.86 dB".
std::string decibelText(double db);

}  // namespace manualetto
