// The entry editor's key table: each key's effect, the 255-character limit,
// the return to overwrite mode, and refused keys against ignored ones.
#include "editor/entry_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace editor {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of EntryLine; elsewhere a failed comparison would fall back to the library's default output. The
// text goes out as it is, so an entry holding code 1 or 26 prints that raw control character
// between the quotes.
inline void PrintTo(const EntryLine& line, std::ostream* os) {
  *os << "{\"" << line.text << "\", cursor " << line.cursor << (line.insertMode ? ", insert}" : ", overwrite}");
}

// Found by the same lookup as the printer above. The outcome appears as its number, to be read
// against the order of the EditOutcome enumerators.
inline void PrintTo(const EditReport& report, std::ostream* os) {
  *os << "{outcome " << static_cast<int>(report.outcome) << ", first " << report.firstChanged << ", old "
      << report.oldLength << "}";
}

}  // namespace editor

namespace {

using namespace editor;

// Builds an entry for the tables: the cursor is an index into the text, from 0 up to its length,
// where the length means just after the last character. Overwrite mode is the default, so a case
// in insert mode has to say so in both its before and its after state.
EntryLine at(std::string text, std::size_t cursor, bool insert = false) { return {std::move(text), cursor, insert}; }

const Key enter = codeKey(13);
const Key backspace = codeKey(8);
const Key tab = codeKey(9);
const Key lineFeed = codeKey(10);
const Key esc = codeKey(27);
const Key ctrlC = codeKey(3);
const Key ctrlT = codeKey(20);
// Keys without a character code are told apart by kind and modifiers, so End and Ctrl+End are
// different keys to the tables.
const Key del = namedKey(KeyKind::Delete);
const Key ins = namedKey(KeyKind::Insert);
const Key left = namedKey(KeyKind::Left);
const Key right = namedKey(KeyKind::Right);
const Key home = namedKey(KeyKind::Home);
const Key end = namedKey(KeyKind::End);
const Key ctrlLeft = namedKey(KeyKind::Left, ctrlModifier);
const Key ctrlRight = namedKey(KeyKind::Right, ctrlModifier);
const Key ctrlEnd = namedKey(KeyKind::End, ctrlModifier);

// One key press: the entry before it, the key, and the complete entry and outcome expected after
// it.
struct KeyCase {
  const char* what;
  EntryLine before;
  Key key;
  EntryLine after;
  EditOutcome outcome;
};

// Runs each case on its own, so no state passes from one to the next. The checks are EXPECT, not
// ASSERT: a failing case is reported and the remaining ones still run.
void expectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    // The checks below sit on the same source lines for the whole table; only this trace tells
    // which case failed.
    SCOPED_TRACE(c.what);
    // applyKey edits the entry in place, so it works on a copy of the constant case.
    EntryLine line = c.before;
    EXPECT_EQ(applyKey(line, c.key).outcome, c.outcome);
    // Compares text, cursor and insert mode together, so a key that leaves the right text but the
    // wrong mode fails too.
    EXPECT_EQ(line, c.after);
  }
}

using O = EditOutcome;

