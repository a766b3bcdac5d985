// The language file: reading what was written, the limits of attribute
// values, the entry lists and what a broken file gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/language/language_file.h"
#include "shell/strings/localization_strings.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

namespace k = language_kind;

// Two forms whose item texts carry '&', a quote and angle brackets that attributes must escape;
// the combo box and list view texts are entry lists, each entry ended by CR LF.
std::vector<LanguageForm> SampleForms() {
  return {{"TConnectForm",
           "Remote Server Administration",
           {{"SSLBox", std::string(k::kCheckBox), "Use SSL &connection", "Encrypts the link"},
            {"ModeBox", std::string(k::kComboBox), "Local\r\nRemote\r\n", ""},
            {"Accounts", std::string(k::kListView), "Name\r\nKind\r\n", ""}}},
          {"TAboutForm", "", {{"OKButton", std::string(k::kButton), "O'K & <go>", ""}}}};
}

TEST(LanguageFile, WhatIsWrittenReadsBackAndWritesTheSameBytes) {
  // A short string, a 300-character one and an empty one, one for each way a string ITEM is
  // written.
  std::string saved = "Save changes?", long_text(300, 'x'), empty;
  TLocalizationStrings table;
  table.RegisterString("cSaveAll", &saved);
  table.RegisterString("cLong", &long_text);
  table.RegisterString("cEmpty", &empty);
  const std::vector<LanguageTitle> titles{{"SMTPPanel", "SMTP"},
                                          {"General", "Allgemein"},
                                          {"About",
                                           "\xDC"
                                           "ber"}};

  const std::string text = FormatLanguageFile(SampleForms(), table, titles);
  EXPECT_EQ(text.find("<?xml"), std::string::npos);
  // Windows-1252 through: the byte itself, not its UTF-8 form.
  EXPECT_NE(text.find("TITLE='\xDC"
                      "ber'"),
            std::string::npos);
  // Ids are written in lower case. A short value goes into VALUE, an empty one leaves VALUE out,
  // and the 300-character value is written as element text instead.
  EXPECT_NE(text.find("<ITEM ID='csaveall' VALUE='Save changes?'/>"), std::string::npos);
  EXPECT_NE(text.find("<ITEM ID='cempty'/>"), std::string::npos);
  EXPECT_NE(text.find("<ITEM ID='clong'>" + long_text + "</ITEM>"), std::string::npos);

  const std::optional<LanguageFile> file = ParseLanguageFile(text);
  ASSERT_TRUE(file);
  // Parsing restores the forms and titles exactly, counts no malformed parts, and lists the
  // strings in the table's order under their lower-case ids.
  EXPECT_EQ(file->forms, SampleForms());
  EXPECT_EQ(file->titles, titles);
  EXPECT_EQ(file->malformed, 0u);
  const std::vector<LanguageString> strings{
      {"csaveall", saved}, {"clong", long_text}, {"cempty", ""}};
  EXPECT_EQ(file->strings, strings);
  // Formatting the parsed forms again gives the same bytes, so a file that is read and saved
  // without edits does not change.
  EXPECT_EQ(FormatLanguageFile(file->forms, table, file->titles), text);
}

TEST(LanguageFile, LongValuesAreCutAndACutEntryListLeavesItsLastLine) {
  std::vector<std::string> entries;
  for (int i = 0; i < 40; ++i) entries.push_back("Entry number " + std::to_string(i));
  const std::string joined = JoinEntries(entries);
  // The joined entries are longer than kMaxLanguageValue, so the cut must fall inside the list.
  ASSERT_GT(joined.size(), kMaxLanguageValue);
  TLocalizationStrings table;
  const std::vector<LanguageForm> forms{
      {"TForm", std::string(300, 'c'), {{"Box", std::string(k::kComboBox), joined, ""}}}};
  const std::vector<LanguageTitle> titles{{"Node", std::string(200, 't')}};
  const std::optional<LanguageFile> file =
      ParseLanguageFile(FormatLanguageFile(forms, table, titles));
  ASSERT_TRUE(file);
  // A form caption is cut to 255 characters and a node title to kMaxNodeTitle.
  EXPECT_EQ(file->forms[0].caption, std::string(255, 'c'));
  EXPECT_EQ(file->titles[0].title, std::string(kMaxNodeTitle, 't'));
  const std::string& cut = file->forms[0].items[0].text;
  EXPECT_EQ(cut, joined.substr(0, kMaxLanguageValue));
  // Only whole entries come back; the one the cut split is left out.
  const std::vector<std::string> lines = SplitEntries(cut);
  ASSERT_FALSE(lines.empty());
  // The entries kept are a prefix of the originals ending in a whole one, and the partial entry
  // after it is dropped, so fewer come back.
  EXPECT_EQ(lines.back(), entries[lines.size() - 1]);
  EXPECT_LT(lines.size(), entries.size());
}

