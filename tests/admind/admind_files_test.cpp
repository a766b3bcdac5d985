// File commands against admind: download, upload (atomic, folders made as
// needed), deletion, numbered names and folder trees, and the paths they
// refuse.

#include <gtest/gtest.h>

#include <filesystem>

#include "admind_test_support.h"
#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "link/server_path.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;

// Exercises admind's file commands through a console logged on to a fresh server, with Native,
// Write and Read reaching the same installation directly on disk to arrange files and check
// results. Write creates parent folders and writes atomically; Read gives nullopt for anything
// that did not read as a file. The checks show that server path prefix 1 maps to the config folder
// and 3 to the mail folder. Tests cover round trips, large replies on plain and compressed links,
// refused paths, numbered free names and folder tree deletion.
class AdmindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    ASSERT_TRUE(console_.LogOn(server_.Port()));
  }
  std::string Native(std::string_view relative) const {
    return std::filesystem::path(NativePath(server_.Folder())) / relative;
  }
  void Write(std::string_view relative, std::string_view data) const {
    std::filesystem::create_directories(std::filesystem::path(Native(relative)).parent_path());
    ASSERT_TRUE(WriteFileAtomic(FromNativePath(Native(relative)), data).ok());
  }
  std::optional<Bytes> Read(std::string_view relative) const {
    FileContent file = ReadFileBytes(FromNativePath(Native(relative)));
    if (file.outcome != ReadOutcome::Read) return std::nullopt;
    return file.data;
  }

  AdmindServer server_;
  ConsoleSide console_;
};

TEST_F(AdmindFilesTest, DownloadUploadAndDeleteRoundTrip) {
  Bytes binary;
  // Since 7 is odd, i * 7 cycles through all 256 byte values, zero included, so no byte is lost or
  // altered on the way.
  for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>(i * 7));
  Write("config/relay.dat", binary);
  EXPECT_EQ(console_.link.DownloadFile("1relay.dat", true), binary);
  // An empty file is content, a missing one is a failure.
  Write("config/empty.dat", "");
  EXPECT_EQ(console_.link.DownloadFile("1empty.dat", true), Bytes());
  EXPECT_EQ(console_.link.DownloadFile("1missing.dat", true), std::nullopt);
  // "1" alone names the config folder itself, which is not downloadable.
  EXPECT_EQ(console_.link.DownloadFile("1", true), std::nullopt);  // a folder

  ASSERT_TRUE(console_.link.UploadFile("3example.com\\jdoe\\acl.dat", "jdoe rw\r\n", false, true));
  EXPECT_EQ(Read("mail/example.com/jdoe/acl.dat"), "jdoe rw\r\n");
  ASSERT_TRUE(console_.link.UploadFile("1relay.dat", "10.0.0.1\r\n", false, true));
  EXPECT_EQ(Read("config/relay.dat"), "10.0.0.1\r\n");
  // Nothing of the atomic write is left behind.
  EXPECT_EQ(testing::SnapshotFiles(Native("config")).size(), 2u);

  // A true third flag turns the upload into a deletion; the next lines show it fails on a missing
  // file and on a folder.
  ASSERT_TRUE(console_.link.UploadFile("1relay.dat", "", true, true));
  EXPECT_EQ(Read("config/relay.dat"), std::nullopt);
  EXPECT_FALSE(console_.link.UploadFile("1relay.dat", "", true, true));    // gone already
  EXPECT_FALSE(console_.link.UploadFile("3example.com", "", true, true));  // a folder stays
  EXPECT_TRUE(std::filesystem::is_directory(Native("mail/example.com")));
}

TEST_F(AdmindFilesTest, LargeDownloadsArriveWholeOnPlainAndCompressedLinks) {
  // Several frame pieces and a tail, sent as they are enciphered; bytes
  // that deflate only a little, so the compressed frame has pieces too.
  Bytes content(3 * kFramePiece + 5, '\0');
  std::uint32_t state = 1;
  for (char& c : content) {
    // Unsigned wrap-around keeps this a mod-2^32 generator; keeping bits 16 to 21 gives bytes 0 to
    // 63. From state 1 the first state is 1103527590, and 1103527590 >> 16 is 16838, whose low six
    // bits give 6.
    state = state * 1103515245 + 12345;
    c = static_cast<char>((state >> 16) & 0x3F);
  }
  Write("config/large.dat", content);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    // A new console for each mode, since compression is chosen at LogOn.
    ConsoleSide console;
    ASSERT_TRUE(console.LogOn(server_.Port(), compressed));
    EXPECT_EQ(console.link.CompressionOn(), compressed);
    const auto downloaded = console.link.DownloadFile("1large.dat", true);
    ASSERT_TRUE(downloaded.has_value());
    EXPECT_TRUE(*downloaded == content);
    // The session goes on in step after the large reply.
    EXPECT_EQ(console.link.DownloadFile("1large.dat", true).value_or("").size(), content.size());
  }
}

