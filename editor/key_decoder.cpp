// key_decoder.cpp -- terminal bytes to the keys of the entry line editor.
#include "editor/key_decoder.h"

#include "text/cp437.h"

namespace editor {

namespace {

// ---------------------------------------------------------------- bytes

constexpr unsigned char escByte = 0x1B;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char backspaceCode = 8;
constexpr unsigned char enterCode = 13;

constexpr bool isParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool isIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool isContinuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }

constexpr Key untypableKey() { return {KeyKind::Untypable, 0, 0}; }
constexpr Key unknownKey() { return {KeyKind::Unknown, 0, 0}; }

// ---------------------------------------------------------------- parameters

// The numeric fields of a parameter string such as "1;5" (at most two are
// meaningful for a key; an empty field counts as 0).
struct Fields {
  int value[2] = {0, 0};
  std::size_t count = 0;
  bool valid = true;
};

// Splits the collected parameter bytes into decimal fields; anything but
// digits and ';' (a private marker "<=>?", a ':') makes them invalid.
// Example: "15;5" gives {15, 5}, count 2; "" gives count 0.
Fields parseFields(const KeyDecoder& d) {
  Fields f;
  if (d.parameterCount > KeyDecoder::maxParameters) {
    f.valid = false;
    return f;
  }
  if (d.parameterCount == 0) return f;
  f.count = 1;
  for (std::size_t i = 0; i < d.parameterCount; ++i) {
    const char c = d.parameters[i];
    if (c == ';') {
      if (f.count == 2) f.valid = false;
      ++f.count;
    } else if (c >= '0' && c <= '9') {
      if (f.count <= 2) {
        int& v = f.value[f.count - 1];
        v = v > 999 ? v : v * 10 + (c - '0');
      }
    } else {
      f.valid = false;
    }
  }
  return f;
}

// The modifier bits of a modifier parameter: 0 or 1 none, 2-8 the bits of
// Shift, Alt and Ctrl plus one; anything else is no key of ours.
// Example: 5 gives ctrlModifier.
std::optional<unsigned char> modifierBits(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter <= 8) return static_cast<unsigned char>(parameter - 1);
  return std::nullopt;
}

// ---------------------------------------------------------------- meanings

// The key of a letter final shared by CSI and SS3 (A-D arrows, H/F Home and
// End, P-S F1-F4), with its modifiers; Unknown for another letter.
Key letterKey(unsigned char final, unsigned char modifiers) {
  switch (final) {
    case 'A': return namedKey(KeyKind::Up, modifiers);
    case 'B': return namedKey(KeyKind::Down, modifiers);
    case 'C': return namedKey(KeyKind::Right, modifiers);
    case 'D': return namedKey(KeyKind::Left, modifiers);
    case 'H': return namedKey(KeyKind::Home, modifiers);
    case 'F': return namedKey(KeyKind::End, modifiers);
    case 'P': case 'Q': case 'R': case 'S':
      return functionKey(static_cast<unsigned char>(final - 'P' + 1), modifiers);
    default: return unknownKey();
  }
}

// The key of the number of a "CSI number ~" sequence (the VT220 editing and
// function keys): 1 and 7 Home, 4 and 8 End, 2 Ins, 3 Del, 5 PgUp, 6 PgDn,
// 11-15 F1-F5, 17-21 F6-F10, 23-24 F11-F12.
Key numberedKey(int number, unsigned char modifiers) {
  switch (number) {
    case 1: case 7: return namedKey(KeyKind::Home, modifiers);
    case 4: case 8: return namedKey(KeyKind::End, modifiers);
    case 2: return namedKey(KeyKind::Insert, modifiers);
    case 3: return namedKey(KeyKind::Delete, modifiers);
    case 5: return namedKey(KeyKind::PageUp, modifiers);
    case 6: return namedKey(KeyKind::PageDown, modifiers);
    default: break;
  }
  if (number >= 11 && number <= 15) return functionKey(static_cast<unsigned char>(number - 10), modifiers);
  if (number >= 17 && number <= 21) return functionKey(static_cast<unsigned char>(number - 11), modifiers);
  if (number >= 23 && number <= 24) return functionKey(static_cast<unsigned char>(number - 12), modifiers);
  return unknownKey();
}

// The modifiers that an rxvt final adds to a numbered key: '^' Ctrl, '$'
// Shift, '@' Ctrl+Shift.
std::optional<unsigned char> rxvtModifiers(unsigned char final) {
  switch (final) {
    case '^': return ctrlModifier;
    case '$': return shiftModifier;
    case '@': return static_cast<unsigned char>(ctrlModifier | shiftModifier);
    default: return std::nullopt;
  }
}

