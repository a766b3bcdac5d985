// Deleting mailbox folder trees and telling the groupware service.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage_test_support.h"
#include "store/storage/channel_request.h"
#include "store/storage/store.h"
#include "support/faulty_file_system.h"

namespace corvanta {
namespace {

using testing::RecordingServiceChannel;
using testing::StoreInstallation;

// Ann has a nested message and a loose file, bob has one message, and a config file sits outside
// the mail folder, so each test can check what must survive.
class FolderTreeTest : public ::testing::Test {
 protected:
  FolderTreeTest() {
    inst.Write("mail/example.com/ann/inbox/1.imap", "m1");
    inst.Write("mail/example.com/ann/2.tmp", "m2");
    inst.Write("mail/example.com/bob/3.tmp", "m3");
    inst.Write("config/example.com/users.cfg", "");
  }
  StoreInstallation inst;
  // A temporary folder outside the program folder, used as a link target and as a path that must
  // be refused.
  testing::TempDir outside;
};

TEST_F(FolderTreeTest, DeletesTheWholeTree) {
  // An empty owner means no groupware request, as the last check of this test shows.
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/ann"), ""));
  EXPECT_FALSE(inst.Exists("mail/example.com/ann"));
  EXPECT_TRUE(inst.Exists("mail/example.com/bob/3.tmp"));
  // The domain folder with a trailing separator goes with bob inside, but "mail" itself stays.
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/"), ""));
  EXPECT_TRUE(inst.Exists("mail"));
  EXPECT_FALSE(inst.Exists("mail/example.com"));
  EXPECT_TRUE(inst.channel.requests.empty());  // no owner
}

TEST_F(FolderTreeTest, RefusesFoldersThatAreNotMailboxesOfThisInstallation) {
  outside.Write("keep.txt", "x");
  std::filesystem::create_symlink(outside.Native(), inst.dir.Native() + "/mail/example.com/link");
  // Each entry is refused with an owner given, and the checks after the loop find every file in
  // place and no request sent, so a refusal deletes nothing and tells nobody.
  const std::string refused[] = {
      "",
      "C:",
      "\\x",
      "example.com\\ann\\",  // relative
      inst.Folder("mail"),
      inst.Folder("mail\\"),
      inst.Folder(""),
      inst.Folder("config"),
      inst.Folder("config/example.com"),  // inside the installation, not the mail folder
      inst.Folder("mail/example.com/./ann"),
      inst.Folder("mail/example.com/ann/../bob"),  // dots are refused as written
      inst.Folder("mail/forward/retry"),           // the queues are no mailboxes
      inst.Folder("mail/forward/x"),
      inst.Folder("mail/example.com/ann/../../../"),
      inst.Folder("mail/example.com/ann/../../../../") + "corvanta-x",
      outside.Folder(),
      inst.Folder("mail/example.com/link"),           // a link itself
      inst.Folder("mail/example.com/link/") + "sub",  // through a link, outside
      inst.dir.Folder().substr(0, inst.dir.Folder().size() - 1) + "-sibling\\mail\\",
  };
  for (const std::string& folder : refused) {
    EXPECT_FALSE(inst.store.DeleteFolderTree(folder, "ann@example.com")) << folder;
  }
  EXPECT_TRUE(inst.Exists("mail/example.com/ann/inbox/1.imap"));
  EXPECT_TRUE(inst.Exists("config/example.com/users.cfg"));
  EXPECT_TRUE(inst.Exists("mail/example.com/bob/3.tmp"));
  EXPECT_TRUE(outside.Exists("keep.txt"));
  EXPECT_TRUE(inst.channel.requests.empty());
}

TEST_F(FolderTreeTest, LinksInsideAreRemovedNotFollowed) {
  outside.Write("data/keep.txt", "x");
  // One directory link and one file link inside ann's mailbox, both pointing at outside's data.
  std::filesystem::create_directory_symlink(outside.Native() + "/data",
                                            inst.dir.Native() + "/mail/example.com/ann/linked");
  std::filesystem::create_symlink(outside.Native() + "/data/keep.txt",
                                  inst.dir.Native() + "/mail/example.com/ann/file-link");
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/ann"), ""));
  EXPECT_FALSE(inst.Exists("mail/example.com/ann"));
  // The target keeps its content, so the file link was removed rather than written through.
  EXPECT_EQ(outside.Read("data/keep.txt"), "x");
}

TEST_F(FolderTreeTest, TellsGroupwareThatTheOwnerIsGone) {
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/ann"), "ann@example.com"));
  // ASSERT stops the test before requests[0] is read from an empty list.
  ASSERT_EQ(inst.channel.requests.size(), 1u);
  EXPECT_EQ(inst.channel.requests[0].service, ServiceKind::GroupWare);
  // kGroupWareFunctionRequest, the length after the first four bytes, then the Base64 fields
  // "DeleteOwner", "ann@example.com" and three empty ones.
  const std::string body = "RGVsZXRlT3duZXI=;YW5uQGV4YW1wbGUuY29t;;;";
  // The length byte is 4 + body.size(): the body has 40 characters, so the byte is 44, followed by
  // three zero bytes; this expected value is only right while that sum fits in one byte.
  const Bytes expected = std::string("\x09\x10\x00\x00", 4) +
                         std::string(1, static_cast<char>(4 + body.size())) +
                         std::string("\x00\x00\x00", 3) + body;
  EXPECT_EQ(inst.channel.requests[0].bytes, expected);
  // The request built directly must match the one recorded, so both come from the same encoding.
  EXPECT_EQ(DeleteOwnerRequest("ann@example.com"), expected);

  // A folder that is already gone still tells the service; disabled groupware does not.
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/ann"), "ann@example.com"));
  EXPECT_EQ(inst.channel.requests.size(), 2u);
  // Set on the record without Reload; the next deletion still succeeds but adds no request.
  inst.Record().Set(settings_fields::GroupWareDisabled, true);
  EXPECT_TRUE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com/bob"), "bob@example.com"));
  EXPECT_EQ(inst.channel.requests.size(), 2u);
}

TEST_F(FolderTreeTest, FalseWhileTheFolderIsStillThere) {
  testing::FaultyFileSystem faults;
  // Only files with this name fail to delete; everything else is real.
  faults.fail_name = "3.tmp";  // bob's message cannot be deleted
  inst.settings.SetFileSystem(faults);
  // False because bob's folder could not be removed, even though other parts were.
  EXPECT_FALSE(inst.store.DeleteFolderTree(inst.Folder("mail/example.com"), ""));
  // Switched back right after the call under test, so only that call sees the failing file system.
  inst.settings.SetFileSystem(RealFileSystem());
  // Exactly one failed removal: 3.tmp was tried once and not retried.
  EXPECT_EQ(faults.failures, 1);
  EXPECT_TRUE(inst.Exists("mail/example.com/bob/3.tmp"));
  EXPECT_FALSE(inst.Exists("mail/example.com/ann"));  // what could go, went
}

}  // namespace
}  // namespace corvanta
