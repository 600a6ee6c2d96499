// print_layout.cpp -- print items, separators and print zones.
#include "text/print_layout.h"

#include <string>

#include "text/cp437.h"
#include "text/dialogue_text.h"
#include "text/number_text.h"

namespace text {

// ---------------------------------------------------------------- items

bool ConsoleOutput::makeRoom(std::size_t length) {
  if (length <= lineWidth - outputColumn) return true;
  // At column 0 an item longer than the line ends nothing, so no empty line comes before it.
  if (outputColumn != 0) endLine();
  return false;
}

void ConsoleOutput::printItem(std::string_view item, PrintSep sep) {
  // The result is not needed: the item is written whole either way, on this line or the next.
  makeRoom(item.size());
  writeText(item);
  separate(sep);
}

void ConsoleOutput::printString(std::string_view text, PrintSep sep) {
  printItem(text, sep);
}

void ConsoleOutput::printSingle(float value, PrintSep sep) {
  std::string item = formatSingle(value);
  // The blank joins the item before the room check, so a number and its blank stay on one line.
  item.push_back(' ');
  printItem(item, sep);
}

// ---------------------------------------------------------------- separators

void ConsoleOutput::separate(PrintSep sep) {
  switch (sep) {
    case PrintSep::Semicolon:
      return;
    case PrintSep::Newline:
      endLine();
      return;
    case PrintSep::Comma: {
      // From 1 to 14: a column already on a zone start moves a whole zone on, 14 to 28.
      const std::size_t toNextZone = zoneWidth - outputColumn % zoneWidth;
      // The first test keeps the unsigned subtraction from wrapping. Column 55 needs 1 + 14 of 25
      // left and moves to 56; column 56 needs 28 of 24 and ends the line.
      if (outputColumn > lineWidth || lineWidth - outputColumn < toNextZone + zoneWidth) {
        endLine();
      } else {
        writeText(std::string(toNextZone, ' '));
      }
      return;
    }
  }
}

// ---------------------------------------------------------------- raw text

void ConsoleOutput::writeText(std::string_view text) {
  sink->write(text);
  // Bytes count as columns, so text must already be in code page 437.
  outputColumn += text.size();
}

void ConsoleOutput::endLine() {
  sink->lineEnd();
  outputColumn = 0;
}

void ConsoleOutput::clearScreen() {
  sink->clear();
  outputColumn = 0;
}

// ---------------------------------------------------------------- cell line

void printCellLine(ConsoleOutput& out, float omega, float q) {
  out.printString(cp437Of<dialogue::cellLabel>(), PrintSep::Semicolon);
  // The label and " .9932296 " reach column 13, so the comma adds one blank.
  out.printSingle(omega, PrintSep::Comma);
  out.printString(cp437Of<dialogue::qLabel>(), PrintSep::Semicolon);
  out.printSingle(q, PrintSep::Newline);
}

}  // namespace text
