// The built-in message catalogue and its two registration groups.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/file_io.h"
#include "shell/strings/console_strings.h"
#include "shell/xml/xml_object.h"

namespace corvanta {
namespace {

TEST(MessageTexts, GroupsRegisterInOrderAndTheConsoleGroupOnce) {
  TConsoleStrings strings;
  const TLocalizationStrings& table = strings.table();
  ASSERT_FALSE(strings.console_group_registered());
  const std::size_t account_defaults = table.Count();
  EXPECT_EQ(table.entries().front().id, "ad_gv_bool");
  EXPECT_EQ(table.entries().back().id, "ad_uv_responder");
  EXPECT_EQ(table.LookupString("AD_D_DiskQuota"), "Disk quota (kB)");
  EXPECT_EQ(table.LookupString("cDelete"), "");                             // not registered yet...
  EXPECT_EQ(strings.texts().cDelete, "Are you sure to remove this item?");  // ...but in force

  strings.RegisterConsoleGroup();
  strings.RegisterConsoleGroup();
  EXPECT_TRUE(strings.console_group_registered());
  EXPECT_EQ(table.entries()[account_defaults].id, "servicerunning");
  EXPECT_EQ(table.entries().back().id, "ctempfileerror");
  EXPECT_EQ(table.LookupString("cDelete"), "Are you sure to remove this item?");

  // No identifier shadows another, so every message can be replaced.
  std::set<std::string> ids;
  for (const auto& entry : table.entries()) EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
}

TEST(MessageTexts, TextsAreExact) {
  const TMessageTexts texts;
  const std::pair<std::string, std::string> cases[] = {
      {texts.AD_GV_Bool, "No\r\nYes"},
      {texts.AD_UV_MailboxType, "POP3\r\n\r\nIMAP\r\nIMAP & POP3"},
      {texts.AD_D_DomainAdminLimit, "Domain admin account limit (# of Accounts)"},
      {texts.cNoFind, "Cannot find \"%s\""},
      {texts.ACouldnotdeliver,
       "%s message could not be delivered. Mail server responded with: \r\n\"%s\"."},
      {texts.cFilterRewrite,
       "There is already a content filter with the same ID and title '%s'.\r\nDo you want to "
       "overwrite it?"},
      {texts.cCommandErr,
       "File I/O operation error. Please, check all the settings and ensure you have the rights "
       "to read and write."},
      {texts.cCommandTCPErr,
       "Remote operation error. Please, make sure you have the latest version."},
      {texts.cCommandError, "Command error."},
      {texts.DServicesError,
       "Internet Services Test Failed.\r\nThe following services are not running: %s"},
      {texts.cErrUser, "Invalid username or password"},
      {texts.cImport, "&Import Selected Filters Now..."},
      {texts.cConvertToQuormOk, "Conversion successful."},
      {texts.PDelete, "DELETE"},
      {texts.cShellIconError, "Cannot create shell icon."},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(MessageTexts, DefaultToolbarHoldsTheBuiltInButtons) {
  const std::vector<std::string> lines = SplitTextLines(TMessageTexts().DefaultToolbar);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], ";;DIVIDER;");
  EXPECT_EQ(lines[2], "New User;2;FUNCTION;NEWACCOUNT(0)");
  EXPECT_EQ(lines[10], ";;DIVIDER;");
  EXPECT_EQ(lines[11], "Anti-Spam;1|MENUIMAGES;PANEL;AntiSpamPanel");
  EXPECT_EQ(lines[13], "Filtering;7|MENUIMAGES;PANEL;FilteringPanel");
}

// An export and a load of the whole catalogue leave every text as it was,
// the long ones (written as element text) included.
TEST(MessageTexts, WholeCatalogueRoundTripsThroughALanguageDocument) {
  TConsoleStrings source;
  source.RegisterConsoleGroup();
  source.texts().cDelete = "Vraiment <supprimer> l'\xE9l\xE9ment & \"tout\"?";
  source.texts().cConfigMigrateGW += " <&>";

  TXMLObject root;
  source.table().WriteStrings(root.AddChild("APPLICATION").AddChild("STRINGS"));
  const std::string file = root.AsText(true);
  EXPECT_NE(file.find("<ITEM ID='cconfigmigrategw'>The GW Data Migration"), std::string::npos);

  TConsoleStrings target;
  target.RegisterConsoleGroup();
  for (const auto& entry : target.table().entries()) entry.target->clear();
  TXMLObject parsed;
  parsed.Parse(file);
  target.table().ReadStrings(*parsed.Child(0).FindChild("STRINGS"));
  const auto& expected = source.table().entries();
  const auto& actual = target.table().entries();
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(*actual[i].target, *expected[i].target) << actual[i].id;
}

}  // namespace
}  // namespace corvanta
