// Escaping and unescaping of XML text: entities, numeric references and the
// Windows-1252 <-> UTF-8 step.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shell/xml/xml_escape.h"

namespace corvanta {
namespace {

using Case = std::pair<std::string, std::string>;

TEST(EscapeText, ReplacesTheFiveCharactersAndEncodesAnsiAsUtf8) {
  const Case cases[] = {
      {"plain", "plain"},
      {"a & b", "a &amp; b"},
      {"\"'<>", "&quot;&apos;&lt;&gt;"},
      {"&amp;", "&amp;amp;"},  // escaping twice is visible, never a no-op
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80 & \x9F", "\xE2\x82\xAC &amp; \xC5\xB8"},  // Windows-1252, not Latin-1
      {"line\r\nbreak", "line\r\nbreak"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapeText(text), escaped) << text;
  EXPECT_EQ(EscapeText("caf\xE9 <", true), "caf\xE9 &lt;");
}

TEST(UnescapeText, EntitiesAndNumericReferences) {
  const Case cases[] = {
      {"a &amp; b", "a & b"},
      {"&quot;&apos;&lt;&gt;", "\"'<>"},
      {"&AMP; &Lt; &gT;", "& < >"},  // entity names in any letter case
      {"&amp;lt;", "&lt;"},          // one pass: a produced "&" starts nothing
      {"&amp;#65;", "&#65;"},
      {"&#65;", "A"},
      {"&#321;", "A"},  // only the low 8 bits remain
      {"&#x41;&#X6a;", "Aj"},
      {"&#0233;", "\xE9"},
      {"&#999999999999999999999999;", "\xFF"},  // long numbers do not overflow
      {"&#65", "&#65"},                         // no ";": left as written
      {"&#;", "&#;"},
      {"&#x;", "&#x;"},
      {"&#abc;", "&#abc;"},
      {"&#-1;", "&#-1;"},
      {"&nbsp; &", "&nbsp; &"},  // unknown names and a lone "&" stay
      {"&am", "&am"},
      {"&#65;&#66;", "AB"},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(UnescapeText(text), plain) << text;
  EXPECT_EQ(UnescapeText("&#0;"), std::string(1, '\0'));
}

TEST(UnescapeText, Utf8BecomesAnsiAndStrayBytesStayBytes) {
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC", "\x80"},
      {"\xE4\xB8\xAD", "?"},        // not in Windows-1252
      {"\xF0\x9F\x98\x80!", "?!"},  // outside the basic plane
      {"caf\xE9", "caf\xE9"},       // ANSI text that never was UTF-8
      {"\xE9t\xE9", "\xE9t\xE9"},
      {"a\xC3", "a\xC3"},  // cut short at the end of the text
      {"\xE2\x82", "\xE2\x82"},
      {"\xC3\xA9\xC3", "\xE9\xC3"},
      {"\xC0\xAF", "\xC0\xAF"},          // overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // surrogate
      {"\x80\xBF", "\x80\xBF"},          // continuation bytes without a lead
      {"\xC3\xA9&amp;\xE9", "\xE9&\xE9"},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(UnescapeText(text), plain) << text;
  EXPECT_EQ(UnescapeText("caf\xC3\xA9 &amp;", true), "caf\xC3\xA9 &");
}

TEST(EscapeText, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += "&amp;&#65;&lt;";
  EXPECT_EQ(UnescapeText(EscapeText(all)), all);
  EXPECT_EQ(UnescapeText(EscapeText(all, true), true), all);
}

}  // namespace
}  // namespace corvanta
