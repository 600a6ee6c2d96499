// key_line.h -- the function-key line on the bottom row of the screen,
// shown and hidden with Ctrl+T. Its labels are all empty in this program.
// While it is shown, the text area is the rows above it: the terminal's
// scroll region keeps the line out of the scrolling. Whether it is shown is
// the terminal's state; here are only the bytes.
#pragma once
#include <string>

namespace editor {

// textAreaRows: the rows of the text area on a screen of `screenRows` rows,
// with or without the function-key line. Example: textAreaRows(25, true) == 24.
int textAreaRows(int screenRows, bool keyLineShown);

// The bytes that set the scroll region and draw the line (cursor kept).
std::string keyLineDrawing(int screenRows, int columns);
// The bytes that give the whole screen back to the text and blank the
// bottom row (cursor kept).
std::string keyLineRemoval(int screenRows);

}  // namespace editor
