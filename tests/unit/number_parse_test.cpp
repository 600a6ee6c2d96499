// number_parse_test.cpp -- the answers accepted and refused at a question.
#include "text/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace text {
namespace {

// ---------------------------------------------------------------- helpers

struct NumberCase {
  std::string entry;
  float value;
};

struct RefusedCase {
  std::string entry;
  EntryRejection reason;
};

struct TextCase {
  std::string entry;
  std::string text;
};

const char* reasonName(EntryRejection r) {
  switch (r) {
    case EntryRejection::Malformed: return "Malformed";
    case EntryRejection::NumberOverflow: return "NumberOverflow";
    case EntryRejection::SuffixMismatch: return "SuffixMismatch";
  }
  return "?";
}

// Compares bit patterns, so a wrong sign of zero or a neighbouring single
// shows as a failure.
void expectValues(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("entry \"" + c.entry + "\"");
    const NumberAnswer answer = parseNumber(c.entry);
    if (const auto* refused = std::get_if<EntryRejection>(&answer)) {
      ADD_FAILURE() << "refused with " << reasonName(*refused) << ", expected " << c.value;
      continue;
    }
    const float got = std::get<float>(answer);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.value))
        << "got " << got << ", expected " << c.value;
  }
}

void expectRefused(const std::vector<RefusedCase>& cases) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE("entry \"" + c.entry + "\"");
    const NumberAnswer answer = parseNumber(c.entry);
    if (const auto* value = std::get_if<float>(&answer)) {
      ADD_FAILURE() << "accepted as " << *value << ", expected " << reasonName(c.reason);
      continue;
    }
    EXPECT_STREQ(reasonName(std::get<EntryRejection>(answer)), reasonName(c.reason));
  }
}

const float smallestSubnormal = std::ldexp(1.0f, -149);

// ---------------------------------------------------------------- entry rows

TEST(NumberEntry, AcceptedRowsGiveTheirValueWithSpacesCaseAndSuffixes) {
  expectValues({
      {"12", 12.0f}, {"  12  ", 12.0f}, {"1 2", 12.0f}, {"012", 12.0f},
      {"-1.5", -1.5f}, {"- 1 . 5", -1.5f}, {"+.5", 0.5f}, {"5.", 5.0f},
      {"1e3", 1000.0f}, {"1D3", 1000.0f}, {"1 E 3", 1000.0f}, {"1E", 1.0f},
      {"2.5E-3", 2.5E-3f}, {"123456789", 123456792.0f}, {"3.4028235E38", FLT_MAX},
      {"1E-50", 0.0f},
      {"&H1F", 31.0f}, {"&h1f", 31.0f}, {"&HFFFF", -1.0f}, {"&H+FFFF", -1.0f},
      {"&HFFFF&", 65535.0f}, {"&O17", 15.0f}, {"&17", 15.0f}, {"&-17", -15.0f},
      {"&H", 0.0f}, {"&", 0.0f},
      {"12!", 12.0f}, {"12#", 12.0f}, {"12 !", 12.0f}, {"12%", 12.0f}, {"12&", 12.0f},
  });
}

TEST(NumberEntry, NoDigitInTheSignificandGivesUnsignedZeroWhateverFollows) {
  expectValues({
      {"", 0.0f}, {"+", 0.0f}, {"-", 0.0f}, {".", 0.0f}, {"e", 0.0f}, {"E5", 0.0f},
      {"!", 0.0f}, {"#", 0.0f}, {"-E99999", 0.0f}, {"   ", 0.0f},
  });
}

