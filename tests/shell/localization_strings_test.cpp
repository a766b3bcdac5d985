// The string table: registration, lookup and assignment by identifier, and
// the "STRINGS" section of language files.
#include <gtest/gtest.h>

#include <string>

#include "shell/strings/console_strings.h"
#include "shell/strings/localization_strings.h"
#include "shell/xml/xml_object.h"

namespace corvanta {
namespace {

TEST(LocalizationStrings, IdentifiersIgnoreLetterCaseAndTheFirstEntryWins) {
  std::string host = "Host?", first = "first", second = "second";
  TLocalizationStrings table;
  table.RegisterString("cErrHostName", &host);
  table.RegisterString("Twice", &first);
  table.RegisterString("TWICE", &second);
  table.RegisterString(std::string(300, 'L'), &second);

  EXPECT_EQ(table.entries()[0].id, "cerrhostname");
  EXPECT_EQ(table.entries()[3].id, std::string(255, 'l'));
  EXPECT_EQ(table.LookupString("CERRHOSTNAME"), "Host?");
  EXPECT_EQ(table.LookupString("cerrhostname"), "Host?");
  EXPECT_EQ(table.LookupString("missing"), "");

  table.AssignString("twice", "changed");
  EXPECT_EQ(first, "changed");
  EXPECT_EQ(second, "second");
  EXPECT_EQ(table.LookupString("Twice"), "changed");

  table.AssignString("missing", "x");  // unknown: nothing changes
  EXPECT_EQ(host, "Host?");
  host = "set directly";  // the table reads the variable, it keeps no copy
  EXPECT_EQ(table.LookupString("cErrHostName"), "set directly");
}

TEST(LocalizationStrings, ShortTextsAreValuesLongTextsElementText) {
  std::string empty, at_limit(255, 'v'), over_limit(256, 'w'), special = "it's <b> & \"q\"\r\n";
  std::string long_special = std::string(250, 'x') + " <tag> & caf\xE9\r\nend";
  TLocalizationStrings table;
  table.RegisterString("cEmpty", &empty);
  table.RegisterString("cAtLimit", &at_limit);
  table.RegisterString("cOverLimit", &over_limit);
  table.RegisterString("cSpecial", &special);
  table.RegisterString("cLongSpecial", &long_special);

  TXMLObject strings("STRINGS");
  table.WriteStrings(strings);
  ASSERT_EQ(strings.ChildCount(), 5u);
  EXPECT_EQ(strings.Child(0).AsText(), "<ITEM ID='cempty'/>");
  EXPECT_EQ(strings.Child(1).GetAttribute("VALUE"), at_limit);
  EXPECT_EQ(strings.Child(1).text(), "");
  EXPECT_EQ(strings.Child(2).AsText(), "<ITEM ID='coverlimit'>" + over_limit + "</ITEM>");
  EXPECT_EQ(strings.Child(3).AsText(),
            "<ITEM ID='cspecial' VALUE='it&apos;s &lt;b&gt; &amp; &quot;q&quot;\r\n'/>");
  // Long texts keep their bytes; only what would break the document is escaped.
  EXPECT_EQ(strings.Child(4).text(), std::string(250, 'x') + " &lt;tag&gt; &amp; caf\xE9\r\nend");

  // Through the file form and back into other variables.
  TXMLObject document;
  document.Parse(strings.AsText(true));
  std::string texts[5] = {"not empty", "", "", "", ""};
  TLocalizationStrings reader;
  for (std::size_t i = 0; i < 5; ++i) reader.RegisterString(table.entries()[i].id, &texts[i]);
  reader.ReadStrings(*document.FindChild("STRINGS"));
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], at_limit);
  EXPECT_EQ(texts[2], over_limit);
  EXPECT_EQ(texts[3], special);
  EXPECT_EQ(texts[4], long_special);
}

TEST(LocalizationStrings, ReadsACraftedLanguageFragment) {
  TConsoleStrings strings;
  strings.RegisterConsoleGroup();
  TXMLObject document;
  document.Parse(
      "<APPLICATION><FORMS/><STRINGS>\r\n"
      "<ITEM ID='CERRHOSTNAME' VALUE='Nom d&apos;h\xC3\xB4te?'/>\r\n"
      "<ITEM ID='cdelete' VALUE='ignored'>Supprimer &amp; \xF4ter?\r\nOui</ITEM>\r\n"
      "<ANYNAME ID='cSaveFile' VALUE='Enregistrer?'/>\r\n"
      "<ITEM ID='cNoSuchMessage' VALUE='x'/>\r\n"
      "<ITEM ID='cClear'/>\r\n"
      "<ITEM VALUE='no identifier'/>\r\n"
      "</STRINGS></APPLICATION>");
  strings.table().ReadStrings(*document.Child(0).FindChild("STRINGS"));

  const TMessageTexts& texts = strings.texts();
  EXPECT_EQ(texts.cErrHostName, "Nom d'h\xF4te?");          // UTF-8 value read as ANSI
  EXPECT_EQ(texts.cDelete, "Supprimer & \xF4ter?\r\nOui");  // element text wins
  EXPECT_EQ(texts.cSaveFile, "Enregistrer?");
  EXPECT_EQ(texts.cClear, "");
  EXPECT_EQ(texts.cLeave, "You have made some changes. Do you want to save them?");
  EXPECT_EQ(strings.table().LookupString("cdelete"), texts.cDelete);
}

}  // namespace
}  // namespace corvanta
