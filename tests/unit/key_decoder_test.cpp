// Decoding of terminal key bytes: every common form of the editor's keys,
// sequences that must not leak into the entry, UTF-8, the lone Esc and the
// redirected input.
#include "editor/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace editor {

inline void PrintTo(const Key& key, std::ostream* os) {
  *os << "Key{kind " << static_cast<int>(key.kind) << ", code " << static_cast<int>(key.code) << ", mods "
      << static_cast<int>(key.modifiers) << "}";
}

}  // namespace editor

namespace {

using namespace editor;

std::string esc(std::string_view tail) {
  std::string bytes(1, '\x1b');
  bytes += tail;
  return bytes;
}

std::vector<Key> decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  return decodeBytes(decoder, bytes);
}

struct Form {
  std::string bytes;
  Key key;
};

constexpr unsigned char ctrl = ctrlModifier;
constexpr unsigned char shift = shiftModifier;
constexpr unsigned char alt = altModifier;

// Every form of every key the terminals here send, with its key.
const std::vector<Form>& keyForms() {
  static const std::vector<Form> forms = {
      // Home and End in all their forms.
      {esc("[H"), namedKey(KeyKind::Home)},
      {esc("OH"), namedKey(KeyKind::Home)},
      {esc("[1~"), namedKey(KeyKind::Home)},
      {esc("[7~"), namedKey(KeyKind::Home)},
      {esc("[F"), namedKey(KeyKind::End)},
      {esc("OF"), namedKey(KeyKind::End)},
      {esc("[4~"), namedKey(KeyKind::End)},
      {esc("[8~"), namedKey(KeyKind::End)},
      // Arrows, normal and application cursor mode.
      {esc("[A"), namedKey(KeyKind::Up)},
      {esc("[B"), namedKey(KeyKind::Down)},
      {esc("[C"), namedKey(KeyKind::Right)},
      {esc("[D"), namedKey(KeyKind::Left)},
      {esc("OA"), namedKey(KeyKind::Up)},
      {esc("OB"), namedKey(KeyKind::Down)},
      {esc("OC"), namedKey(KeyKind::Right)},
      {esc("OD"), namedKey(KeyKind::Left)},
      // Editing keys and Shift+Tab.
      {esc("[2~"), namedKey(KeyKind::Insert)},
      {esc("[3~"), namedKey(KeyKind::Delete)},
      {esc("[5~"), namedKey(KeyKind::PageUp)},
      {esc("[6~"), namedKey(KeyKind::PageDown)},
      {esc("[Z"), namedKey(KeyKind::BackTab)},
      // F1-F4: SS3, VT220 numbers, Linux console; F5 of the Linux console.
      {esc("OP"), functionKey(1)},
      {esc("OQ"), functionKey(2)},
      {esc("OR"), functionKey(3)},
      {esc("OS"), functionKey(4)},
      {esc("[11~"), functionKey(1)},
      {esc("[12~"), functionKey(2)},
      {esc("[13~"), functionKey(3)},
      {esc("[14~"), functionKey(4)},
      {esc("[[A"), functionKey(1)},
      {esc("[[B"), functionKey(2)},
      {esc("[[C"), functionKey(3)},
      {esc("[[D"), functionKey(4)},
      {esc("[[E"), functionKey(5)},
      // F5-F12, with the gaps at 16 and 22.
      {esc("[15~"), functionKey(5)},
      {esc("[17~"), functionKey(6)},
      {esc("[18~"), functionKey(7)},
      {esc("[19~"), functionKey(8)},
      {esc("[20~"), functionKey(9)},
      {esc("[21~"), functionKey(10)},
      {esc("[23~"), functionKey(11)},
      {esc("[24~"), functionKey(12)},
      // The modifier parameter, 1 + Shift 1 + Alt 2 + Ctrl 4.
      {esc("[1;5D"), namedKey(KeyKind::Left, ctrl)},
      {esc("[1;5C"), namedKey(KeyKind::Right, ctrl)},
      {esc("[1;5H"), namedKey(KeyKind::Home, ctrl)},
      {esc("[1;5F"), namedKey(KeyKind::End, ctrl)},
      {esc("[5;5~"), namedKey(KeyKind::PageUp, ctrl)},
      {esc("[6;5~"), namedKey(KeyKind::PageDown, ctrl)},
      {esc("[3;5~"), namedKey(KeyKind::Delete, ctrl)},
      {esc("[1;2P"), functionKey(1, shift)},
      {esc("[1;5P"), functionKey(1, ctrl)},
      {esc("[1;3P"), functionKey(1, alt)},
      {esc("[15;5~"), functionKey(5, ctrl)},
      {esc("[15;2~"), functionKey(5, shift)},
      {esc("[24;3~"), functionKey(12, alt)},
      {esc("[1;8A"), namedKey(KeyKind::Up, shift | alt | ctrl)},
      {esc("[1;2D"), namedKey(KeyKind::Left, shift)},
      {esc("O5D"), namedKey(KeyKind::Left, ctrl)},
      // rxvt.
      {esc("Od"), namedKey(KeyKind::Left, ctrl)},
      {esc("Oc"), namedKey(KeyKind::Right, ctrl)},
      {esc("[7^"), namedKey(KeyKind::Home, ctrl)},
      {esc("[8^"), namedKey(KeyKind::End, ctrl)},
      {esc("[5^"), namedKey(KeyKind::PageUp, ctrl)},
      {esc("[6^"), namedKey(KeyKind::PageDown, ctrl)},
      {esc("[3^"), namedKey(KeyKind::Delete, ctrl)},
      {esc("[3$"), namedKey(KeyKind::Delete, shift)},
      // Application keypad Enter, Alt with a key.
      {esc("OM"), codeKey(13)},
      {esc("a"), altKey('a')},
      {esc("A"), altKey('A')},
      {esc("1"), altKey('1')},
      {esc("\xc3\xa9"), altKey(130)},
      // Single bytes: Backspace both ways, the Ctrl keys, characters.
      {"\x7f", codeKey(8)},
      {"\x08", codeKey(8)},
      {"\r", codeKey(13)},
      {"\t", codeKey(9)},
      {"\n", codeKey(10)},
      {"\x03", codeKey(3)},
      {"\x14", codeKey(20)},
      {std::string(1, '\0'), codeKey(0)},
      {"a", codeKey('a')},
      {"~", codeKey('~')},
      // Typed UTF-8 into code page 437.
      {"\xc3\xa9", codeKey(130)},      // é
      {"\xce\xa9", codeKey(234)},      // Ω
      {"\xc2\xb0", codeKey(248)},      // °
      {"\xe2\x96\x88", codeKey(219)},  // █
      {"\xe2\x82\xac", {KeyKind::Untypable, 0, 0}},      // € is not in the page
      {"\xf0\x9f\x98\x80", {KeyKind::Untypable, 0, 0}},  // an emoji
  };
  return forms;
}

