// Server folders, path.cfg and the names the store makes.
#include <gtest/gtest.h>

#include <set>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/server_layout.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Records each connection attempt as share|user|password and reports failure. The layout carries
// on regardless.
class RecordingShares : public ShareConnector {
 public:
  bool Connect(std::string_view share, std::string_view user, std::string_view password) override {
    calls.push_back(std::string(share) + "|" + std::string(user) + "|" + std::string(password));
    return false;  // failures are ignored
  }
  std::vector<std::string> calls;
};

// Tests write path.cfg before calling Start, so the file is present when the startup paths are
// resolved.
class ServerLayoutTest : public ::testing::Test {
 protected:
  void Start() { layout.ResolveStartupPaths(dir.Folder(), shares); }
  testing::TempDir dir;
  // Declared before layout, which is constructed from it.
  StoreLocks locks;
  ServerLayout layout{locks};
  RecordingShares shares;
};

// Without path.cfg every folder lies under the installation folder, with backslash separators. The
// retry folder sits under the forward folder, and no share is connected.
TEST_F(ServerLayoutTest, DefaultsWithoutPathConfig) {
  Start();
  const std::string root = dir.Folder();
  EXPECT_EQ(layout.Paths.ProgramDir, root);
  EXPECT_EQ(layout.Paths.ConfigDir, root + "config\\");
  EXPECT_EQ(layout.Paths.HtmlTempDir, root + "html\\temp\\");
  EXPECT_EQ(layout.Paths.SpamDir, root + "Spam\\");
  EXPECT_EQ(layout.Paths.ForwardDir, root + "mail\\forward\\");
  EXPECT_EQ(layout.Paths.RetryDir, root + "mail\\forward\\retry\\");
  EXPECT_EQ(layout.UniqueNamePrefix, "");
  EXPECT_TRUE(shares.calls.empty());
}

TEST_F(ServerLayoutTest, PathConfigLinesCountEmptyAndCommentLines) {
  dir.Write("path.cfg",
            "\r\n"                                      // 1: empty, ConfigDir stays
            "D:\\web\r\n"                               // 2: HtmlDir, backslash added
            "# comment only\r\n"                        // 3: counted, nothing taken
            "  node1  \r\n"                             // 4: unique-name prefix, trimmed
            "\\\\srv\\share;bob;pw | \\\\srv\\two\r\n"  // 5: shares
            "E:\\spam\\\r\n"                            // 6
            "\r\n"                                      // 7
            "F:\\queue\r\n"                             // 8: ForwardDir
            "\r\n"                                      // 9
            "10.0.0.5 | 10.0.0.9\r\n"                   // 10: BindIPs | outgoing address
            "mail.example.com # host\r\n"               // 11: HostName
            "ignored\r\n");                             // 12: past the end
  Start();
  EXPECT_EQ(layout.Paths.ConfigDir, dir.Folder() + "config\\");
  EXPECT_EQ(layout.Paths.HtmlDir, "D:\\web\\");
  EXPECT_EQ(layout.Paths.HtmlTempDir, dir.Folder() + "html\\temp\\");
  EXPECT_EQ(layout.Overrides.UniqueNamePrefix, "node1");
  EXPECT_EQ(layout.Paths.SpamDir, "E:\\spam\\");
  EXPECT_EQ(layout.Paths.ForwardDir, "F:\\queue\\");
  // RetryDir keeps its default rather than following the moved ForwardDir.
  EXPECT_EQ(layout.Paths.RetryDir, dir.Folder() + "mail\\forward\\retry\\");
  EXPECT_EQ(layout.Overrides.BindIPs, "10.0.0.5");
  EXPECT_EQ(layout.Text.OutgoingBindAddress, "10.0.0.9");
  EXPECT_EQ(layout.Overrides.HostName, "mail.example.com");
  // Entries are split on |, and each entry is share;user;password. An entry without credentials is
  // passed empty user and password.
  const std::vector<std::string> expected_shares = {"\\\\srv\\share|bob|pw", "\\\\srv\\two||"};
  EXPECT_EQ(shares.calls, expected_shares);
}

TEST_F(ServerLayoutTest, FirstLineMovesConfigDirAndServerTitleIsReadThere) {
  // When the first line names a folder, ConfigDir moves there. servertitle.dat is then read from
  // the new folder, without its CRLF.
  dir.Write("path.cfg", dir.Folder() + "elsewhere\r\n");
  dir.Write("elsewhere/servertitle.dat", "Moved title\r\n");
  Start();
  EXPECT_EQ(layout.Paths.ConfigDir, dir.Folder() + "elsewhere\\");
  EXPECT_EQ(layout.Text.ServerTitle, "Moved title");
}

