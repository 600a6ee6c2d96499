// Code page 437 at the host boundary: one byte a character inside, UTF-8
// outside.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace {

using text::operator""_cp;

TEST(HostText, SourceLiteralsBecomeOneBytePerCharacter) {
  EXPECT_EQ("Ωn="_cp, "\xEAn=");
  EXPECT_EQ("à è °"_cp, "\x85 \x8A \xF8");
  EXPECT_EQ("Ωn="_cp.size(), 3u);
}

// The ASCII runs are copied eight bytes at a time: a character of the upper
// half at every place of such a word must still be converted.
TEST(HostText, UpperHalfCharactersAnywhereInALongRun) {
  for (std::size_t place = 0; place < 24; ++place) {
    std::string text(23, 'a');
    text.insert(place, 1, '\xEA');
    std::string expected(23, 'a');
    expected.insert(place, "Ω");
    EXPECT_EQ(text::toUtf8(text), expected) << "at " << place;
  }
  EXPECT_EQ(text::toUtf8("\x80\xFF\x7F"), "Ç\u00A0\x7F");
}

TEST(HostText, TypedCharactersBackToTheCodePage) {
  struct Case {
    char32_t typed;
    int code;
  } const cases[] = {{U'a', 'a'}, {U'Ω', 234}, {U'°', 248}, {U'à', 133}, {U'è', 138}, {U'€', -1}, {U'\u00A0', 255}};
  for (const Case& c : cases) EXPECT_EQ(text::codeFromUnicode(c.typed), c.code);
}

TEST(HostText, ControlCharactersOfAnEntryShowAsTheirGlyphs) {
  std::string out;
  for (unsigned char code : {1, 4, 19, 26, 127, 65}) text::appendGlyphUtf8(out, code);
  EXPECT_EQ(out, "☺♦‼→⌂A");
}

TEST(Cp437FromUtf8, MapsTheBookletCharactersAndMarksTheOthers) {
  EXPECT_EQ(text::cp437FromUtf8("Ωn="), "\xEAn=");
  EXPECT_EQ(text::cp437FromUtf8("à è 2°"), "\x85 \x8A 2\xF8");
  EXPECT_EQ(text::cp437FromUtf8("5 €"), "5 ?");
  EXPECT_EQ(text::cp437FromUtf8("\xB0\xC3"), "??");  // stray continuation, cut lead: not °
}

// The one decoder: a malformed sequence is one replacement for its first
// byte, and decoding goes on at the next byte.
TEST(DecodeUtf8, WellFormedCharactersAndEachKindOfMalformedByte) {
  constexpr char32_t bad = text::replacementCharacter;
  struct Case {
    std::string_view bytes;
    std::u32string decoded;
  } const cases[] = {
      {"a", U"a"},
      {"\xCE\xA9", U"Ω"},
      {"\xE2\x82\xAC", U"€"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xA9x", {bad, U'x'}},                      // stray continuation byte
      {"\xCEx", {bad, U'x'}},                      // lead byte without its continuation
      {"\xE2\x82", {bad, bad}},                   // cut at the end
      {"\xC0\xAF", {bad, bad}},                   // overlong '/'
      {"\xE0\x80\xAF", {bad, bad, bad}},          // overlong, three bytes
      {"\xED\xA0\x80", {bad, bad, bad}},          // a surrogate
      {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},  // above U+10FFFF
      {"\xFF", {bad}},
  };
  for (const Case& c : cases) {
    std::u32string decoded;
    for (std::size_t at = 0; at < c.bytes.size();) decoded.push_back(text::decodeUtf8(c.bytes, at));
    EXPECT_EQ(decoded, c.decoded) << "bytes of " << c.bytes.size();
    std::string again;
    for (char32_t ch : decoded) text::appendCodePoint(again, ch);
    if (decoded.find(bad) == std::u32string::npos) {
      EXPECT_EQ(again, c.bytes);
    }
  }
}

}  // namespace
