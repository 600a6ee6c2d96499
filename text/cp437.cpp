// cp437.cpp -- code page 437 to and from UTF-8.
#include "text/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace text {

// ---------------------------------------------------------------- tables

namespace {

// The pictures of codes 0 to 31 on the PC screen (0 shows as a blank).
constexpr std::array<char16_t, 32> controlGlyphs = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};

constexpr char16_t houseGlyph = u'⌂';  // code 127

}  // namespace

// ---------------------------------------------------------------- encoding

void appendUtf8(std::string& out, unsigned char code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else {
    appendCodePoint(out, cp437UpperHalf[code - 0x80]);
  }
}

void appendGlyphUtf8(std::string& out, unsigned char code) {
  if (code < 0x20) {
    // A line feed, code 10, comes out as ◙ and so does not move the cursor.
    appendCodePoint(out, controlGlyphs[code]);
  } else if (code == 0x7F) {
    appendCodePoint(out, houseGlyph);
  } else {
    appendUtf8(out, code);
  }
}

// Bytes from start up to i are ASCII not yet copied. A byte of 128 or more first flushes them,
// then adds its own character: "aΩb" is appended as "a", "Ω" and finally "b".
void appendUtf8(std::string& out, std::string_view cp437) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    // Eight bytes at a time while none of them has its top bit set.
    while (i + 8 <= cp437.size()) {
      std::uint64_t word;
      // memcpy allows a read at any address, and the mask tests each byte alone, so byte order
      // does not matter.
      std::memcpy(&word, cp437.data() + i, sizeof word);
      if (word & 0x8080808080808080u) break;
      i += 8;
    }
    // The eight-byte steps can land exactly on the end, as with 16 ASCII bytes; reading cp437[i]
    // would then be out of range.
    if (i >= cp437.size()) break;
    const auto code = static_cast<unsigned char>(cp437[i]);
    if (code < 0x80) continue;
    out.append(cp437.data() + start, i - start);
    appendCodePoint(out, cp437UpperHalf[code - 0x80]);
    start = i + 1;
  }
  out.append(cp437.data() + start, cp437.size() - start);
}

std::string toUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 8);
  appendUtf8(out, cp437);
  return out;
}

// ---------------------------------------------------------------- decoding

int codeFromUnicode(char32_t ch) {
  // The search covers codes 128 to 255 only, so ASCII is answered here; ☺ gives -1.
  if (ch < 0x80) return static_cast<int>(ch);
  return codeFromUnicodeAbove127(ch);
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The loop has no step of its own: decodeUtf8 moves at past what it read.
  for (std::size_t at = 0; at < utf8.size();) {
    const int code = codeFromUnicode(decodeUtf8(utf8, at));
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

}  // namespace text