TEST_F(ServerLayoutTest, SettingsPathsDefaultsOverridesAndPrefix) {
  // Only the prefix, bind-address and host lines are filled. The outgoing part after | is empty.
  dir.Write("path.cfg", "\r\n\r\n\r\npre\r\n\r\n\r\n\r\n\r\n\r\n1.2.3.4|\r\nhost.from.path\r\n");
  Start();
  SettingsPathFields fields;
  fields.MailPath = "X:\\mailroot";
  // A 250-character path is cut to 240 before the backslash is added.
  fields.ArchivePath = std::string(250, 'a');
  fields.BindIPs = "edited";
  fields.HostName = "edited.by.user";
  fields.FileNameTag = " Q7 ";
  // Fills defaults, adds trailing backslashes and sets layout.Paths. BindIPs and HostName are
  // replaced by path.cfg's values.
  layout.ResolveSettingsPaths(fields);
  EXPECT_EQ(fields.TempPath, dir.Folder() + "temp\\");
  EXPECT_EQ(fields.MailPath, "X:\\mailroot\\");
  EXPECT_EQ(layout.Paths.MailDir, "X:\\mailroot\\");
  EXPECT_EQ(fields.ArchivePath, std::string(240, 'a') + "\\");
  // ForwardDir follows MailDir when path.cfg does not set it.
  EXPECT_EQ(layout.Paths.ForwardDir, "X:\\mailroot\\forward\\");
  EXPECT_EQ(fields.BindIPs, "1.2.3.4");
  EXPECT_EQ(fields.HostName, "host.from.path");  // replaced again at every load
  EXPECT_EQ(fields.FileNameTag, "Q7");
  // The unique-name prefix is path.cfg's prefix followed by the trimmed file-name tag.
  EXPECT_EQ(layout.UniqueNamePrefix, "preQ7");
}

TEST_F(ServerLayoutTest, RelativeFoldersLieInTheInstallationFolder) {
  // Relative names in path.cfg resolve against the installation folder.
  dir.Write("path.cfg", "cfg\r\n\r\n\r\n\r\n\r\n\r\n\r\nqueue\r\n");
  Start();
  EXPECT_EQ(layout.Paths.ConfigDir, dir.Folder() + "cfg\\");
  EXPECT_EQ(layout.Paths.ForwardDir, dir.Folder() + "queue\\");
  SettingsPathFields fields;
  fields.MailPath = "mail\\";  // the built-in default is relative
  fields.LogPath = "D:\\logs";
  layout.ResolveSettingsPaths(fields);
  EXPECT_EQ(fields.MailPath, "mail\\");  // the record keeps what it holds
  EXPECT_EQ(layout.Paths.MailDir, dir.Folder() + "mail\\");
  EXPECT_EQ(layout.Paths.LogDir, "D:\\logs\\");
}

TEST_F(ServerLayoutTest, FullLengthPathKeepsItsStoredValue) {
  Start();
  SettingsPathFields fields;
  const std::string full = "L:\\" + std::string(252, 'L');  // 255 characters
  fields.LogPath = full;
  // This 255-character value stays as stored, and only the resolved folder gains the backslash.
  layout.ResolveSettingsPaths(fields);
  EXPECT_EQ(fields.LogPath, full);
  EXPECT_EQ(layout.Paths.LogDir, full + "\\");
}

TEST_F(ServerLayoutTest, FileNameResolution) {
  Start();
  const std::string config = layout.Paths.ConfigDir;
  // An empty name stays empty, and a bare name goes under ConfigDir. Drive and UNC paths are kept
  // as given, in both resolvers.
  EXPECT_EQ(layout.ResolveConfigFile(""), "");
  EXPECT_EQ(layout.ResolveConfigFile("list.dat"), config + "list.dat");
  EXPECT_EQ(layout.ResolveConfigFile("C:\\lists\\a.dat"), "C:\\lists\\a.dat");
  EXPECT_EQ(layout.ResolveConfigFile("\\\\srv\\a.dat"), "\\\\srv\\a.dat");
  EXPECT_EQ(layout.ResolveDomainFile("example.com", "autoresp\\", "hi.txt"),
            config + "example.com\\autoresp\\hi.txt");
  EXPECT_EQ(layout.ResolveDomainFile("example.com", "autoresp\\", "C:\\hi.txt"), "C:\\hi.txt");
}

