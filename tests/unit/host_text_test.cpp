// Code page 437 at the host boundary: one byte a character inside, UTF-8
// outside.
#include "console/host_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::operator""_cp;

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
    EXPECT_EQ(console::toUtf8(text), expected) << "at " << place;
  }
  EXPECT_EQ(console::toUtf8("\x80\xFF\x7F"), "Ç\u00A0\x7F");
}

TEST(HostText, TypedCharactersBackToTheCodePage) {
  struct Case {
    char32_t typed;
    int code;
  } const cases[] = {{U'a', 'a'}, {U'Ω', 234}, {U'°', 248}, {U'à', 133}, {U'è', 138}, {U'€', -1}, {U'\u00A0', 255}};
  for (const Case& c : cases) EXPECT_EQ(console::codeFromUnicode(c.typed), c.code);
}

TEST(HostText, ControlCharactersOfAnEntryShowAsTheirGlyphs) {
  std::string out;
  for (unsigned char code : {1, 4, 19, 26, 127, 65}) console::appendGlyphUtf8(out, code);
  EXPECT_EQ(out, "☺♦‼→⌂A");
}

}  // namespace
