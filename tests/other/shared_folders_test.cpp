// "sharedimap.dat" lines and "acl.dat" entries.

#include <gtest/gtest.h>

#include "other/folder_acl.h"
#include "other/shared_folders.h"
#include "platform/file_io.h"
#include "store/server_layout.h"
#include "store/store_locks.h"
#include "support/mutation.h"
#include "support/temp_dir.h"

namespace corvanta::testing {
namespace {

// Tests the shared folder line "account\mailbox;name;domain", and TSharedFolders, which keeps
// blank lines while counting and indexing only non-empty ones. It also tests the ACL file, where
// each line is an account followed by comma-separated folder=rights entries. The ACL checks cover
// reading one folder's entries, changing them, writing the file, the path built under the mail
// folder, and damaged input.
TEST(SharedFoldersTest, LineFieldsRoundTrip) {
  // Blanks around every field are trimmed, and a missing domain after the last ";" reads as empty.
  const SharedFolderLine line = ParseSharedFolderLine(" joe@a.com \\ other ; Team ;");
  EXPECT_EQ(line.Account, "joe@a.com");
  EXPECT_EQ(line.Mailbox, "other");
  EXPECT_EQ(line.Name, "Team");
  EXPECT_EQ(line.Domain, "");
  EXPECT_EQ(BuildSharedFolderLine(line), "joe@a.com\\other;Team;");
  // A mailbox of blanks only is not written.
  EXPECT_EQ(BuildSharedFolderLine({"joe", "   ", "Team", "b.com"}), "joe;Team;b.com");
  // The 300-character account is cut to 255, then ";", "n" and ";" add 3, giving 258.
  EXPECT_EQ(BuildSharedFolderLine({std::string(300, 'a'), "", "n", ""}).size(), 255u + 2 + 1);
}

TEST(SharedFoldersTest, SeparatorsInFieldsAreRefused) {
  // CheckSharedFolderLine returns true for a refused line: a "\" in the account, or a ";" in the
  // mailbox, name or domain.
  EXPECT_FALSE(CheckSharedFolderLine({"joe@a.com", "box", "Team", "a.com"}));
  EXPECT_TRUE(CheckSharedFolderLine({"joe\\x", "", "Team", ""}));
  EXPECT_TRUE(CheckSharedFolderLine({"joe", "", "Te;am", ""}));
  EXPECT_TRUE(CheckSharedFolderLine({"joe", "b;x", "Team", ""}));
  EXPECT_TRUE(CheckSharedFolderLine({"joe", "", "Team", "a;b"}));
}

TEST(SharedFoldersTest, ListKeepsOtherLinesAndCountsNonEmptyOnes) {
  // Four physical lines hold two entries; index 1 is the second non-empty line, already trimmed.
  TSharedFolders folders("\r\na;One;\r\n\r\n  b;Two;x  \n");
  ASSERT_EQ(folders.Count(), 2u);
  EXPECT_EQ(folders.Items()[1], "b;Two;x");
  folders.Replace(1, "c;Three;");
  folders.Append("d;Four;");
  // The written text uses CR LF, the blank line between entries stays, and the leading blank line
  // does not appear.
  EXPECT_EQ(folders.Text(), "a;One;\r\n\r\nc;Three;\r\nd;Four;\r\n");
  folders.Remove(0);
  folders.Remove(0);
  folders.Remove(0);
  // Three removals take out all three entries, and nothing is written, not even the blank line.
  EXPECT_EQ(folders.Text(), "");
}

TEST(FolderAclTest, ReadsEntriesOfOneFolder) {
  const std::string text =
      "Joe@a.com,INBOX/Team=lrs,other=a\r\nann@a.com,inbox\\team=lrswipcda\r\nbob,x=l\r\n";
  // The folder matches whatever its letter case or level separator; the account keeps its case as
  // stored.
  const auto entries = ReadFolderRights(text, "Inbox\\Team");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Account, "Joe@a.com");
  EXPECT_EQ(entries[0].Rights, "lrs");
  EXPECT_EQ(entries[1].Rights, "lrswipcda");
  // Only the whole folder path matches, so "team" alone finds nothing.
  EXPECT_TRUE(ReadFolderRights(text, "team").empty());
}

TEST(FolderAclTest, ChangeCases) {
  struct Case {
    const char* text;
    const char* account;
    bool remove;
    const char* rights;
    const char* expected;
  };
  const Case cases[] = {
      {"", "joe", false, "lr", "joe,Team=lr\r\n"},
      {"JOE,team=l,x=r\r\n", "joe", false, "+rl", "JOE,x=r,Team=lr\r\n"},
      {"joe,Team=lrs\r\n", "joe", false, "-r", "joe,Team=ls\r\n"},
      {"joe,Team=lrs\r\n", "joe", false, "w", "joe,Team=w\r\n"},
      {"a,x=l\r\njoe,x=l,TEAM=r\r\nb,y=l\r\n", "joe", true, "", "a,x=l\r\njoe,x=l\r\nb,y=l\r\n"},
      // The last entry gone: the line goes.
      {"a,x=l\njoe,team=r\n", "joe", true, "", "a,x=l\n"},
      // Other lines keep their bytes; a new line follows a last line without break.
      {"a,x=l\nb", "joe", false, "+l", "a,x=l\nb\r\njoe,Team=l\r\n"},
      {"a,x=l\njoe,y=w\nb\n", "Joe", false, "r", "a,x=l\njoe,y=w,Team=r\nb\n"},
      {"a,x=l\r\n", "joe", true, "", "a,x=l\r\n"},
  };
  // In each change an entry for the account is taken out and, unless removing, put back at the end
  // with the folder spelled as passed. "+" adds rights, "-" takes them away, and plain rights
  // replace them; the account keeps the spelling it had in the file.
  for (const Case& c : cases)
    EXPECT_EQ(ChangeFolderRights(c.text, "Team", c.account, c.remove, c.rights), c.expected)
        << c.text;
  // "/" between levels finds the entry written with "\".
  EXPECT_EQ(ChangeFolderRights("joe,a\\b=l\r\n", "A/B", "joe", true, ""), "");
}

TEST(FolderAclTest, SetFolderRightsWritesTheFile) {
  TempDir dir;
  const std::string file = dir.Folder() + "acl.dat";
  // The first call creates the file in the existing folder.
  ASSERT_TRUE(SetFolderRights("Team", "joe", file, false, "lr"));
  ASSERT_TRUE(SetFolderRights("Team", "ann", file, false, "l"));
  ASSERT_TRUE(SetFolderRights("Team", "joe", file, true, ""));
  EXPECT_EQ(dir.Read("acl.dat"), "ann,Team=l\r\n");
  // A folder that does not exist makes SetFolderRights return false.
  EXPECT_FALSE(SetFolderRights("Team", "joe", dir.Folder() + "missing\\acl.dat", false, "l"));
}

TEST(FolderAclTest, FallbackPathStaysInTheMailFolder) {
  StoreLocks locks;
  ServerLayout layout(locks);
  layout.Paths.MailDir = "c:\\mail\\";
  // The path is the mail folder, then the domain, then the user, then acl.dat.
  EXPECT_EQ(AclFilePath(layout, std::nullopt, "joe@a.com"), "c:\\mail\\a.com\\joe\\acl.dat");
  // Refused are names missing either part, "..", "." alone, a path separator, a drive colon, or a
  // second "@".
  for (const char* bad : {"joe", "@a.com", "joe@", "..@a.com", "joe@..", "j\\oe@a.com", "joe@a/b",
                          "a@b@c", "joe@c:", "."})
    EXPECT_FALSE(AclFilePath(layout, std::nullopt, bad)) << bad;
}

TEST(FolderAclTest, DamagedFilesNeverCrash) {
  const std::string sample = "joe,a\\b=lrs,c=l\r\nann,a\\b=w\r\n";
  const auto visit = [](std::string_view text) {
    (void)ReadFolderRights(text, "a\\b");
    (void)ChangeFolderRights(text, "a\\b", "joe", false, "+w");
    (void)ChangeFolderRights(text, "a\\b", "ann", true, "");
  };
  // Each damaged copy goes through the reader and both kinds of change.
  ForEachBitFlip(sample, visit);
  ForEachTruncation(sample, visit);
}

}  // namespace
}  // namespace corvanta::testing