TEST_F(ServerLayoutTest, MailboxFolders) {
  Start();
  const std::string mail = layout.Paths.MailDir;
  // Relative mailboxes go under MailDir. With the IMAP flag on, an inbox folder is appended:
  // "inbox" by default, otherwise the first ;-separated entry of the setting, cut to 63
  // characters.
  EXPECT_EQ(layout.MailboxFolder("example.com\\john", false, ""), mail + "example.com\\john\\");
  EXPECT_EQ(layout.MailboxFolder("D:\\boxes\\john\\", false, ""), "D:\\boxes\\john\\");
  EXPECT_EQ(layout.MailboxFolder("example.com\\john", true, ""),
            mail + "example.com\\john\\inbox\\");
  EXPECT_EQ(layout.MailboxFolder("j", true, "Posteingang;Sent"), mail + "j\\Posteingang\\");
  EXPECT_EQ(layout.MailboxFolder("j", true, std::string(80, 'f')),
            mail + "j\\" + std::string(63, 'f') + "\\");
}

TEST_F(ServerLayoutTest, UniqueNamesDifferWithinOneSecond) {
  Start();
  const std::string folder = dir.Folder() + "queue\\new";
  const std::string first = layout.MakeUniqueFileName(folder, ".tmp");
  ASSERT_FALSE(first.empty());
  // The first name ends in counter 0001, and the file is created at once, so the name is reserved
  // on disk.
  EXPECT_EQ(first.substr(first.size() - 8), "0001.tmp");
  EXPECT_TRUE(FileExists(first));
  std::set<std::string> names = {first};
  for (int i = 0; i < 50; ++i) names.insert(layout.MakeUniqueFileName(folder, ".tmp"));
  // All 51 names differ even within one second, because the counter advances on each call.
  EXPECT_EQ(names.size(), 51u);
  // folder + prefix + 14 digits of time + 4 hex digits + extension
  EXPECT_EQ(first.size(), IncludeTrailingBackslash(folder).size() + 14 + 4 + 4);
}

TEST(UniqueFileName, SkipsANameTakenByAnotherProcess) {
  testing::TempDir dir;
  StoreLocks locks;
  // The clock callback returns fixed parts, so every name carries the same time digits.
  ServerLayout layout(locks, [] { return DateTimeParts{2026, 12, 12, 9, 5, 7, 0}; });
  layout.UniqueNamePrefix = "n1";
  // Another program already wrote the name the first counter would give.
  dir.Write(
      "q/n120261212090507"
      "0001.msg",
      "theirs");
  // The counter-1 name already exists, so the next counter, 0002, is used and the other file is
  // left untouched. The following call continues at 0003.
  const std::string name = layout.MakeUniqueFileName(dir.Folder() + "q", ".msg");
  EXPECT_EQ(name, dir.Folder() + "q\\n1202612120905070002.msg");
  EXPECT_EQ(dir.Read("q/n1202612120905070001.msg"), "theirs");
  EXPECT_EQ(layout.MakeUniqueFileName(dir.Folder() + "q", ".msg"),
            dir.Folder() + "q\\n1202612120905070003.msg");
}

TEST(NumberedFileName, TakesTheFirstFreeNumberAndStopsAtTheLimit) {
  testing::TempDir dir;
  dir.Write("00007.msg", "");
  dir.Write("00008.msg", "");
  // The search starts at 7, skips the existing 00007 and 00008, and returns the first free
  // five-digit name with its number.
  const auto next = ServerLayout::MakeNumberedFileName(dir.Folder(), ".msg", 7);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, "00009.msg");
  EXPECT_EQ(next->number, 9);
  dir.Write("99999.msg", "");
  // Starting at 99999 with that name taken gives no result.
  EXPECT_FALSE(ServerLayout::MakeNumberedFileName(dir.Folder(), ".msg", 99999));
}

TEST(EnsureFolder, CreatesParentsAndRefusesTinyPaths) {
  testing::TempDir dir;
  // Missing parents are created. A trailing backslash is optional, and an existing folder
  // succeeds. A bare drive, or a path under an existing file, is refused.
  EXPECT_TRUE(EnsureFolder(dir.Folder() + "a\\b\\c\\"));
  EXPECT_TRUE(dir.Exists("a/b/c"));
  EXPECT_TRUE(EnsureFolder(dir.Folder() + "a\\b\\c"));  // already there
  EXPECT_FALSE(EnsureFolder("q:"));
  dir.Write("file", "x");
  EXPECT_FALSE(EnsureFolder(dir.Folder() + "file\\sub"));
}

}  // namespace
}  // namespace corvanta