// The key of a complete CSI sequence. Examples: "1;5" 'D' is Ctrl+Left,
// "15;2" '~' is Shift+F5, "5" '^' is Ctrl+PgUp, "" 'Z' is Shift+Tab.
Key csiKey(const KeyDecoder& d, unsigned char final) {
  const Fields f = parseFields(d);
  if (!f.valid || d.intermediates || f.count > 2) return unknownKey();
  if (final == 'Z') return namedKey(KeyKind::BackTab);
  if (final == '~' || rxvtModifiers(final)) {
    if (f.count == 0) return unknownKey();
    std::optional<unsigned char> modifiers;
    if (final == '~') {
      modifiers = f.count == 2 ? modifierBits(f.value[1]) : 0;
    } else if (f.count == 1) {
      modifiers = rxvtModifiers(final);
    }
    return modifiers ? numberedKey(f.value[0], *modifiers) : unknownKey();
  }
  if (f.count >= 1 && f.value[0] > 1) return unknownKey();
  const auto modifiers = modifierBits(f.count == 2 ? f.value[1] : 0);
  return modifiers ? letterKey(final, *modifiers) : unknownKey();
}

// The key of a complete SS3 sequence: the letter keys (with an optional
// modifier parameter, "5" or "1;5"), rxvt's a-d for Ctrl with an arrow, and
// the application keypad (M Enter, j-y "*+,-./0-9", X "=").
Key ss3Key(const KeyDecoder& d, unsigned char final) {
  const Fields f = parseFields(d);
  if (!f.valid) return unknownKey();
  if (final >= 'a' && final <= 'd') {
    constexpr KeyKind arrows[] = {KeyKind::Up, KeyKind::Down, KeyKind::Right, KeyKind::Left};
    return namedKey(arrows[final - 'a'], ctrlModifier);
  }
  if (final == 'M') return codeKey(enterCode);
  if (final == 'X') return codeKey('=');
  if (final >= 'j' && final <= 'y') return codeKey(static_cast<unsigned char>("*+,-./0123456789"[final - 'j']));
  const auto modifiers = modifierBits(f.count == 0 ? 0 : f.value[f.count - 1]);
  return modifiers ? letterKey(final, *modifiers) : unknownKey();
}

// ---------------------------------------------------------------- UTF-8

// Starts a multi-byte character at its lead byte; an impossible lead byte
// (a continuation byte, C0, C1, F5-FF) is Untypable at once.
std::optional<Key> startUtf8(KeyDecoder& d, unsigned char lead, bool alt) {
  d.altHeld = alt;
  if (lead >= 0xC2 && lead <= 0xDF) {
    d.utf8Value = lead & 0x1F, d.utf8Missing = 1, d.utf8Minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    d.utf8Value = lead & 0x0F, d.utf8Missing = 2, d.utf8Minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    d.utf8Value = lead & 0x07, d.utf8Missing = 3, d.utf8Minimum = 0x10000;
  } else {
    d.state = DecodeState::Ground;
    return untypableKey();
  }
  d.state = DecodeState::Utf8;
  return std::nullopt;
}