TEST_F(AdmindFilesTest, PathsOutsideTheInstallationAreRefused) {
  testing::TempDir outside;
  outside.Write("secret.txt", "secret");
  std::filesystem::create_directories(Native("config"));
  // The config/away link makes "1away\\secret.txt" a path inside config that resolves outside.
  std::filesystem::create_directory_symlink(outside.Native(), Native("config/away"));
  const std::string outside_file = outside.Folder() + "secret.txt";
  // Parent climbs, the link, absolute outside and system paths, a mail path climbing into config
  // (a file inside the installation, refused because it leaves the mail folder), and the backup
  // path.
  const std::string paths[] = {
      "1..\\..\\secret.txt",
      "1away\\secret.txt",
      "0" + outside_file,
      "0/etc/passwd",
      "1/etc/passwd",
      "3..\\config\\relay.dat",
      std::string(kBackupServerPath),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(console_.link.DownloadFile(path, true), std::nullopt);
    EXPECT_FALSE(console_.link.UploadFile(path, "owned", false, true));
    EXPECT_FALSE(console_.link.UploadFile(path, "", true, true));
  }
  EXPECT_EQ(outside.Read("secret.txt"), "secret");
  EXPECT_EQ(testing::SnapshotFiles(outside.Native()).size(), 1u);
  EXPECT_TRUE(console_.link.IsConnected());  // refusals keep the session
}

TEST_F(AdmindFilesTest, FindFreeFileNameCountsUpInTheFolder) {
  // With 00003 and 00004 taken, a search starting at 3 skips both and answers 5 as
  // "1lists\\00005.txt", which decodes to ConfigDir plus "lists\\00005.txt".
  Write("config/lists/00003.txt", "");
  Write("config/lists/00004.txt", "");
  auto request = BuildFindFreeFileNameRequest(3, "1lists\\", ".txt");
  ASSERT_TRUE(request.has_value());
  ASSERT_TRUE(console_.link.SendCommand(*request));
  EXPECT_EQ(request->ResultCode(), 0);
  const FreeFileName free = ReadFindFreeFileNameReply(*request);
  EXPECT_EQ(free.number, 5);
  EXPECT_EQ(free.name, "1lists\\00005.txt");
  EXPECT_EQ(DecodeServerPath(free.name, server_.Installation().layout.Paths),
            server_.Installation().layout.Paths.ConfigDir + "lists\\00005.txt");

  // A suffix that leaves the folder, or a folder outside, is refused.
  for (const auto& [folder, suffix] : {std::pair{"1lists\\", "\\..\\x"},
                                       std::pair{"1lists\\", "/x"}, std::pair{"1..\\", ".txt"}}) {
    // Suffixes that climb out or carry a separator, and a folder above config, must each get a
    // nonzero result.
    auto refused = BuildFindFreeFileNameRequest(0, folder, suffix);
    ASSERT_TRUE(console_.link.SendCommand(*refused));
    EXPECT_NE(refused->ResultCode(), 0) << folder << suffix;
  }
}

TEST_F(AdmindFilesTest, FolderTreesGoOnlyStrictlyBelowTheMailFolder) {
  Write("mail/example.com/jdoe/inbox/1.eml", "mail");
  Write("config/example.com/users.cfg", "keep");
  // The mail folder itself in both its prefixed and absolute forms, a config folder, "2", and a
  // climb out of mail are all refused, and the files under them survive.
  const std::string refused[] = {"3", "0" + server_.Installation().layout.Paths.MailDir,
                                 "1example.com", "2", "3..\\config"};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    auto request = BuildDeleteFolderTreeRequest(path, "");
    const auto reply = console_.link.Exchange(request->View());
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(testing::ResultOf(*reply), 0);
  }
  EXPECT_EQ(Read("config/example.com/users.cfg"), "keep");
  EXPECT_EQ(Read("mail/example.com/jdoe/inbox/1.eml"), "mail");

  // Deleting one user's folder, passed with the account's address, leaves the domain folder above
  // it.
  ASSERT_TRUE(console_.link.DeleteFolderTree("3example.com\\jdoe\\", "jdoe@example.com"));
  EXPECT_FALSE(std::filesystem::exists(Native("mail/example.com/jdoe")));
  EXPECT_TRUE(std::filesystem::exists(Native("mail/example.com")));
}

}  // namespace
}  // namespace corvanta