TEST(NumberEntry, RefusedRowsGiveTheirReason) {
  expectRefused({
      {"1.5%", EntryRejection::SuffixMismatch}, {"40000%", EntryRejection::SuffixMismatch},
      {"%", EntryRejection::SuffixMismatch}, {"1E2&", EntryRejection::SuffixMismatch},
      {"&HFFFFFFFF&", EntryRejection::SuffixMismatch},
      {"1E39", EntryRejection::NumberOverflow}, {"1E400", EntryRejection::NumberOverflow},
      {"1E39x", EntryRejection::NumberOverflow}, {"1E39,5", EntryRejection::NumberOverflow},
      {"1,5", EntryRejection::Malformed}, {"0,5", EntryRejection::Malformed},
      {"12abc", EntryRejection::Malformed}, {"abc", EntryRejection::Malformed},
      {"1.2.3", EntryRejection::Malformed}, {"--5", EntryRejection::Malformed},
      {"5-", EntryRejection::Malformed}, {"&H1F !", EntryRejection::Malformed},
      {"&19", EntryRejection::Malformed},
  });
}

// The suffix is judged before the ranges, the ranges before the rest.
TEST(NumberEntry, ChecksComeInTheOrderSuffixDoubleSingleRest) {
  expectRefused({
      {"1.5%x", EntryRejection::SuffixMismatch}, {"1E39%", EntryRejection::SuffixMismatch},
      {"1E400&", EntryRejection::SuffixMismatch}, {"1E400x", EntryRejection::NumberOverflow},
      {"1E39!x", EntryRejection::NumberOverflow}, {"12!x", EntryRejection::Malformed},
      {"12!!", EntryRejection::Malformed},
  });
}

// ---------------------------------------------------------------- decimal form

TEST(DecimalForm, SecondPointStaysAfterADigitAndIsPassedOverBeforeOne) {
  expectValues({{"..", 0.0f}, {". .", 0.0f}, {"..E5", 0.0f}});
  expectRefused({{"0..", EntryRejection::Malformed}, {"5..", EntryRejection::Malformed},
                 {".5.", EntryRejection::Malformed}, {"..5", EntryRejection::Malformed}});
}

TEST(DecimalForm, SpacesAreSkippedInsideTheExponent) {
  expectValues({{"1E- 3", 1E-3f}, {"1 e + 2", 100.0f}, {"2 D 1 0", 2E10f}, {"1E+", 1.0f}});
  expectRefused({{"1E--3", EntryRejection::Malformed}, {"1E3.5", EntryRejection::Malformed}});
}

// Leading zeros are not significant digits, before or after the point.
TEST(DecimalForm, LeadingZerosDoNotUseUpTheEighteenDigits) {
  expectValues({
      {"0000000000000000000000001", 1.0f},
      {"0.0000000000000000000000001", 1E-25f},
      {"000000000000000000000.000000000000000000000012345", 1.2345E-23f},
  });
}

// Digits after the 18th are dropped, not rounded. 1 + 2^-24 + 2^-53 is a
// double tie just above a single tie: cut to 18 digits it falls below the
// double tie (1.0), rounded up at the 18th digit it would lie above it.
TEST(DecimalForm, DigitsBeyondTheEighteenthAreDroppedNotRounded) {
  const float aboveOne = std::nextafter(1.0f, 2.0f);
  expectValues({
      {"1.0000000596046448865", 1.0f},
      {"1.00000005960464488999999", 1.0f},
      {"1.00000005960464489", aboveOne},
  });
}

// A dropped digit before the point still moves the point one place.
TEST(DecimalForm, DroppedIntegerDigitsStillCountForThePlaceOfThePoint) {
  expectValues({
      {"1234567890123456789012", 1.23456789012345678E21f},
      {"1234567890123456789012.5", 1.23456789012345678E21f},
      {"12345678901234567890E-19", 1.2345678901234567890f},
  });
}

// The exponent is a 16-bit value whose magnitude stops at 32767; it never
// wraps round to a small or opposite exponent.
TEST(DecimalForm, ExponentMagnitudeStopsAt32767WithoutWrapping) {
  expectRefused({{"1E32767", EntryRejection::NumberOverflow},
                 {"1E65536", EntryRejection::NumberOverflow},
                 {"1E4294967296", EntryRejection::NumberOverflow},
                 {"1E32768", EntryRejection::NumberOverflow}});
  expectValues({{"1E-32768", 0.0f}, {"1E-65537", 0.0f}, {"-1E-99999999", -0.0f}});
}