// The key of a complete character: its code page 437 code, or Untypable
// when it is overlong, a surrogate, beyond U+10FFFF or not in the page.
Key finishUtf8(const KeyDecoder& d) {
  const char32_t v = d.utf8Value;
  if (v < d.utf8Minimum || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return untypableKey();
  const int code = text::codeFromUnicode(v);
  if (code < 0) return untypableKey();
  const auto c = static_cast<unsigned char>(code);
  return d.altHeld ? altKey(c) : codeKey(c);
}

// ---------------------------------------------------------------- states

void beginParameters(KeyDecoder& d, DecodeState next) {
  d.state = next;
  d.parameterCount = 0;
  d.intermediates = false;
}

void collectParameter(KeyDecoder& d, unsigned char b) {
  if (d.parameterCount < KeyDecoder::maxParameters) d.parameters[d.parameterCount] = static_cast<char>(b);
  if (d.parameterCount <= KeyDecoder::maxParameters) ++d.parameterCount;
}

std::optional<Key> onGround(KeyDecoder& d, unsigned char b) {
  if (b == escByte) {
    d.state = DecodeState::Escape;
    return std::nullopt;
  }
  if (b == deleteByte) return codeKey(backspaceCode);
  if (b < 0x80) return codeKey(b);
  return startUtf8(d, b, false);
}

// A byte that cannot continue the sequence under way ends it unseen, and
// starts afresh as if the sequence had never begun.
std::optional<Key> abandonSequence(KeyDecoder& d, unsigned char b) {
  d.state = DecodeState::Ground;
  return onGround(d, b);
}

std::optional<Key> onEscape(KeyDecoder& d, unsigned char b) {
  if (b == '[') {
    beginParameters(d, DecodeState::Csi);
    return std::nullopt;
  }
  if (b == 'O') {
    beginParameters(d, DecodeState::Ss3);
    return std::nullopt;
  }
  // A second ESC: the first was the Esc key, the second may begin a sequence.
  if (b == escByte) return codeKey(escByte);
  if (b >= 0x80) return startUtf8(d, b, true);
  d.state = DecodeState::Ground;
  return altKey(b);
}

std::optional<Key> onCsi(KeyDecoder& d, unsigned char b) {
  if (b == '[' && d.parameterCount == 0 && !d.intermediates) {
    d.state = DecodeState::LinuxFunction;
    return std::nullopt;
  }
  if (isParameterByte(b)) {
    // A parameter after an intermediate breaks the grammar: still swallowed,
    // and no key at the end.
    if (d.intermediates) d.parameterCount = KeyDecoder::maxParameters + 1;
    collectParameter(d, b);
    return std::nullopt;
  }
  // rxvt ends its Shift forms with '$' (ESC [ 3 $ is Shift+Del), a byte
  // that would otherwise be an intermediate: after bare parameters it is
  // taken as the final, so the next key is not swallowed with it.
  if (b == '$' && d.parameterCount > 0 && !d.intermediates) {
    d.state = DecodeState::Ground;
    return csiKey(d, b);
  }
  if (isIntermediateByte(b)) {
    d.intermediates = true;
    return std::nullopt;
  }
  if (isFinalByte(b)) {
    d.state = DecodeState::Ground;
    return csiKey(d, b);
  }
  return abandonSequence(d, b);
}

std::optional<Key> onLinuxFunction(KeyDecoder& d, unsigned char b) {
  if (!isFinalByte(b)) return abandonSequence(d, b);
  d.state = DecodeState::Ground;
  if (b >= 'A' && b <= 'E') return functionKey(static_cast<unsigned char>(b - 'A' + 1));
  return unknownKey();
}

std::optional<Key> onSs3(KeyDecoder& d, unsigned char b) {
  if (isParameterByte(b)) {
    collectParameter(d, b);
    return std::nullopt;
  }
  if (isFinalByte(b)) {
    d.state = DecodeState::Ground;
    return ss3Key(d, b);
  }
  return abandonSequence(d, b);
}

std::optional<Key> onUtf8(KeyDecoder& d, unsigned char b) {
  if (isContinuationByte(b)) {
    d.utf8Value = (d.utf8Value << 6) | (b & 0x3F);
    if (--d.utf8Missing > 0) return std::nullopt;
    d.state = DecodeState::Ground;
    return finishUtf8(d);
  }
  // The character is cut short: the byte that cut it keeps its own key;
  // when it has none (yet), the broken character is refused.
  const auto key = abandonSequence(d, b);
  return key ? key : untypableKey();
}

}  // namespace

// ---------------------------------------------------------------- decoding

std::optional<Key> feedByte(KeyDecoder& decoder, unsigned char byte) {
  switch (decoder.state) {
    case DecodeState::Ground: return onGround(decoder, byte);
    case DecodeState::Escape: return onEscape(decoder, byte);
    case DecodeState::Csi: return onCsi(decoder, byte);
    case DecodeState::LinuxFunction: return onLinuxFunction(decoder, byte);
    case DecodeState::Ss3: return onSs3(decoder, byte);
    case DecodeState::Utf8: return onUtf8(decoder, byte);
  }
  return std::nullopt;
}

bool inSequence(const KeyDecoder& decoder) { return decoder.state != DecodeState::Ground; }

std::optional<Key> endEscapeWait(KeyDecoder& decoder) {
  const DecodeState was = decoder.state;
  const bool bare = decoder.parameterCount == 0 && !decoder.intermediates;
  decoder.state = DecodeState::Ground;
  switch (was) {
    case DecodeState::Escape: return codeKey(escByte);
    case DecodeState::Csi: return bare ? std::optional<Key>(altKey('[')) : std::nullopt;
    case DecodeState::Ss3: return bare ? std::optional<Key>(altKey('O')) : std::nullopt;
    case DecodeState::Utf8: return untypableKey();
    case DecodeState::Ground:
    case DecodeState::LinuxFunction: break;
  }
  return std::nullopt;
}

std::vector<Key> decodeBytes(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  for (char c : bytes) {
    if (auto key = feedByte(decoder, static_cast<unsigned char>(c))) keys.push_back(*key);
  }
  return keys;
}

}  // namespace editor