// Tab fills with blanks up to the next multiple of 8: at 5 it enters 8 - 5 % 8 = 3, at 8 a full 8.
// In overwrite mode the blanks replace what is there, so from 2 in "abcdefghij" six blanks cover c
// to h and "ij" stays; in insert mode they push the rest along. Two keys act unexpectedly at the
// edges: Backspace at 0 deletes the character under the cursor, and Right at the end appends a
// space.
TEST(EntryEditor, KeyTable) {
  expectCases({
      {"overwrite replaces", at("abc", 1), codeKey('x'), at("axc", 2), O::Changed},
      {"overwrite at the end appends", at("ab", 2), codeKey('x'), at("abx", 3), O::Changed},
      {"insert moves the rest", at("abc", 1, true), codeKey('x'), at("axbc", 2, true), O::Changed},
      {"Ctrl+A is the character 1", at("", 0), codeKey(1), at("\x01", 1), O::Changed},
      {"Ctrl+Z is the character 26", at("a", 1), codeKey(26), at("a\x1a", 2), O::Changed},
      {"code 127 is a character", at("", 0), codeKey(127), at("\x7f", 1), O::Changed},
      {"code 254 from a byte 0", at("", 0), codeKey(254), at("\xfe", 1), O::Changed},
      {"Backspace deletes before", at("abc", 2), backspace, at("ac", 1), O::Changed},
      {"Backspace at the start deletes under", at("abc", 0), backspace, at("bc", 0), O::Changed},
      {"Backspace on empty", at("", 0), backspace, at("", 0), O::Nothing},
      {"Backspace keeps insert", at("abc", 2, true), backspace, at("ac", 1, true), O::Changed},
      {"Del under the cursor", at("abc", 1), del, at("ac", 1), O::Changed},
      {"Del at the end", at("abc", 3), del, at("abc", 3), O::Nothing},
      {"Del on empty", at("", 0), del, at("", 0), O::Nothing},
      {"Left", at("abc", 2), left, at("abc", 1), O::Changed},
      {"Left at the start", at("abc", 0), left, at("abc", 0), O::Nothing},
      {"Left on empty", at("", 0), left, at("", 0), O::Nothing},
      {"Right", at("abc", 1), right, at("abc", 2), O::Changed},
      {"Right at the end adds a space", at("ab", 2), right, at("ab ", 3), O::Changed},
      {"Shift+Left is Left", at("abc", 2), namedKey(KeyKind::Left, shiftModifier), at("abc", 1), O::Changed},
      {"Home", at("abc", 2), home, at("abc", 0), O::Changed},
      {"End", at("abc", 1), end, at("abc", 3), O::Changed},
      {"Ctrl+End deletes to the end", at("abcdef", 2), ctrlEnd, at("ab", 2), O::Changed},
      {"Ctrl+End at the end", at("ab", 2), ctrlEnd, at("ab", 2), O::Nothing},
      {"Esc erases", at("abc", 2), esc, at("", 0), O::Changed},
      {"Ins to insert", at("ab", 1), ins, at("ab", 1, true), O::Changed},
      {"Ins to overwrite", at("ab", 1, true), ins, at("ab", 1), O::Changed},
      {"Tab at 0 enters 8", at("", 0), tab, at("        ", 8), O::Changed},
      {"Tab at 5 enters 3", at("abcde", 5), tab, at("abcde   ", 8), O::Changed},
      {"Tab overwrites", at("abcdefghij", 2), tab, at("ab      ij", 8), O::Changed},
      {"Tab overwrites past the end", at("abcd", 2), tab, at("ab      ", 8), O::Changed},
      {"Tab inserts", at("abc", 1, true), tab, at("a       bc", 8, true), O::Changed},
      {"Tab at 8 enters 8", at("abcdefgh", 8), tab, at("abcdefgh        ", 16), O::Changed},
      {"Enter in the middle", at("abc", 1), enter, at("abc", 1), O::Enter},
      {"Ctrl+C goes to the end", at("abc", 1, true), ctrlC, at("abc", 3), O::Break},
      {"Ctrl+T", at("abc", 1, true), ctrlT, at("abc", 1, true), O::ToggleKeyLine},
      {"line feed", at("abc", 1), lineFeed, at("abc", 1), O::Nothing},
      // The same keys by their Ctrl letters.
      {"Ctrl+K Home", at("abc", 2), codeKey(11), at("abc", 0), O::Changed},
      {"Ctrl+N End", at("abc", 1), codeKey(14), at("abc", 3), O::Changed},
      {"Ctrl+] Left", at("abc", 2), codeKey(29), at("abc", 1), O::Changed},
      {"Ctrl+\\ Right", at("ab", 2), codeKey(28), at("ab ", 3), O::Changed},
      {"Ctrl+E Ctrl+End", at("abcdef", 2), codeKey(5), at("ab", 2), O::Changed},
      {"Ctrl+U Esc", at("abc", 2), codeKey(21), at("", 0), O::Changed},
      {"Ctrl+R Ins", at("ab", 1), codeKey(18), at("ab", 1, true), O::Changed},
      {"Ctrl+B word left", at("ab cd", 5), codeKey(2), at("ab cd", 3), O::Changed},
      {"Ctrl+F word right", at("ab cd", 0), codeKey(6), at("ab cd", 3), O::Changed},
  });
}

// In "ab  cd" the words start at 0 and 4 and the end is 6. Ctrl+Left goes to the start of the
// current word, or of the previous one when already at a start; with no word to the left it stops
// at 0. Ctrl+Right goes to the next word start, or to the end if there is none. Letters and digits
// form words: in "1.5E3" the period separates, so Ctrl+Left from 5 stops at 2, before "5E3".
TEST(EntryEditor, WordMovesOnAbSpaceSpaceCd) {
  expectCases({
      {"Ctrl+Left from the end to c", at("ab  cd", 6), ctrlLeft, at("ab  cd", 4), O::Changed},
      {"Ctrl+Left from c to a", at("ab  cd", 4), ctrlLeft, at("ab  cd", 0), O::Changed},
      {"Ctrl+Left at the start", at("ab  cd", 0), ctrlLeft, at("ab  cd", 0), O::Nothing},
      {"Ctrl+Left inside a word", at("ab  cd", 5), ctrlLeft, at("ab  cd", 4), O::Changed},
      {"Ctrl+Left over separators only", at("  ab", 2), ctrlLeft, at("  ab", 0), O::Changed},
      {"Ctrl+Left: punctuation separates", at("1.5E3", 5), ctrlLeft, at("1.5E3", 2), O::Changed},
      {"Ctrl+Right from the start to c", at("ab  cd", 0), ctrlRight, at("ab  cd", 4), O::Changed},
      {"Ctrl+Right from c to the end", at("ab  cd", 4), ctrlRight, at("ab  cd", 6), O::Changed},
      {"Ctrl+Right inside a word", at("ab  cd", 1), ctrlRight, at("ab  cd", 4), O::Changed},
      {"Ctrl+Right at the end", at("ab  cd", 6), ctrlRight, at("ab  cd", 6), O::Nothing},
  });
}