// The place of the point and the explicit exponent add up before the power
// is held within its limits: a huge count of zeros can cancel an exponent.
TEST(DecimalForm, PlaceOfThePointAndExponentCombineBeforeTheLimits) {
  const std::string zeros(200, '0');
  expectValues({
      {"0." + zeros + "1E230", 1E29f},
      {"1" + zeros + "E-230", 1E-30f},
  });
}

// ---------------------------------------------------------------- scaling

TEST(Scaling, PowersOfTenGiveTheNearestSingle) {
  expectValues({
      {"1E-45", smallestSubnormal}, {"1E38", 1E38f}, {"1E-38", 1E-38f},
      {"0.1", 0.1f}, {"1E10", 1E10f}, {"1E27", 1E27f}, {"1E28", 1E28f},
      {"9.999999E-39", 9.999999E-39f}, {"1.17549435E-38", FLT_MIN},
      {"0." + std::string(44, '0') + "1401298464324817", smallestSubnormal},
  });
}

// The reference is the double nearest the decimal (the C library's reading)
// rounded to single: the two roundings every number goes through.
TEST(Scaling, EveryExponentOfTheSingleRangeMatchesTheNearestDoubleRoundedToSingle) {
  const char* significands[] = {"1", "2.5", "3.4028234", "1.17549435", "9.999999",
                                "7", "123456789", "0.000314159265358979323846"};
  for (const char* s : significands) {
    for (int e = -50; e <= 40; ++e) {
      const std::string entry = std::string(s) + "E" + std::to_string(e);
      const double nearest = std::strtod(entry.c_str(), nullptr);
      if (std::fabs(nearest) >= 0x1.ffffffp127) {
        expectRefused({{entry, EntryRejection::NumberOverflow}});
      } else {
        expectValues({{entry, static_cast<float>(nearest)}});
      }
    }
  }
}

// Decimals a hair from a double midpoint next to a single tie: an error of
// one extended unit in the scaling changes the single. 10^27 is exact, so
// dividing by it rounds once where a reciprocal would round twice; 10^45 is
// rounded once from the exact integer, where a chain of products is not.
TEST(Scaling, PowerOfTenErrorsDoNotReachTheSingleNearATie) {
  for (const char* entry : {"1.65806292307113536E-10", "2.28805814572741197E-10",
                            "8.07429879150442909E-28", "6.70534104627917649E-28"}) {
    expectValues({{entry, static_cast<float>(std::strtod(entry, nullptr))}});
  }
}

// ---------------------------------------------------------------- ranges

// 2^128 - 2^103 is the rounding limit of single; a decimal reaches it when
// its nearest double does, i.e. from 2^128 - 2^103 - 2^74 on.
TEST(Ranges, SingleLimitJustBelowGivesTheLargestSingleAndAtItOverflows) {
  expectValues({{"3.4028235677973364E38", FLT_MAX}, {"-3.4028235677973364E38", -FLT_MAX},
                {"3.40282356E38", FLT_MAX}, {"340282346638528859811704183484516925440", FLT_MAX}});
  expectRefused({{"3.4028235677973365E38", EntryRejection::NumberOverflow},
                 {"-3.4028235677973365E38", EntryRejection::NumberOverflow},
                 {"340282356779733661637539395458142568448", EntryRejection::NumberOverflow},
                 {"3.4028236E38", EntryRejection::NumberOverflow}});
}

// Beyond the double range and between the two limits the refusal is the
// same Overflow; nothing reaches the caller as an infinity.
TEST(Ranges, AboveTheSingleLimitUpToAndBeyondTheDoubleLimitOverflows) {
  expectRefused({{"1E300", EntryRejection::NumberOverflow},
                 {"1.7976931348623157E308", EntryRejection::NumberOverflow},
                 {"1.797693134862315807E308", EntryRejection::NumberOverflow},
                 {"-1E309", EntryRejection::NumberOverflow},
                 {"1E314", EntryRejection::NumberOverflow}});
}

