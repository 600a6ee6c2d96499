// utf8.h -- UTF-8, one character at a time: the one decoder and the one
// encoder of the program, for its own texts (turned into code page 437
// when it is compiled), the booklet's pages and the transcripts it reads.
// The key decoder keeps a decoder of its own, which takes the bytes of a
// terminal one at a time as they arrive.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// What a malformed sequence decodes to.
inline constexpr char32_t replacementCharacter = U'\uFFFD';

// decodeUtf8: the character that begins at `at`, with `at` moved past it.
// A byte that does not begin a well-formed character (a stray continuation
// byte, a lead byte without its continuations, an overlong form, a
// surrogate, a value above U+10FFFF) gives replacementCharacter and moves
// `at` by that one byte. `at` must lie before the end.
// Example: with at = 0, decodeUtf8("Ωn", at) == U'Ω' and then at == 2;
// decodeUtf8("\xB0", at) == replacementCharacter.
constexpr char32_t decodeUtf8(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  // 1. The length and the first bits, from the lead byte.
  std::size_t length = 1;
  char32_t value = lead;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else if (lead >= 0x80) {
    ++at;
    return replacementCharacter;
  }
  // 2. The continuation bytes.
  if (bytes.size() - at < length) {
    ++at;
    return replacementCharacter;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return replacementCharacter;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // 3. The forms that no encoder writes.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++at;
    return replacementCharacter;
  }
  at += length;
  return value;
}

// appendCodePoint: the UTF-8 form of a character (at most U+10FFFF).
// Example: appendCodePoint(out, U'Ω') appends the two bytes CE A9.
inline void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace text
