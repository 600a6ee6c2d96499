// entry_editor.h -- the entry line being typed and the effect of one key on
// it: typed characters in overwrite or insert mode, the editing keys, the
// 255-character limit, and the keys that end the entry.
//
// The keys follow the table of the line editor: each key with a code (a Ctrl
// combination or a character) and each cursor, editing or function key has
// one effect; a key that cannot be used gives a beep, an unknown key does
// nothing. Insert mode goes back to overwrite before the action of Enter,
// Esc, Left, Right, Home, End, Ctrl+Left, Ctrl+Right, Ctrl+End, Ctrl+C and
// line feed, and is kept by every other key.
#pragma once
#include <cstddef>
#include <string>

#include "editor/key_decoder.h"

namespace editor {

// The hard limit on the characters of an entry.
inline constexpr std::size_t maxEntryLength = 255;

// The entry being edited: code page 437 text (never the code 0, never Tab,
// line feed or carriage return), the edit position 0..text.size(), and the
// mode, overwrite (false) at the start of every entry.
struct EntryLine {
  std::string text;
  std::size_t cursor = 0;
  bool insertMode = false;

  friend bool operator==(const EntryLine&, const EntryLine&) = default;
};

enum class EditOutcome : unsigned char {
  Nothing,        // the key changed nothing and gives no beep
  Changed,        // text, cursor or mode changed
  Beep,           // refused: beep (the mode may have gone back to overwrite
                  // before a refused Right at the limit)
  Enter,          // the entry is complete: take the whole text
  Break,          // Ctrl+C: the cursor is at the end; the program stops
  ToggleKeyLine,  // Ctrl+T: show or hide the function-key line
};

// What a key did. The text is unchanged before `firstChanged` (equal to the
// text's new length when no character changed); `oldLength` is the length
// before the key, so characters from the new length up to it were removed.
struct EditReport {
  EditOutcome outcome = EditOutcome::Nothing;
  std::size_t firstChanged = 0;
  std::size_t oldLength = 0;

  friend bool operator==(const EditReport&, const EditReport&) = default;
};

// Applies one key to the entry and reports what happened.
// Example: on {"ab", cursor 1, insert}, the character 'x' gives
// {"axb", cursor 2, insert} and {Changed, firstChanged 1, oldLength 2};
// Left then gives {"axb", cursor 1, overwrite} and {Changed, 3, 3}.
EditReport applyKey(EntryLine& line, const Key& key);

}  // namespace editor