// What counts is the resulting length, not whether the entry is full: overwriting inside 255
// characters is accepted. Tab is accepted whole or not at all. At 240 its 8 blanks end at 248 and
// the length stays 255; at 250 it would need 6 and end at 256, so it beeps and enters none of
// them.
TEST(EntryEditor, LimitOf255Characters) {
  // The cursor positions and run lengths in the cases are written out for a limit of 255, as in 10
  // + 1 + 244, and must be changed along with maxEntryLength.
  const std::string full(maxEntryLength, 'a');
  const std::string almost(maxEntryLength - 1, 'a');
  expectCases({
      {"character at the end", at(full, 255), codeKey('x'), at(full, 255), O::Beep},
      {"character inserted", at(full, 10, true), codeKey('x'), at(full, 10, true), O::Beep},
      {"character overwriting", at(full, 10), codeKey('x'), at(std::string(10, 'a') + "x" + std::string(244, 'a'), 11),
       O::Changed},
      {"the 255th character", at(almost, 254), codeKey('x'), at(almost + "x", 255), O::Changed},
      {"Right at the end", at(full, 255), right, at(full, 255), O::Beep},
      {"Right inside", at(full, 3), right, at(full, 4), O::Changed},
      {"Tab at the end", at(full, 255), tab, at(full, 255), O::Beep},
      {"Tab that would grow by 1", at(full, 250), tab, at(full, 250), O::Beep},
      {"Tab inside, overwriting", at(full, 240), tab, at(std::string(240, 'a') + std::string(8, ' ') + std::string(7, 'a'), 248),
       O::Changed},
      {"Tab to exactly 248", at(std::string(247, 'a'), 247), tab, at(std::string(247, 'a') + " ", 248), O::Changed},
      {"Tab to 256", at(std::string(250, 'a'), 250), tab, at(std::string(250, 'a'), 250), O::Beep},
      {"Enter takes 255", at(full, 100), enter, at(full, 100), O::Enter},
  });
}