// Below the normal range the value becomes subnormal or zero silently,
// rounding to the nearest subnormal with ties to even.
TEST(Ranges, BelowTheSingleRangeGivesSubnormalOrZeroSilently) {
  expectValues({
      {"1E-40", 1E-40f}, {"-1E-45", -smallestSubnormal},
      {"7.1E-46", smallestSubnormal}, {"7E-46", 0.0f}, {"-7E-46", -0.0f},
      {"1.05E-45", smallestSubnormal}, {"2.1019476964872256E-45", 2 * smallestSubnormal},
      {"1E-310", 0.0f}, {"1E-330", 0.0f}, {"1E-400", 0.0f},
  });
}

// The decimal is rounded to double first, then to single: a decimal a hair
// above a single tie lands on the tie as a double and then goes to even.
TEST(Ranges, RoundingGoesThroughDoubleThenSingleWithTiesToEven) {
  const float onePlus2ulp = 1.0f + std::ldexp(1.0f, -22);
  expectValues({
      {"1.0000000596046448", 1.0f},       // 1 + 2^-24 as a double: tie, down to even
      {"1.0000001788139343", onePlus2ulp},  // 1 + 3*2^-24: tie, up to even
      {"16777217", 16777216.0f}, {"16777219", 16777220.0f},
      {"7.0064923216240854E-46", 0.0f},   // 2^-150 as a double: tie, to zero
  });
}

TEST(Ranges, DecimalIntegerSuffixesAcceptExactlyTheSixteenAndThirtyTwoBitRanges) {
  expectValues({
      {"32767%", 32767.0f}, {"-32768%", -32768.0f}, {"0%", 0.0f}, {"- 3 2 7 6 8 %", -32768.0f},
      {"2147483647&", 2147483648.0f}, {"-2147483648&", -2147483648.0f},
      {"000000000000000000000032767%", 32767.0f},
  });
  expectRefused({
      {"32768%", EntryRejection::SuffixMismatch}, {"-32769%", EntryRejection::SuffixMismatch},
      {"2147483648&", EntryRejection::SuffixMismatch},
      {"-2147483649&", EntryRejection::SuffixMismatch},
      {"5.%", EntryRejection::SuffixMismatch}, {"1E&", EntryRejection::SuffixMismatch},
      {"12345678901234567890&", EntryRejection::SuffixMismatch},
      {"-%", EntryRejection::SuffixMismatch}, {"-&", EntryRejection::SuffixMismatch},
  });
}

// ---------------------------------------------------------------- &H / &O form

TEST(RadixForm, UnsignedValuesBelow65536AreSixteenBitUnlessTheLongSuffixFollows) {
  expectValues({
      {"&H7FFF", 32767.0f}, {"&H8000", -32768.0f}, {"&HFFFF", -1.0f}, {"&O177777", -1.0f},
      {"&H10000", 65536.0f}, {"&H8000&", 32768.0f}, {"&HFFFF#", -1.0f},
      {"&H80000000", -2147483648.0f}, {"&HFFFFFFFF", -1.0f}, {"&37777777777", -1.0f},
      {"&H7FFFFFFF", 2147483648.0f},
  });
}

// A minus sign negates the 32-bit value; the 16-bit reading is only for
// values written without it.
TEST(RadixForm, MinusSignNegatesModulo2To32) {
  expectValues({
      {"&H-1", -1.0f}, {"&H-8000", -32768.0f}, {"&H-FFFF", -65535.0f},
      {"&H-80000000", -2147483648.0f}, {"&H-FFFFFFFF", 1.0f}, {"&H-0", 0.0f}, {"&-", 0.0f},
  });
}

