// Punycode (RFC 3492) and the decoding of "xn--" domain labels.
#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"
#include "store/resolution/idn.h"
#include "store/resolution/punycode.h"

namespace corvanta {
namespace {

// One RFC 3492 test pair: a label used only in failure messages, the decoded code points, and the
// encoded form without any "xn--" prefix.
struct Sample {
  const char* name;
  std::u32string unicode;
  const char* punycode;
};

// RFC 3492 section 7.1.
const Sample kSamples[] = {
    {"A Arabic (Egyptian)", U"ليهمابتكلموشعربي؟", "egbpdaj6bu4bxfgehfvwxn"},
    {"B Chinese (simplified)", U"他们为什么不说中文", "ihqwcrb4cv8a8dqg056pqjye"},
    {"C Chinese (traditional)", U"他們爲什麽不說中文", "ihqwctvzc91f659drss3x8bo0yb"},
    {"D Czech", U"Pročprostěnemluvíčesky", "Proprostnemluvesky-uyb24dma41a"},
    {"E Hebrew", U"למההםפשוטלאמדבריםעברית", "4dbcagdahymbxekheh6e0a7fei0b"},
    {"F Hindi", U"यहलोगहिन्दीक्योंनहींबोलसकतेहैं", "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd"},
    {"G Japanese", U"なぜみんな日本語を話してくれないのか",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"H Korean", U"세계의모든사람들이한국어를이해한다면얼마나좋을까",
     "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c"},
    {"I Russian", U"почемужеонинеговорятпорусски", "b1abfaaepdrnnbgefbaDotcwatmq2g4l"},
    {"J Spanish", U"PorquénopuedensimplementehablarenEspañol",
     "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"K Vietnamese", U"TạisaohọkhôngthểchỉnóitiếngViệt",
     "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g"},
    {"L", U"3年B組金八先生", "3B-ww4c5e180e575a65lsy2b"},
    {"M", U"安室奈美恵-with-SUPER-MONKEYS", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"N", U"Hello-Another-Way-それぞれの場所", "Hello-Another-Way--fc4qua05auwb3674vfr0b"},
    {"O", U"ひとつ屋根の下2", "2-u9tlzr9756bt3uc0v"},
    {"P", U"MajiでKoiする5秒前", "MajiKoi5-783gue6qz075azm5e"},
    {"Q", U"パフィーdeルンバ", "de-jg4avhby1noc0d"},
    {"R", U"そのスピードで", "d9juau41awczczp"},
    {"S", U"-> $1.00 <-", "-> $1.00 <--"},
};

// Each sample is checked in both directions, and decoding is checked first. ASSERT_TRUE ends the
// whole test at the first sample that fails to decode or encode, so the samples after it go
// unchecked.
TEST(Punycode, Rfc3492Samples) {
  for (const Sample& s : kSamples) {
    const std::optional<std::u32string> decoded = PunycodeDecode(s.punycode);
    ASSERT_TRUE(decoded.has_value()) << s.name;
    EXPECT_TRUE(*decoded == s.unicode) << s.name;
    const std::optional<std::string> encoded = PunycodeEncode(s.unicode);
    ASSERT_TRUE(encoded.has_value()) << s.name;
    // The encoder does not reproduce the mixed-case annotation of sample I.
    EXPECT_EQ(LowerAnsi(*encoded), LowerAnsi(s.punycode)) << s.name;
  }
}

// Each pair is a malformed Punycode string and the reason it must be refused. The reason is
// printed only if the decoder accepts the string.
TEST(Punycode, RefusesInvalidInput) {
  const std::pair<const char*, const char*> cases[] = {
      {"99999999999999", "integer overflow"},
      {"en32g", "decodes past U+10FFFF"},
      {"ib9b", "decodes to a surrogate"},
      {"b", "number cut short"},
      {"ab!c", "not a digit"},
      {"-abc", "leading delimiter read as a digit"},
      {"\xC3\xA9-abc", "non-basic character before the delimiter"},
  };
  for (const auto& [input, why] : cases) EXPECT_FALSE(PunycodeDecode(input).has_value()) << why;
  // The encoder refuses the same two kinds of code point the decoder cases above reject: one above
  // U+10FFFF and a lone surrogate.
  EXPECT_FALSE(PunycodeEncode(std::u32string(1, char32_t{0x110000})).has_value());
  EXPECT_FALSE(PunycodeEncode(std::u32string(1, char32_t{0xD800})).has_value());
}

// Each pair maps a domain name to the Windows-1252 bytes DecodeIdnDomain returns. Labels are
// handled one at a time, so one label can be decoded while its neighbour keeps its "xn--" form.
// The prefix is matched without regard to case, as "XN--" shows.
TEST(IdnDomain, DecodesIntoWindows1252) {
  const std::pair<const char*, const char*> cases[] = {
      {"xn--bcher-kva.example", "b\374cher.example"},
      {"mail.xn--mnchen-3ya.de", "mail.m\xFCnchen.de"},
      {"XN--bcher-kva.example", "b\374cher.example"},
      {"xn--uro-j50a.test", "\x80uro.test"},  // the euro sign is 0x80
      {"xn--strae-oqa.de", "stra\337e.de"},
      // Labels outside Windows-1252, invalid ones and control characters
      // stay as written.
      {"xn--ihqwcrb4cv8a8dqg056pqjye.example", "xn--ihqwcrb4cv8a8dqg056pqjye.example"},
      {"xn--bcher-kva.xn--ihqwcrb4cv8a8dqg056pqjye", "b\374cher.xn--ihqwcrb4cv8a8dqg056pqjye"},
      {"xn--99999999999999.test", "xn--99999999999999.test"},
      {"xn--fa.test", "xn--fa.test"},  // U+0085, a control character
      {"xn--.test", "xn--.test"},
      {"xn--", "xn--"},
      {"plain.example", "plain.example"},
  };
  // The input name is streamed with a failure so that the failing case can be told apart from the
  // others.
  for (const auto& [name, expected] : cases) EXPECT_EQ(DecodeIdnDomain(name), expected) << name;
}

}  // namespace
}  // namespace corvanta