TEST(KeyDecoder, EveryFormGivesItsOneKeyAndEndsTheSequence) {
  for (const Form& form : keyForms()) {
    SCOPED_TRACE(::testing::PrintToString(form.bytes));
    KeyDecoder decoder;
    EXPECT_EQ(decodeBytes(decoder, form.bytes), std::vector<Key>{form.key});
    EXPECT_FALSE(inSequence(decoder));
  }
}

// A fixed-length reader leaks bytes of one sequence into the next key; a
// grammar reader gives the keys of a stream as the keys of its parts.
TEST(KeyDecoder, SequencesInAStreamNeverBleedIntoEachOther) {
  const auto& forms = keyForms();
  for (const Form& a : forms) {
    for (const Form& b : forms) {
      const std::vector<Key> expected = {a.key, b.key};
      ASSERT_EQ(decodeAll(a.bytes + b.bytes), expected)
          << ::testing::PrintToString(a.bytes) << " then " << ::testing::PrintToString(b.bytes);
    }
  }
}

TEST(KeyDecoder, CtrlLeftAfterTypingIsNotAbc5D) {
  EXPECT_EQ(decodeAll("abc" + esc("[1;5D") + "X"),
            (std::vector<Key>{codeKey('a'), codeKey('b'), codeKey('c'), namedKey(KeyKind::Left, ctrl), codeKey('X')}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  const Key unknown{KeyKind::Unknown, 0, 0};
  const std::string sequences[] = {
      esc("[200~"),        // bracketed paste start
      esc("[?1;2c"),       // a terminal's device attributes reply
      esc("[>0;95;0c"),    // secondary attributes
      esc("[1;9D"),        // modifier beyond Shift+Alt+Ctrl
      esc("[27;5;13~"),    // modifyOtherKeys
      esc("[99~"),         // no such numbered key
      esc("[16~"),         // the gap between F5 and F6
      esc("[2D"),          // a letter final with a count
      esc("[E"),           // keypad 5
      esc("[1 q"),         // with an intermediate byte
      esc("[1;5;" + std::string(40, '1') + "D"),  // parameters beyond the buffer
      esc("Oz"),
      esc("[[Z"),
  };
  for (const std::string& seq : sequences) {
    SCOPED_TRACE(::testing::PrintToString(seq));
    EXPECT_EQ(decodeAll("a" + seq + "b"), (std::vector<Key>{codeKey('a'), unknown, codeKey('b')}));
  }
}

// A sequence cut short by a byte that cannot continue it is dropped; the
// byte is read afresh, so an ESC starts the next sequence.
TEST(KeyDecoder, CutShortSequenceGivesWayToTheNextKey) {
  EXPECT_EQ(decodeAll(esc("[1;") + "\x03"), std::vector<Key>{codeKey(3)});
  EXPECT_EQ(decodeAll(esc("[1;5") + esc("[D")), std::vector<Key>{namedKey(KeyKind::Left)});
  EXPECT_EQ(decodeAll(esc("O") + "\r"), std::vector<Key>{codeKey(13)});
  EXPECT_EQ(decodeAll(esc("[[") + "\x7f"), std::vector<Key>{codeKey(8)});
}

struct WaitCase {
  std::string bytes;
  std::vector<Key> beforeWait;
  bool pending;  // the decoder asks for the short wait
  std::optional<Key> atWait;
  std::string after;  // typed after the wait
  std::vector<Key> afterKeys;
};

TEST(KeyDecoder, ShortWaitResolvesWhatIsPending) {
  const std::vector<WaitCase> cases = {
      {esc(""), {}, true, codeKey(27), "a", {codeKey('a')}},  // lone Esc, then a plain 'a'
      {esc("") + esc(""), {codeKey(27)}, true, codeKey(27), "", {}},
      {esc("["), {}, true, altKey('['), "A", {codeKey('A')}},
      {esc("O"), {}, true, altKey('O'), "P", {codeKey('P')}},
      {esc("[1;5"), {}, true, std::nullopt, "D", {codeKey('D')}},  // dropped, nothing leaks later
      {"\xc3", {}, true, Key{KeyKind::Untypable, 0, 0}, "e", {codeKey('e')}},
      {"x", {codeKey('x')}, false, std::nullopt, "", {}},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    KeyDecoder decoder;
    EXPECT_EQ(decodeBytes(decoder, c.bytes), c.beforeWait);
    EXPECT_EQ(inSequence(decoder), c.pending);
    EXPECT_EQ(endEscapeWait(decoder), c.atWait);
    EXPECT_FALSE(inSequence(decoder));
    EXPECT_EQ(decodeBytes(decoder, c.after), c.afterKeys);
  }
}

TEST(KeyDecoder, MalformedUtf8IsRefusedAndCostsNoTypedKey) {
  const Key refused{KeyKind::Untypable, 0, 0};
  const struct {
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\xff", {refused}},
      {"\x80", {refused}},                        // a lone continuation byte
      {"\xc0\x80", {refused, refused}},           // impossible lead, then a lone continuation
      {"\xe0\x80\x80", {refused}},                // overlong
      {"\xed\xa0\x80", {refused}},                // a surrogate
      {"\xf4\x90\x80\x80", {refused}},            // beyond U+10FFFF
      {"\xc3" "a", {codeKey('a')}},               // cut short by a typed key: the key stays
      {"\xc3\xc3\xa9", {refused, codeKey(130)}},  // cut short by a new character
      {"\xe2\x82" "\x1b[D", {refused, namedKey(KeyKind::Left)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(decodeAll(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, RedirectedByteIsTheKeyWithThatCode) {
  const struct {
    unsigned char byte;
    Key key;
  } cases[] = {
      {0, codeKey(254)},   {13, codeKey(13)},   {10, codeKey(10)},   {8, codeKey(8)},
      {27, codeKey(27)},   {127, codeKey(127)}, {128, codeKey(128)}, {255, codeKey(255)},
      {'a', codeKey('a')}, {3, codeKey(3)},
  };
  for (const auto& c : cases) EXPECT_EQ(redirectedKey(c.byte), c.key) << int(c.byte);
}

}  // namespace