TEST(RadixForm, SuffixesTestTheSixteenAndThirtyTwoBitRanges) {
  expectValues({
      {"&HFFFF%", -1.0f}, {"&H8000%", -32768.0f}, {"&H-8000%", -32768.0f},
      {"&HFFFFFFFF%", -1.0f},  // taken as the 32-bit -1, within 16 bits
      {"&H7FFFFFFF&", 2147483648.0f}, {"&H-80000000&", -2147483648.0f},
      {"&HFFFF&", 65535.0f}, {"&H-1&", -1.0f},
  });
  expectRefused({
      {"&H10000%", EntryRejection::SuffixMismatch}, {"&H-8001%", EntryRejection::SuffixMismatch},
      {"&H80000000&", EntryRejection::SuffixMismatch},
      {"&H-80000001&", EntryRejection::SuffixMismatch},
      {"&O37777777777&", EntryRejection::SuffixMismatch},
  });
}

// Digits beyond 32 bits keep the low 32 bits of the value, taken as a
// signed 32-bit number; such a value fits neither integer suffix. Leading
// zeros do not widen a value.
TEST(RadixForm, DigitsBeyondThirtyTwoBitsKeepTheLowBitsAndFitNoSuffix) {
  expectValues({
      {"&H100000001", 1.0f}, {"&H1FFFFFFFF", -1.0f}, {"&H10000FFFF", 65535.0f},
      {"&H00000000000000FF", 255.0f}, {"&H0000000000008000", -32768.0f},
      {"&O40000000001", 1.0f},
  });
  expectRefused({
      {"&H100000001%", EntryRejection::SuffixMismatch},
      {"&H100000001&", EntryRejection::SuffixMismatch},
  });
}

// Nothing is skipped inside the form: a space or a foreign digit ends it.
TEST(RadixForm, NoSpacesInsideAndForeignDigitsAreLeftInTheEntry) {
  expectValues({{"  &H1F  ", 31.0f}, {"&h1f!", 31.0f}, {"&o17#", 15.0f}});
  expectRefused({
      {"& H1F", EntryRejection::Malformed}, {"&H 1F", EntryRejection::Malformed},
      {"&H1 F", EntryRejection::Malformed}, {"&O8", EntryRejection::Malformed},
      {"&HG", EntryRejection::Malformed}, {"&H--1", EntryRejection::Malformed},
      {"&H1F,2", EntryRejection::Malformed}, {"&H1.5", EntryRejection::Malformed},
  });
}

// ---------------------------------------------------------------- text answers

TEST(TextEntry, AcceptedRowsKeepCaseQuotesAndInnerSpaces) {
  const std::vector<TextCase> cases = {
      {"s", "s"}, {"  s  ", "s"}, {"S", "S"}, {"\"s\"", "s"}, {"\" s \"", " s "},
      {"\"a,b\"", "a,b"}, {"\"ab", "ab"}, {"\"ab  ", "ab  "}, {"a\"b", "a\"b"},
      {"", ""}, {"   ", ""}, {"  \"s\"  ", "s"}, {"\"\"", ""}, {"a  b ", "a  b"},
      {"\x85\x8A\xF8\xEA", "\x85\x8A\xF8\xEA"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("entry [" + c.entry + "]");
    const TextAnswer answer = scanTextItem(c.entry);
    ASSERT_TRUE(std::holds_alternative<std::string>(answer));
    EXPECT_EQ(std::get<std::string>(answer), c.text);
  }
}

TEST(TextEntry, CommaEndingTheAnswerOrTextAfterTheClosingQuoteIsMalformed) {
  const std::string cases[] = {"s,t", "s,", ",", "  ,s", "\"ab\"c", "\"ab\",", "\"ab\" x",
                               "a\"b,c\""};
  for (const std::string& entry : cases) {
    SCOPED_TRACE("entry [" + entry + "]");
    const TextAnswer answer = scanTextItem(entry);
    ASSERT_TRUE(std::holds_alternative<EntryRejection>(answer));
    EXPECT_EQ(std::get<EntryRejection>(answer), EntryRejection::Malformed);
  }
}

}  // namespace
}  // namespace text
