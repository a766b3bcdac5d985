// The folders admind may touch are fixed when it starts: settings sent over
// the link cannot move a folder out of them, and no symbolic link in them,
// planted or swapped in during a command, leads out.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "admind_test_support.h"
#include "link/settings_commands.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::ResultOf;

namespace fs = std::filesystem;
namespace f = settings_fields;

// Checks that admind's file commands stay inside the folders fixed at its start, whatever mail
// path is saved over the link or on disk and whatever symbolic links sit in those folders or race
// into them. GetSettings fetches the current record, and SaveMailPath changes only the mail path
// on that record and saves it back. Probes use server paths with prefix 3 for the mail folder and
// 1 for the config folder. Each test ends by checking that the outside folder still holds only its
// one untouched file.
std::optional<SettingsRecord> GetSettings(ConsoleSide& console) {
  const auto reply = console.link.Exchange(BuildGetSettingsRequest().View());
  SettingsRecord record;
  if (!reply || !ReadGetSettingsReply(*reply, record)) return std::nullopt;
  return record;
}

// Returns the server's result code, or -1 when no record was fetched or the save got no reply;
// fetching first means every other setting is saved back unchanged.
std::int32_t SaveMailPath(ConsoleSide& console, const std::string& mail_path) {
  auto record = GetSettings(console);
  if (!record) return -1;
  record->Set(f::MailPath, mail_path);
  const auto reply = console.link.Exchange(BuildSaveSettingsRequest(*record).View());
  return reply ? ResultOf(*reply) : -1;
}

TEST(AdmindConfinement, SettingsCannotMoveAFolderOutOfTheFoldersServed) {
  testing::TempDir outside;
  outside.Write("shadow", "secret");
  AdmindServer server;
  ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port()));

  // Three outside targets: an absolute outside folder, a rooted path without a drive and a drive
  // root. Each save must answer 1, and "3shadow" must then fail to download, as it would succeed
  // had the mail folder moved to shadow's folder.
  for (const std::string& path : {outside.Folder(), std::string("\\etc\\"), std::string("C:\\")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(SaveMailPath(console, path), 1);
    EXPECT_EQ(console.link.DownloadFile("3shadow", true), std::nullopt);
    (void)console.link.UploadFile("3planted", "x", false, true);  // in the old mail folder
  }
  EXPECT_TRUE(server.log.Contains("settings refused: MailPath lies outside"));
  // Only shadow remains, so none of the uploads of "planted" reached the outside folder.
  EXPECT_EQ(testing::SnapshotFiles(outside.Native()).size(), 1u);
  // Inside the installation a folder may move.
  EXPECT_EQ(SaveMailPath(console, server.Folder() + "mail2\\"), 0);
  EXPECT_EQ(SaveMailPath(console, "mail3\\"), 0);
}

// A folder passed to the server at start joins those served, so moving the mail folder there
// succeeds and its file downloads.
TEST(AdmindConfinement, FoldersNamedAtStartAreServed) {
  testing::TempDir outside;
  outside.Write("kept.txt", "mail");
  AdmindServer server(testing::TestServerOptions(), {}, testing::ServerChecks::Fake,
                      {outside.Native()});
  ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port()));
  EXPECT_EQ(SaveMailPath(console, outside.Folder()), 0);
  EXPECT_EQ(console.link.DownloadFile("3kept.txt", true), Bytes("mail"));
}

TEST(AdmindConfinement, FoldersSavedBeforeTheStartWidenNothing) {
  testing::TempDir home;
  testing::TempDir outside;
  outside.Write("shadow", "secret");
  {
    testing::FolderInstallation setup(home.Folder());
    setup.settings.Record().Set(f::MailPath, outside.Folder());
    ASSERT_TRUE(setup.settings.SaveSettings().ok());
  }
  AdmindServer server(testing::TestServerOptions(), home.Folder());
  ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port()));
  // The mail path saved on disk points outside, yet the read, the write and the deletion (third
  // flag true) through it all fail.
  EXPECT_EQ(console.link.DownloadFile("3shadow", true), std::nullopt);
  EXPECT_FALSE(console.link.UploadFile("3shadow", "owned", false, true));
  EXPECT_FALSE(console.link.UploadFile("3shadow", "", true, true));
  EXPECT_EQ(outside.Read("shadow"), "secret");
}

class AdmindLinksTest : public ::testing::Test {
 protected:
  // The inside copy holds "inside" and the outside one "secret", so any read returning "secret"
  // can only have come through a link out.
  void SetUp() override {
    outside_.Write("secret.txt", "secret");
    fs::create_directories(Native("config/real"));
    ASSERT_TRUE(WriteFileAtomic(FromNativePath(Native("config/real/secret.txt")), "inside").ok());
    ASSERT_TRUE(console_.LogOn(server_.Port()));
  }
  std::string Native(std::string_view relative) const {
    return fs::path(NativePath(server_.Folder())) / relative;
  }

  testing::TempDir outside_;
  AdmindServer server_;
  ConsoleSide console_;
};

TEST_F(AdmindLinksTest, ALinkedFileIsNeitherReadNorWrittenThrough) {
  fs::create_symlink(outside_.Native() + "/secret.txt", Native("config/linked.txt"));
  EXPECT_EQ(console_.link.DownloadFile("1linked.txt", true), std::nullopt);
  EXPECT_FALSE(console_.link.UploadFile("1linked.txt", "owned", false, true));
  EXPECT_FALSE(console_.link.UploadFile("1linked.txt", "", true, true));
  EXPECT_EQ(outside_.Read("secret.txt"), "secret");
  EXPECT_TRUE(fs::is_symlink(Native("config/linked.txt")));
}

// Two threads: one swaps a folder for a link to the outside and back, the
// other reads and writes through it; not one command may reach outside.
TEST_F(AdmindLinksTest, AFolderSwappedForALinkDuringCommandsLeadsNowhere) {
  std::atomic<bool> done{false};
  // Each round removes flip, renames real to flip and back, then makes flip a directory link to
  // the outside, so "1flip\\secret.txt" names by turns the inside file, nothing, and the linked
  // outside file; errors are ignored because every step races the server.
  std::thread swapper([&] {
    const std::string flip = Native("config/flip");
    while (!done) {
      std::error_code ignored;
      fs::remove(flip, ignored);
      fs::rename(Native("config/real"), flip, ignored);
      fs::rename(flip, Native("config/real"), ignored);
      fs::create_directory_symlink(outside_.Native(), flip, ignored);
      std::this_thread::yield();
    }
  });
  int outside_reads = 0;
  for (int i = 0; i < 300; ++i) {
    const auto read = console_.link.DownloadFile("1flip\\secret.txt", true);
    if (read && *read == "secret") ++outside_reads;
    (void)console_.link.UploadFile("1flip\\secret.txt", "owned", false, true);
    (void)console_.link.UploadFile("1flip\\planted.txt", "owned", false, true);
  }
  // The swapper is stopped and joined before the outside folder is inspected, so no link appears
  // during the checks.
  done = true;
  swapper.join();
  EXPECT_EQ(outside_reads, 0);
  EXPECT_EQ(outside_.Read("secret.txt"), "secret");
  EXPECT_EQ(testing::SnapshotFiles(outside_.Native()).size(), 1u);
}

}  // namespace
}  // namespace corvanta
