// print_layout.h -- print items, separators and print zones on a line of
// 80 columns.
//
// A line is built from print items: a text or a number, each followed by a
// separator. The position on the line is counted here, in outputColumn, in
// characters of code page 437, never asked of the terminal.
//
//   Newline    the line ends
//   Semicolon  nothing; the next item follows directly
//   Comma      blanks up to the next zone (columns 14, 28, 42, 56), or the
//              line ends when no whole zone is left on it
//
// The items write to a TextSink, which decides where the characters go: the
// program's console, or a page of text.
//
// Example: printString("Ωn=", Semicolon), printSingle(.9932296f, Comma),
// printString("Qn=", Semicolon), printSingle(3.559044f, Newline) gives the
// line "Ωn= .9932296  Qn= 3.559044 ".
#pragma once
#include <cstddef>
#include <string_view>

namespace text {

constexpr std::size_t lineWidth = 80;
constexpr std::size_t zoneWidth = 14;

enum class PrintSep { Newline, Semicolon, Comma };

// Where the characters of a ConsoleOutput go.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view cp437) = 0;
  virtual void lineEnd() = 0;
  virtual void clear() = 0;
};

class ConsoleOutput {
 public:
  explicit ConsoleOutput(TextSink& target) : sink(&target) {}

  // Characters written on the current line since the last line end.
  std::size_t outputColumn = 0;

  void printString(std::string_view text, PrintSep sep);
  void printSingle(float value, PrintSep sep);
  void writeText(std::string_view text);
  void endLine();
  bool makeRoom(std::size_t length);
  void clearScreen();

 private:
  void printItem(std::string_view item, PrintSep sep);
  void separate(PrintSep sep);
  TextSink* sink;
};

// printCellLine: the line of one cell as both programs print it, "Ωn="
// and the number, blanks to the next zone, "Qn=" and the number.
// Example: printCellLine(out, .9932296f, 3.559044f) prints
// "Ωn= .9932296  Qn= 3.559044 " (code page 437: "Ωn=" is 3 columns).
void printCellLine(ConsoleOutput& out, float omega, float q);

}  // namespace text
