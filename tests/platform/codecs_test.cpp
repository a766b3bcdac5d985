// Code page, Base64, percent encoding, day-count dates and text helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ansi_text.h"
#include "platform/base64.h"
#include "platform/codepage.h"
#include "platform/day_date.h"
#include "platform/percent_codec.h"

namespace corvanta {
namespace {

// Each byte is converted to UTF-8 and back and must come out unchanged, including undefined bytes
// such as 0x81, so no byte value is lost on the round trip.
TEST(CodePage, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << "byte " << b;
  }
}

// In the 0x80 to 0x9F range the bytes follow the Windows table where it defines a character, while
// Latin-1 would map every one of them to a C1 control.
TEST(CodePage, IsWindows1252NotLatin1) {
  EXPECT_EQ(AnsiToUtf8("\x80"), "\u20AC");  // euro sign
  EXPECT_EQ(AnsiToUtf8("\x9F"), "\u0178");  // Y with diaeresis
  EXPECT_EQ(AnsiToUtf8("\xE9"), "\u00E9");  // e acute, same as Latin-1
  EXPECT_EQ(AnsiToUtf8("\x81"), "\u0081");  // undefined: kept as the C1 control
  // The reverse direction maps these characters back to their single bytes, and the space between
  // them passes through unchanged.
  EXPECT_EQ(Utf8ToAnsi("\u20AC \u2122"), "\x80 \x99");
}

// Anything with no single-byte form becomes a question mark, whether it is valid but unmapped or
// malformed UTF-8.
TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("\u4E2D"), "?");       // not in the code page
  EXPECT_EQ(Utf8ToAnsi("a\xC3"), "a?");       // truncated sequence
  // The bad lead byte and the stray continuation byte each give their own question mark, and
  // decoding resumes at the next byte, so "x" survives.
  EXPECT_EQ(Utf8ToAnsi("\xFF\x80x"), "??x");  // invalid lead and stray continuation
}

TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  // Each vector is checked in both directions; the empty string decodes to an engaged empty
  // optional, not to a failure.
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), std::optional<std::string>(plain));
  }
  // The length is given explicitly because the leading zero byte would otherwise end the literal
  // at once.
  const std::string binary("\x00\xFF\xFE\x80", 4);
  EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
}

TEST(Base64, RejectsCharactersOutsideTheAlphabet) {
  // These cover a character outside the alphabet, data after padding, a single character that
  // cannot form a byte, and "-", which this alphabet does not accept.
  for (const char* bad : {"Zm9v!", "Zg==Zg", "Z", "Zm-v"}) EXPECT_FALSE(Base64Decode(bad)) << bad;
  // Line breaks between groups are skipped rather than rejected, so wrapped text still decodes.
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
}

TEST(PercentCodec, EncodesAllButTheKeptCharacters) {
  EXPECT_EQ(PercentEncode("a-b.c/d_e"), "a-b.c/d_e");
  // Escapes use upper-case hex, and a space becomes %20, not "+".
  EXPECT_EQ(PercentEncode("x y;z%\r\n\xE9"), "x%20y%3Bz%25%0D%0A%E9");
  // The decoder also accepts lower-case hex, as in "%3b".
  EXPECT_EQ(PercentDecode("x%20y%3bz%25%0D%0A%E9"), "x y;z%\r\n\xE9");
  // "+" decodes to a space even though the encoder never writes one.
  EXPECT_EQ(PercentDecode("a+b"), "a b");
  EXPECT_EQ(PercentDecode("%2541"), "%41");  // a decoded "%" is not decoded again
  EXPECT_EQ(PercentDecode("50%"), "50%");    // an incomplete escape stays as written
  // A "%" followed by a non-hex character is left as written, the same as a trailing "%".
  EXPECT_EQ(PercentDecode("%G1"), "%G1");
}

TEST(DayDate, KnownDates) {
  struct Case {
    double value;
    DateTimeParts parts;
  };
  // Values count days from 1899-12-30 and the fraction is the time of day, so 45000.5 is noon. For
  // negative values the fraction still adds time forward: -1.25 is 06:00 on the day before the
  // epoch, not 18:00 two days before.
  const Case cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {2.0, {1900, 1, 1, 0, 0, 0, 0}},
      {36526.0, {2000, 1, 1, 0, 0, 0, 0}},
      {45000.5, {2023, 3, 15, 12, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {46368.75, {2026, 12, 12, 18, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeDayDate(c.value), c.parts) << c.value;
    const auto encoded = EncodeDayDate(c.parts);
    ASSERT_TRUE(encoded);
    // The tolerance of 1e-9 days allows for floating-point error in the time fraction.
    EXPECT_NEAR(*encoded, c.value, 1e-9);
  }
}

TEST(DayDate, RefusesImpossibleValues) {
  // 2023 is not a leap year and 2024 is, so only the second 29 February encodes.
  EXPECT_FALSE(EncodeDayDate({2023, 2, 29, 0, 0, 0, 0}));
  EXPECT_TRUE(EncodeDayDate({2024, 2, 29, 0, 0, 0, 0}));
  EXPECT_FALSE(EncodeDayDate({2023, 13, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(EncodeDayDate({2023, 1, 1, 24, 0, 0, 0}));
  // NaN and values too large for any date decode to nothing instead of to a wrong date.
  EXPECT_FALSE(DecodeDayDate(std::nan("")));
  EXPECT_FALSE(DecodeDayDate(1e300));
}

TEST(AnsiText, TrimRemovesBlanksAndControlCharacters) {
  // Tabs and CR/LF are stripped from both ends along with spaces, but the inner space stays.
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

TEST(AnsiText, CaseFoldingCoversAccentedLetters) {
  EXPECT_TRUE(EqualsNoCase("USERS.cfg", "users.CFG"));
  EXPECT_TRUE(EqualsNoCase("\xC9t\xC9", "\xE9t\xE9"));  // ÉTÉ / été
  // These two bytes differ by 0x20 like a case pair, but they are signs, not letters, so they must
  // not fold together.
  EXPECT_FALSE(EqualsNoCase("\xD7", "\xF7"));           // multiplication and division signs
}

TEST(AnsiText, LeadingIntegerSaturates) {
  // Leading blanks are skipped and parsing stops at the first non-digit.
  EXPECT_EQ(LeadingInteger(" 42abc"), 42);
  EXPECT_EQ(LeadingInteger("-7"), -7);
  EXPECT_EQ(LeadingInteger("abc"), 0);
  // Too many digits clamp to the largest long long instead of overflowing.
  EXPECT_EQ(LeadingInteger("99999999999999999999999"), std::numeric_limits<long long>::max());
}

}  // namespace
}  // namespace corvanta