TEST(LanguageFile, EntryListsAndColumnCaptions) {
  struct Case {
    std::string text;
    std::vector<std::string> entries, columns;
  };
  const std::vector<Case> cases{
      {"A\r\nB\r\n", {"A", "B"}, {"A", "B"}},
      {"A\nB\rC", {"A", "B", "C"}, {"A", "B\rC"}},
      // An empty column caption is dropped, so the next moves up.
      {"Name\r\n\r\n Size \r\n", {"Name", "", " Size "}, {"Name", "Size"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    // Entries split at CR LF, bare LF and bare CR and keep blanks and spaces. Column captions
    // break only at line feeds, so a bare CR stays inside, and they are trimmed with empty ones
    // dropped. A trailing CR LF adds no empty entry.
    EXPECT_EQ(SplitEntries(c.text), c.entries) << c.text;
    EXPECT_EQ(SplitColumnCaptions(c.text), c.columns) << c.text;
  }
}

TEST(LanguageFile, MalformedPartsAreSkippedAndCounted) {
  const std::string text =
      "<APPLICATION><FORMS>"
      "<FORM CAPTION='no id'><ITEM ID='A' CLASS='tlabel' CAPTION='x'/></FORM>"
      "<FORM ID='TForm'>"
      "<ITEM CLASS='tlabel' CAPTION='no id'/>"
      "<ITEM ID='B' CLASS='tpanel' CAPTION='unknown kind'/>"
      "<ITEM ID='C' CLASS='tlabel' CAPTION='kept'/>"
      "</FORM></FORMS>"
      "<STRINGS><ITEM VALUE='no id'/><ITEM ID='cDelete' VALUE='V'>Text wins</ITEM></STRINGS>"
      "<MENUITEMS><ITEM TITLE='no id'/><ITEM ID='N' TITLE='T'/></MENUITEMS>"
      "</APPLICATION>";
  // 'tpanel' is a CLASS the reader does not take, so that item is dropped while its well-formed
  // sibling is kept.
  const std::optional<LanguageFile> file = ParseLanguageFile(text);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->forms.size(), 1u);
  ASSERT_EQ(file->forms[0].items.size(), 1u);
  EXPECT_EQ(file->forms[0].items[0].text, "kept");
  ASSERT_EQ(file->strings.size(), 1u);
  // When an ITEM has both VALUE and element text, the element text is taken.
  EXPECT_EQ(file->strings[0].text, "Text wins");
  ASSERT_EQ(file->titles.size(), 1u);
  // The FORM without ID (and so its item), the two bad ITEMs, the string
  // and the title without ID.
  EXPECT_EQ(file->malformed, 5u);
}

TEST(LanguageFile, BrokenOrForeignDocuments) {
  EXPECT_FALSE(ParseLanguageFile(""));
  EXPECT_FALSE(ParseLanguageFile("just text"));
  // One byte over kMaxLanguageFileSize is refused, even though the rest is a well-formed element.
  EXPECT_FALSE(ParseLanguageFile(std::string(kMaxLanguageFileSize + 1, ' ') + "<A/>"));
  // Node titles apply without APPLICATION: they are read from the first element.
  const std::optional<LanguageFile> titles_only =
      ParseLanguageFile("<OTHER><MENUITEMS><ITEM ID='N' TITLE='T'/></MENUITEMS></OTHER>");
  ASSERT_TRUE(titles_only);
  EXPECT_TRUE(titles_only->forms.empty());
  EXPECT_EQ(titles_only->titles.size(), 1u);
  // A document cut in the middle keeps what came before the cut.
  const std::optional<LanguageFile> cut = ParseLanguageFile(
      "<APPLICATION><FORMS><FORM ID='F'><ITEM ID='A' CLASS='tbutton' CAPTION='ok'/><ITEM ID='B' "
      "CL");
  // The complete first item is kept and the item cut mid-attribute is dropped, without failing the
  // whole parse.
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->forms.size(), 1u);
  EXPECT_EQ(cut->forms[0].items.size(), 1u);
}

TEST(LanguageFile, ReadsFilesAndRefusesMissingOnes) {
  testing::TempDir dir;
  dir.Write("de.lng", "<APPLICATION><FORMS><FORM ID='F' CAPTION='Fenster'/></FORMS></APPLICATION>");
  const std::optional<LanguageFile> file = ReadLanguageFile(dir.Folder() + "de.lng");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->forms[0].caption, "Fenster");
  // A missing file and an empty path give no result rather than an empty LanguageFile.
  EXPECT_FALSE(ReadLanguageFile(dir.Folder() + "missing.lng"));
  EXPECT_FALSE(ReadLanguageFile(""));
}

}  // namespace
}  // namespace corvanta
