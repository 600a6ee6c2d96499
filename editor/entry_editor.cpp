// entry_editor.cpp -- the effect of one key on the entry line.
#include "editor/entry_editor.h"

#include <algorithm>

namespace editor {

namespace {

// ---------------------------------------------------------------- commands

enum class Command : unsigned char {
  Type,
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  EraseToEnd,
  Erase,
  ToggleInsert,
  Tab,
  Break,
  ToggleKeyLine,
  LineFeed,
  Refuse,
  Ignore,
};

// The command of each Ctrl key, codes 0 to 31. The Ctrl letters that are
// entered as characters (1, 4, 15, 16, 17, 19, 22-26) are Type.
constexpr Command controlCommands[32] = {
    Command::Refuse,         // 0  Ctrl+2, Ctrl+Space
    Command::Type,           // 1  Ctrl+A
    Command::WordLeft,       // 2  Ctrl+B
    Command::Break,          // 3  Ctrl+C
    Command::Type,           // 4  Ctrl+D
    Command::EraseToEnd,     // 5  Ctrl+E
    Command::WordRight,      // 6  Ctrl+F
    Command::Refuse,         // 7  Ctrl+G
    Command::Backspace,      // 8  Ctrl+H
    Command::Tab,            // 9  Ctrl+I
    Command::LineFeed,       // 10 Ctrl+J
    Command::Home,           // 11 Ctrl+K
    Command::Refuse,         // 12 Ctrl+L
    Command::Enter,          // 13 Ctrl+M
    Command::End,            // 14 Ctrl+N
    Command::Type,           // 15 Ctrl+O
    Command::Type,           // 16 Ctrl+P
    Command::Type,           // 17 Ctrl+Q
    Command::ToggleInsert,   // 18 Ctrl+R
    Command::Type,           // 19 Ctrl+S
    Command::ToggleKeyLine,  // 20 Ctrl+T
    Command::Erase,          // 21 Ctrl+U
    Command::Type,           // 22 Ctrl+V
    Command::Type,           // 23 Ctrl+W
    Command::Type,           // 24 Ctrl+X
    Command::Type,           // 25 Ctrl+Y
    Command::Type,           // 26 Ctrl+Z
    Command::Erase,          // 27 Esc
    Command::Right,          // 28 Ctrl+Backslash
    Command::Left,           // 29 Ctrl+]
    Command::Refuse,         // 30 Ctrl+^
    Command::Refuse,         // 31 Ctrl+_
};

constexpr bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A letter, or a key of the top digit row: with Alt, refused.
constexpr bool isAltRefused(unsigned char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '=';
}

// The command of a cursor or editing key. Shift alone changes none of them;
// with Alt they do nothing; Ctrl gives the word moves, Ctrl+End, and the
// refused Ctrl+Home, Ctrl+PgUp, Ctrl+PgDn.
Command namedCommand(KeyKind kind, unsigned char modifiers) {
  if (modifiers & altModifier) return Command::Ignore;
  const bool ctrl = (modifiers & ctrlModifier) != 0;
  switch (kind) {
    case KeyKind::Left: return ctrl ? Command::WordLeft : Command::Left;
    case KeyKind::Right: return ctrl ? Command::WordRight : Command::Right;
    case KeyKind::Home: return ctrl ? Command::Refuse : Command::Home;
    case KeyKind::End: return ctrl ? Command::EraseToEnd : Command::End;
    case KeyKind::Insert: return ctrl ? Command::Ignore : Command::ToggleInsert;
    case KeyKind::Delete: return ctrl ? Command::Ignore : Command::Delete;
    case KeyKind::Up:
    case KeyKind::Down:
    case KeyKind::PageUp:
    case KeyKind::PageDown: return Command::Refuse;
    default: return Command::Ignore;
  }
}

// The command of any key. Example: codeKey(11) (Ctrl+K) is Home,
// functionKey(1) is Ignore, functionKey(1, shiftModifier) is Refuse.
Command commandOf(const Key& key) {
  switch (key.kind) {
    case KeyKind::Code: return key.code < 32 ? controlCommands[key.code] : Command::Type;
    case KeyKind::Function: return key.modifiers != 0 ? Command::Refuse : Command::Ignore;
    case KeyKind::Alt: return isAltRefused(key.code) ? Command::Refuse : Command::Ignore;
    case KeyKind::BackTab:
    case KeyKind::Untypable: return Command::Refuse;
    case KeyKind::Unknown: return Command::Ignore;
    default: return namedCommand(key.kind, key.modifiers);
  }
}

// The commands before whose action insert mode goes back to overwrite.
constexpr bool endsInsertMode(Command c) {
  switch (c) {
    case Command::Enter:
    case Command::Erase:
    case Command::Left:
    case Command::Right:
    case Command::Home:
    case Command::End:
    case Command::WordLeft:
    case Command::WordRight:
    case Command::EraseToEnd:
    case Command::Break:
    case Command::LineFeed: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- editing

// A word is a run of A-Z, a-z and 0-9; every other character separates.
constexpr bool isWordCharacter(unsigned char c) { return isAsciiLetter(c) || isAsciiDigit(c); }

bool wordAt(const EntryLine& line, std::size_t i) {
  return isWordCharacter(static_cast<unsigned char>(line.text[i]));
}

// Enters one character at the cursor by the mode; false (nothing changed)
// when it would make the entry longer than the limit.
bool typeCharacter(EntryLine& line, char c) {
  if (!line.insertMode && line.cursor < line.text.size()) {
    line.text[line.cursor] = c;
  } else if (line.text.size() >= maxEntryLength) {
    return false;
  } else {
    line.text.insert(line.cursor, 1, c);
  }
  ++line.cursor;
  return true;
}

// Backspace: the character before the cursor; at the start, the one under it.
void backspace(EntryLine& line) {
  if (line.text.empty()) return;
  if (line.cursor == 0) {
    line.text.erase(0, 1);
  } else {
    line.text.erase(--line.cursor, 1);
  }
}

void deleteUnderCursor(EntryLine& line) {
  if (line.cursor < line.text.size()) line.text.erase(line.cursor, 1);
}

void moveLeft(EntryLine& line) {
  if (line.cursor > 0) --line.cursor;
}

// Right: one place on; at the end it enters a space (false at the limit).
bool moveRight(EntryLine& line) {
  if (line.cursor < line.text.size()) {
    ++line.cursor;
    return true;
  }
  return typeCharacter(line, ' ');
}

// Ctrl+Left: back over separators, then to the first character of the word.
// Example: on "ab  cd" from 6 to 4, from 4 to 0.
void wordLeft(EntryLine& line) {
  std::size_t p = line.cursor;
  while (p > 0 && !wordAt(line, p - 1)) --p;
  while (p > 0 && wordAt(line, p - 1)) --p;
  line.cursor = p;
}

// Ctrl+Right: over the rest of the word and the separators after it.
// Example: on "ab  cd" from 0 to 4, from 4 to 6 (the end).
void wordRight(EntryLine& line) {
  std::size_t p = line.cursor;
  while (p < line.text.size() && wordAt(line, p)) ++p;
  while (p < line.text.size() && !wordAt(line, p)) ++p;
  line.cursor = p;
}

// Tab: 8 - cursor % 8 spaces by the mode; false (nothing entered) when the
// entry would grow past the limit. Example: at 5 it enters 3 spaces.
bool tab(EntryLine& line) {
  const std::size_t count = 8 - line.cursor % 8;
  const std::size_t size = line.text.size();
  const std::size_t reach = line.cursor + count;
  const std::size_t growth = line.insertMode ? count : (reach > size ? reach - size : 0);
  if (size + growth > maxEntryLength) return false;
  if (line.insertMode) {
    line.text.insert(line.cursor, count, ' ');
  } else {
    line.text.replace(line.cursor, std::min(count, size - line.cursor), count, ' ');
  }
  line.cursor = reach;
  return true;
}

EditOutcome beepUnless(bool done) { return done ? EditOutcome::Changed : EditOutcome::Beep; }

// The action of a command on the entry; Changed stands for "maybe changed"
// and is settled by comparing the entry with its state before.
EditOutcome perform(EntryLine& line, Command command, unsigned char code) {
  switch (command) {
    case Command::Type: return beepUnless(typeCharacter(line, static_cast<char>(code)));
    case Command::Enter: return EditOutcome::Enter;
    case Command::Backspace: backspace(line); break;
    case Command::Delete: deleteUnderCursor(line); break;
    case Command::Left: moveLeft(line); break;
    case Command::Right: return beepUnless(moveRight(line));
    case Command::Home: line.cursor = 0; break;
    case Command::End: line.cursor = line.text.size(); break;
    case Command::WordLeft: wordLeft(line); break;
    case Command::WordRight: wordRight(line); break;
    case Command::EraseToEnd: line.text.resize(line.cursor); break;
    case Command::Erase: line.text.clear(), line.cursor = 0; break;
    case Command::ToggleInsert: line.insertMode = !line.insertMode; break;
    case Command::Tab: return beepUnless(tab(line));
    case Command::Break: line.cursor = line.text.size(); return EditOutcome::Break;
    case Command::ToggleKeyLine: return EditOutcome::ToggleKeyLine;
    case Command::LineFeed: break;
    case Command::Refuse: return EditOutcome::Beep;
    case Command::Ignore: break;
  }
  return EditOutcome::Changed;
}

// The first position where two texts differ, or the new length when the
// new text is the old one or a prefix of it.
std::size_t firstDifference(const std::string& before, const std::string& after) {
  const auto limit = std::min(before.size(), after.size());
  std::size_t i = 0;
  while (i < limit && before[i] == after[i]) ++i;
  return i;
}

}  // namespace

// ---------------------------------------------------------------- applyKey

EditReport applyKey(EntryLine& line, const Key& key) {
  const EntryLine before = line;
  const Command command = commandOf(key);
  if (endsInsertMode(command)) line.insertMode = false;
  EditOutcome outcome = perform(line, command, key.code);
  if (outcome == EditOutcome::Changed && line == before) outcome = EditOutcome::Nothing;
  return {outcome, firstDifference(before.text, line.text), before.text.size()};
}

}  // namespace editor
