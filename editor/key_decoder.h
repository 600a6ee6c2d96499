// key_decoder.h -- the keys of the entry line editor, decoded from the bytes
// that a terminal in raw mode sends, or taken one byte at a time from a
// redirected standard input.
//
// A terminal sends most keys as one byte (letters, the Ctrl combinations,
// 127 or 8 for Backspace) and the cursor, editing and function keys as escape
// sequences that begin with the code of Esc. The sequences are parsed by
// their grammar, never by a fixed length, so that an unknown one is
// swallowed whole and none of its bytes reaches the entry:
//
//   CSI  ESC [ {parameter 0x30-0x3F} {intermediate 0x20-0x2F} final 0x40-0x7E
//        (the Linux console's function keys ESC [ [ A .. ESC [ [ E as well)
//   SS3  ESC O {parameter 0x30-0x3F} final 0x40-0x7E   (ESC O P is F1)
//   ESC and any other byte: that key with Alt
//   ESC alone: the Esc key, once the caller's short wait after it expires
//
// Typed characters arrive as UTF-8 and are turned into code page 437.
//
// Example: the bytes 61 62 63 1B 5B 31 3B 35 44 give the keys 'a', 'b', 'c'
// and Ctrl+Left -- never "abc5D".
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace editor {

// ---------------------------------------------------------------- keys

enum class KeyKind : unsigned char {
  Code,       // the key with the code `code`: 0-31 a Ctrl key (13 Enter,
              // 8 Backspace, 9 Tab, 27 Esc ...), 32-255 a character
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  BackTab,    // Shift+Tab
  Function,   // F1-F12, the number in `code`
  Alt,        // Alt held with the key whose byte or character is `code`
  Untypable,  // a typed character that code page 437 lacks, or bad UTF-8
  Unknown,    // an escape sequence that stands for no key of the editor
};

// Modifier bits of the named keys: the terminal's modifier parameter minus 1.
inline constexpr unsigned char shiftModifier = 1;
inline constexpr unsigned char altModifier = 2;
inline constexpr unsigned char ctrlModifier = 4;

struct Key {
  KeyKind kind = KeyKind::Unknown;
  unsigned char code = 0;       // Code, Alt: the code; Function: 1-12
  unsigned char modifiers = 0;  // named keys and Function: the bits above

  friend bool operator==(const Key&, const Key&) = default;
};

// The key with a code (a character or a Ctrl key): codeKey(13) is Enter.
constexpr Key codeKey(unsigned char code) { return {KeyKind::Code, code, 0}; }

// A cursor, editing or Shift+Tab key: namedKey(KeyKind::Left, ctrlModifier)
// is Ctrl+Left.
constexpr Key namedKey(KeyKind kind, unsigned char modifiers = 0) {
  return {kind, 0, modifiers};
}

// A function key: functionKey(5, shiftModifier) is Shift+F5.
constexpr Key functionKey(unsigned char number, unsigned char modifiers = 0) {
  return {KeyKind::Function, number, modifiers};
}

// Alt with a key: altKey('a') is Alt+a.
constexpr Key altKey(unsigned char code) { return {KeyKind::Alt, code, 0}; }

// ---------------------------------------------------------------- decoder

enum class DecodeState : unsigned char {
  Ground,         // between keys
  Escape,         // ESC read
  Csi,            // ESC [ read, collecting parameters
  LinuxFunction,  // ESC [ [ read, the final byte is next
  Ss3,            // ESC O read, collecting parameters
  Utf8,           // inside a multi-byte UTF-8 character
};

// The decoding state of a terminal's key bytes, between two bytes.
struct KeyDecoder {
  static constexpr std::size_t maxParameters = 16;

  DecodeState state = DecodeState::Ground;
  char parameters[maxParameters] = {};  // parameter bytes of CSI or SS3
  std::size_t parameterCount = 0;       // may exceed maxParameters
  bool intermediates = false;           // CSI had intermediate bytes
  bool altHeld = false;                 // the UTF-8 character follows an ESC
  char32_t utf8Value = 0;               // bits of the character so far
  char32_t utf8Minimum = 0;             // smallest value of this length
  unsigned utf8Missing = 0;             // continuation bytes still due
};

// Feeds one byte from the terminal; gives the key it completes, if any.
// At most one key per byte. Bytes 0-31 are the Ctrl keys with their codes,
// 127 is Backspace (code 8), 32-126 the characters themselves.
// Example: feedByte(d, 0x1B) and feedByte(d, '[') give nothing, then
// feedByte(d, 'D') gives namedKey(KeyKind::Left).
std::optional<Key> feedByte(KeyDecoder& decoder, unsigned char byte);

// True while the decoder holds the start of a sequence (after ESC, inside
// CSI, SS3 or a UTF-8 character): the caller waits a short time for more
// bytes and calls endEscapeWait when none came.
bool inSequence(const KeyDecoder& decoder);

// The short wait after a partial sequence expired: resolves it and returns
// to the ground state. A lone ESC is the Esc key (code 27); ESC [ and ESC O
// alone are Alt+[ and Alt+O; an unfinished CSI or SS3 is dropped; an
// unfinished UTF-8 character is Untypable.
// Example: after feedByte(d, 0x1B), endEscapeWait(d) gives codeKey(27).
std::optional<Key> endEscapeWait(KeyDecoder& decoder);

// Feeds every byte of a chunk read from the terminal and returns the keys
// completed, in order. Example: decodeBytes(d, "a\x1b[3~") gives 'a', Del.
std::vector<Key> decodeBytes(KeyDecoder& decoder, std::string_view bytes);

// ---------------------------------------------------------------- redirected

// The key of one byte of a redirected standard input: the key with that
// code, no escape decoding. A byte 0 enters the character 254; 127 is the
// character 127, 8 is Backspace, 27 Esc, 128-255 characters of code page 437.
// Example: redirectedKey(0) == codeKey(254), redirectedKey(13) is Enter.
constexpr Key redirectedKey(unsigned char byte) {
  return codeKey(byte == 0 ? 254 : byte);
}

}  // namespace editor