// Insert mode goes back to overwrite before exactly the keys named for it.
TEST(EntryEditor, InsertModeEndsOnlyBeforeTheNamedKeys) {
  // The line feed is the odd one: it leaves text and cursor alone and its outcome is Nothing, yet
  // it ends insert mode. An outcome of Nothing therefore doesn't mean that the mode was kept.
  const struct {
    const char* what;
    Key key;
    bool staysInsert;
  } cases[] = {
      {"Enter", enter, false},          {"Esc", esc, false},
      {"Left", left, false},            {"Right", right, false},
      {"Home", home, false},            {"End", end, false},
      {"Ctrl+Left", ctrlLeft, false},   {"Ctrl+Right", ctrlRight, false},
      {"Ctrl+End", ctrlEnd, false},     {"Ctrl+C", ctrlC, false},
      {"line feed", lineFeed, false},   {"Backspace", backspace, true},
      {"Del", del, true},               {"Tab", tab, true},
      {"Ctrl+T", ctrlT, true},          {"typed character", codeKey('x'), true},
      {"Up (refused)", namedKey(KeyKind::Up), true},
      {"F1 (ignored)", functionKey(1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cursor stands in the middle so that the moving and deleting keys have something to act
    // on at either side.
    EntryLine line = at("abcd", 2, true);
    applyKey(line, c.key);
    EXPECT_EQ(line.insertMode, c.staysInsert);
  }
}

// Left ends insert mode and moves from 2 to 1, so x replaces the b. Had insert mode survived the
// move, the result would be "axbc".
TEST(EntryEditor, AfterLeftInInsertModeTheNextCharacterReplaces) {
  EntryLine line = at("abc", 2, true);
  applyKey(line, left);
  applyKey(line, codeKey('x'));
  EXPECT_EQ(line, at("axc", 2));
}

// Refused keys beep; ignored keys are silent. Neither changes the entry,
// nor the insert mode.
TEST(EntryEditor, RefusedKeysBeepIgnoredKeysDoNot) {
  // The modifier can decide between the two: F1 alone is ignored but Shift+F1 is refused. So can
  // the character held with Alt: '=' is refused, ',' is ignored.
  const struct {
    const char* what;
    Key key;
    EditOutcome outcome;
  } cases[] = {
      {"Up", namedKey(KeyKind::Up), O::Beep},
      {"Down", namedKey(KeyKind::Down), O::Beep},
      {"PgUp", namedKey(KeyKind::PageUp), O::Beep},
      {"PgDn", namedKey(KeyKind::PageDown), O::Beep},
      {"Ctrl+Home", namedKey(KeyKind::Home, ctrlModifier), O::Beep},
      {"Ctrl+PgUp", namedKey(KeyKind::PageUp, ctrlModifier), O::Beep},
      {"Ctrl+PgDn", namedKey(KeyKind::PageDown, ctrlModifier), O::Beep},
      {"Shift+Tab", namedKey(KeyKind::BackTab), O::Beep},
      {"Ctrl+2", codeKey(0), O::Beep},
      {"Ctrl+G", codeKey(7), O::Beep},
      {"Ctrl+L", codeKey(12), O::Beep},
      {"Ctrl+^", codeKey(30), O::Beep},
      {"Ctrl+_", codeKey(31), O::Beep},
      {"Alt+a", altKey('a'), O::Beep},
      {"Alt+Z", altKey('Z'), O::Beep},
      {"Alt+1", altKey('1'), O::Beep},
      {"Alt+=", altKey('='), O::Beep},
      {"Shift+F1", functionKey(1, shiftModifier), O::Beep},
      {"Ctrl+F5", functionKey(5, ctrlModifier), O::Beep},
      {"Alt+F12", functionKey(12, altModifier), O::Beep},
      {"a character the page lacks", Key{KeyKind::Untypable, 0, 0}, O::Beep},
      {"F1", functionKey(1), O::Nothing},
      {"F12", functionKey(12), O::Nothing},
      {"unknown sequence", Key{KeyKind::Unknown, 0, 0}, O::Nothing},
      {"Alt+,", altKey(','), O::Nothing},
      {"Alt+Left", namedKey(KeyKind::Left, altModifier), O::Nothing},
      {"Ctrl+Del", namedKey(KeyKind::Delete, ctrlModifier), O::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts in insert mode, since an entry already in overwrite mode couldn't show a key that
    // wrongly resets it.
    EntryLine line = at("abc", 1, true);
    EXPECT_EQ(applyKey(line, c.key).outcome, c.outcome);
    EXPECT_EQ(line, at("abc", 1, true));
  }
}

// Home and Ins come first so that Esc meets the cursor away from the end and insert mode on. The
// report gives 0 as first changed position and 5 as the old length, and the comparison with a
// default entry also requires overwrite mode again.
TEST(EntryEditor, EscAfterTypingLeavesAnEmptyEntry) {
  EntryLine line;
  for (char c : std::string("1.5E3")) applyKey(line, codeKey(static_cast<unsigned char>(c)));
  applyKey(line, home);
  applyKey(line, ins);
  EXPECT_EQ(applyKey(line, esc), (EditReport{O::Changed, 0, 5}));
  EXPECT_EQ(line, EntryLine{});
}

// The report names the first changed position and the old length; a move
// of the cursor alone changes no position.
TEST(EntryEditor, ReportNamesTheChangedPart) {
  // A first position equal to the old length says that no old character changed. Appending to
  // "abc" and moving to Home both report 3 and 3; only the new length tells them apart. Positions
  // count as changed by content: in "a      b" Tab at 1 writes blanks over 1 to 7, but 1 to 6 were
  // blank already, so the report says 7.
  const struct {
    const char* what;
    EntryLine before;
    Key key;
    EditReport report;
  } cases[] = {
      {"overwrite", at("abc", 1), codeKey('x'), {O::Changed, 1, 3}},
      {"append", at("abc", 3), codeKey('x'), {O::Changed, 3, 3}},
      {"insert", at("abc", 0, true), codeKey('x'), {O::Changed, 0, 3}},
      {"Backspace", at("abc", 2), backspace, {O::Changed, 1, 3}},
      {"Ctrl+End", at("abcdef", 2), ctrlEnd, {O::Changed, 2, 6}},
      {"cursor move", at("abc", 3), home, {O::Changed, 3, 3}},
      {"Tab overwriting blanks with blanks", at("a      b", 1), tab, {O::Changed, 7, 8}},
      {"refused", at("abc", 1), namedKey(KeyKind::Up), {O::Beep, 3, 3}},
      {"Enter", at("abc", 1), enter, {O::Enter, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EntryLine line = c.before;
    EXPECT_EQ(applyKey(line, c.key), c.report);
  }
}

}  // namespace
