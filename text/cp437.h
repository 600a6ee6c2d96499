// cp437.h -- the code page 437 texts of the program at the host
// boundary, where the terminal and the streams speak UTF-8.
//
// Inside the program every character is one byte of code page 437 and takes
// one column ("Ωn=" is 3 characters). Only when bytes leave for the host are
// they written as UTF-8 ("Ωn=" is 4 bytes there), and only typed UTF-8 that
// comes from the terminal is turned back into code page 437.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace text {

// Codes 128 to 255.
inline constexpr std::array<char16_t, 128> cp437UpperHalf = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

constexpr int codeFromUnicodeAbove127(char32_t ch) {
  for (std::size_t i = 0; i < cp437UpperHalf.size(); ++i) {
    if (cp437UpperHalf[i] == ch) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// ---------------------------------------------------------------- literals

// A text of the program written in the source as UTF-8 and kept as code
// page 437 bytes, converted when the program is compiled:
// "Ωn="_cp is the three bytes 234, 'n', '='. A character that the page lacks
// does not compile.
template <std::size_t N>
struct Cp437Text {
  char bytes[N]{};
  std::size_t size = 0;

  consteval Cp437Text(const char (&utf8)[N]) {
    const std::string_view source(utf8, N - 1);
    for (std::size_t at = 0; at < source.size();) {
      const char32_t ch = decodeUtf8(source, at);
      const int code = ch < 0x80 ? static_cast<int>(ch) : codeFromUnicodeAbove127(ch);
      if (code < 0) throw "character not in code page 437";
      bytes[size++] = static_cast<char>(code);
    }
  }
};

template <Cp437Text text>
constexpr std::string_view operator""_cp() {
  return std::string_view(text.bytes, text.size);
}

// Appends the UTF-8 form of one code page 437 character. Codes 0 to 127 are
// written as the ASCII byte itself.
void appendUtf8(std::string& out, unsigned char code);

// Appends the UTF-8 form of the glyph that the PC screen shows for `code`:
// codes 1 to 31 and 127 as their pictures (☺ ♦ ► ‼ … ⌂), others as
// appendUtf8. Used to echo the control characters of an entry.
void appendGlyphUtf8(std::string& out, unsigned char code);

// The code page 437 text converted to UTF-8.
std::string toUtf8(std::string_view cp437);

// Appends the UTF-8 form of a code page 437 text: runs of ASCII are copied
// as they stand, which is nearly all of the program's text.
void appendUtf8(std::string& out, std::string_view cp437);

// The code page 437 code of a Unicode character, or -1 when the page lacks
// it. Example: codeFromUnicode(U'Ω') == 234, codeFromUnicode(U'€') == -1.
int codeFromUnicode(char32_t ch);

// cp437FromUtf8: the code page 437 form of a UTF-8 text; a character that
// the code page lacks, or a malformed byte, becomes "?".
// Example: cp437FromUtf8("Ωn=") == "\xEAn="; cp437FromUtf8("€") == "?".
std::string cp437FromUtf8(std::string_view utf8);

}  // namespace text
