// key_line.cpp -- the function-key line.
//
// Escape sequences written here:
//   ESC 7 / ESC 8        save / restore the cursor (DECSTBM moves it home)
//   ESC [ t ; b r        scroll region rows t to b (1-based); ESC [ r: all
//   ESC [ r ; 1 H        cursor to the bottom row
//   ESC [ 2 K            erase that row
//   ESC [ 7 m, ESC [ 0 m reverse video for the (empty) labels, and back
#include "editor/key_line.h"

#include <algorithm>

namespace editor {

namespace {
constexpr int keyCount = 10;
}  // namespace

int textAreaRows(int screenRows, bool keyLineShown) {
  return std::max(1, keyLineShown ? screenRows - 1 : screenRows);
}

std::string keyLineDrawing(int screenRows, int columns) {
  const std::string bottom = std::to_string(screenRows);
  std::string out = "\x1b" "7\x1b[1;" + std::to_string(std::max(1, screenRows - 1)) + "r";
  out += "\x1b[" + bottom + ";1H\x1b[2K";
  // "1", a reverse-video label field, a blank; ten keys over the width.
  const int slot = std::max(3, std::min(columns, 80) / keyCount);
  for (int key = 1; key <= keyCount && key * slot <= columns; ++key) {
    const std::string number = std::to_string(key % 10);
    out += number;
    out += "\x1b[7m" + std::string(static_cast<std::size_t>(slot - 2), ' ') + "\x1b[0m";
    if (key < keyCount) out += ' ';
  }
  out += "\x1b" "8";
  return out;
}

std::string keyLineRemoval(int screenRows) {
  return "\x1b" "7\x1b[r\x1b[" + std::to_string(screenRows) + ";1H\x1b[2K\x1b" "8";
}

}  // namespace editor
