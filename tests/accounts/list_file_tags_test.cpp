// The list-file tag table: every tag names its file and example, the unused
// tags are absent, and names from edits and editors resolve as their rows say.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "accounts/list_file_tags.h"

namespace corvanta::testing {
namespace {

// Both folders end in a backslash, and each expected path is one of them plus a file name. For
// example, ConfigDir plus "messages.dat" gives "C:\\Quorm\\config\\messages.dat". Rows such as
// tags 31, 52 and 62 sit under ProgramDir instead.
ServerPaths Paths() {
  ServerPaths paths;
  paths.ProgramDir = "C:\\Quorm\\";
  paths.ConfigDir = "C:\\Quorm\\config\\";
  return paths;
}

TEST(ListFileTagsTest, TableIsCompleteAndUnique) {
  std::set<int> tags;
  // insert().second is false for a number already in the set, so a repeated tag fails and prints
  // that tag.
  for (const ListFileTag& row : ListFileTags()) EXPECT_TRUE(tags.insert(row.tag).second) << row.tag;
  // The numbers 0 and 79 lie just outside the 1..78 range, and the other six are the gaps inside
  // it.
  for (int unused : {0, 6, 45, 46, 49, 50, 61, 79}) EXPECT_EQ(FindListFileTag(unused), nullptr);
  EXPECT_EQ(tags.size(), 72u);  // 1..78 without the six unused tags
  EXPECT_EQ(*tags.begin(), 1);
  EXPECT_EQ(*tags.rbegin(), 78);
}

TEST(ListFileTagsTest, FixedFilesAndExamples) {
  struct Case {
    int tag;
    const char* path;
    const char* example;
    ListFileOpener opener;
  };
  const Case cases[] = {
      {5, "C:\\Quorm\\config\\externalbypass.dat", "bypass.dat", ListFileOpener::TextEditor},
      {11, "C:\\Quorm\\config\\messages.dat", "messages.dat", ListFileOpener::TextEditor},
      {31, "C:\\Quorm\\ldap\\slapd.conf", "", ListFileOpener::TextEditor},
      {47, "C:\\Quorm\\config\\db.ini", "db.ini", ListFileOpener::TextEditor},
      {52, "C:\\Quorm\\Spam\\spambypass.dat", "bypass.dat", ListFileOpener::TextEditor},
      {62, "C:\\Quorm\\readme.txt", "", ListFileOpener::ReadOnlyEditor},
      {65, "C:\\Quorm\\examples\\formalsyntax.dat", "", ListFileOpener::ReadOnlyEditor},
      {8, "C:\\Quorm\\config\\default.ini", "", ListFileOpener::AccountDefaults},
      {72, "C:\\Quorm\\config\\virusmsgadmin.txt", "variables.dat", ListFileOpener::TextEditor},
      {78, "C:\\Quorm\\config\\virusmsgsenderbypass.txt", "bypass.dat", ListFileOpener::TextEditor},
  };
  for (const Case& c : cases) {
    const ListFileTag* row = FindListFileTag(c.tag);
    ASSERT_NE(row, nullptr) << c.tag;
    // Default fields give no edit or editor to read, so only rows with a fixed file resolve here.
    // An empty example string means the row has none; tags 31, 62, 65 and 8 are like this.
    const auto target = ResolveListFile(*row, Paths(), {});
    ASSERT_TRUE(target) << c.tag;
    EXPECT_EQ(target->path, c.path) << c.tag;
    EXPECT_EQ(target->example, c.example) << c.tag;
    EXPECT_EQ(target->opener, c.opener) << c.tag;
  }
}

TEST(ListFileTagsTest, NamesFromEditsAndEditors) {
  ListFileFields fields;
  // The member-list edit's text carries ";extra", and tag 35 is expected to resolve to the part
  // before the semicolon. The function returns an empty string for any other edit, which is how
  // tag 4 gets its empty edit.
  fields.text = [](std::string_view edit) -> std::string {
    if (edit == "ListServerListFile") return "lists\\members.txt;extra";
    if (edit == "SubListFileEdit") return "join.txt";
    return {};
  };
  // Only tag 3 has an editor answer here. The return value is built as a std::string in both
  // branches so the lambda has a single return type.
  fields.editor_file = [](int tag) {
    return tag == 3 ? std::string("example.com\\autoresp\\a.txt") : std::string();
  };
  // A missing target is mapped to the text "(none)", so absence and real paths compare in the same
  // string form.
  auto path = [&](int tag) {
    const auto target = ResolveListFile(*FindListFileTag(tag), Paths(), fields);
    return target ? target->path : std::string("(none)");
  };
  EXPECT_EQ(path(35), "lists\\members.txt");
  EXPECT_EQ(path(2), "join.txt");
  EXPECT_EQ(path(3), "example.com\\autoresp\\a.txt");
  EXPECT_EQ(path(4), "(none)");   // an empty edit opens nothing
  EXPECT_EQ(path(23), "(none)");  // no editor to ask
  // With default fields, the edit-backed tag 2 resolves to nothing. Once fields are given, the
  // same tag resolves to "join.txt".
  EXPECT_EQ(ResolveListFile(*FindListFileTag(2), Paths(), {}), std::nullopt);
}

}  // namespace
}  // namespace corvanta::testing
