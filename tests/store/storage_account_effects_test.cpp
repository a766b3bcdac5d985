// What saving a user account does in its mailbox folder: the welcome
// message, "respond.dat", "active.dat" and "domain.dat".
#include <gtest/gtest.h>

#include <filesystem>

#include "storage_test_support.h"
#include "store/records/account_conversions.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
namespace user = account::user;

// Files in a folder below the program folder (relative, "/"-separated),
// sub-folders left out.
std::vector<std::string> FilesIn(const StoreInstallation& inst, std::string_view relative) {
  std::vector<std::string> names;
  // The error_code overload turns a missing folder into an empty list rather than an exception, so
  // a mailbox folder that was never created counts as zero files.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(inst.dir.Native() + "/" + std::string(relative), error))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  return names;
}

// Every test starts with one domain at index 0, a welcome text in "config/messages.dat" and
// UseWelcomeBox switched on, so a new local mailbox gets the message unless a test undoes one of
// these.
class AccountEffectsTest : public ::testing::Test {
 protected:
  AccountEffectsTest() {
    inst.AddDomains({"example.com"});
    inst.Write("config/messages.dat", kWelcome);
    inst.Record().Set(settings_fields::UseWelcomeBox, true);
  }
  // Lines end in CRLF; the delivered file is compared with this text byte for byte.
  static constexpr std::string_view kWelcome = "Subject: Welcome\r\n\r\nHello.\r\n";
  StoreInstallation inst;
};

TEST_F(AccountEffectsTest, WelcomeMessageGoesToTheDeliveryFolderOfANewAccount) {
  struct Case {
    std::string_view box;
    std::uint8_t account_type;
    std::string_view imap_folder;
    std::string_view delivery;  // below the mailbox folder
    std::string_view extension;
  };
  // Account type 0 with no IMAP folder delivers into the mailbox folder itself as a ".tmp" file;
  // type 2 delivers into "inbox/" as ".imap"; type 1 with IMAPMailbox "Post;1" delivers into
  // "Post/", the part before the semicolon.
  for (const Case& c : {Case{"pop", 0, "", "", ".tmp"}, Case{"imap", 2, "", "inbox/", ".imap"},
                        Case{"both", 1, "Post;1", "Post/", ".imap"}}) {
    AccountRecord r = UserAccount(c.box, "example.com\\" + std::string(c.box) + "\\");
    r.Set(user::AccountType, c.account_type);
    r.Set(user::IMAPMailbox, c.imap_folder);
    ASSERT_TRUE(inst.store.SaveAccount(0, r, -1).ok());
    const std::string folder =
        "mail/example.com/" + std::string(c.box) + "/" + std::string(c.delivery);
    const std::vector<std::string> files = FilesIn(inst, folder);
    // Exactly one file, and none with ".part" in its name, so only the finished message is left in
    // the delivery folder.
    ASSERT_EQ(files.size(), 1u) << folder;
    EXPECT_TRUE(files[0].ends_with(c.extension)) << files[0];
    EXPECT_EQ(files[0].find(".part"), std::string::npos);
    EXPECT_EQ(inst.Read(folder + files[0]), kWelcome);
  }
}

TEST_F(AccountEffectsTest, WelcomeMessageOnlyForNewLocalMailboxesWhenEnabled) {
  // Counts the files lying directly in the mailbox folder, sub-folders left out; a folder that
  // does not exist counts zero.
  const auto count_messages = [&](std::string_view box) {
    return FilesIn(inst, "mail/example.com/" + std::string(box)).size();
  };
  // Saved over an existing record: not new.
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("a", "example.com\\a\\"), -1).ok());
  // The second save goes over index 0, so the record is not created and no second message is
  // written; the count stays at one.
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("a", "example.com\\a\\"), 0).ok());
  EXPECT_EQ(count_messages("a"), 1u);
  // Appending at the index equal to the count is new.
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("b", "example.com\\b\\"), 1).ok());
  EXPECT_EQ(count_messages("b"), 1u);
  // A remote mailbox gets none.
  AccountRecord remote = UserAccount("c", "example.com\\c\\");
  // With UseRemoteAddress set the mailbox is not local, so no welcome message and no mailbox
  // folder contents.
  remote.Set(user::UseRemoteAddress, true);
  ASSERT_TRUE(inst.store.SaveAccount(0, remote, -1).ok());
  EXPECT_EQ(count_messages("c"), 0u);
  // Switched off, or no message to send.
  inst.Record().Set(settings_fields::UseWelcomeBox, false);
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("d", "example.com\\d\\"), -1).ok());
  EXPECT_EQ(count_messages("d"), 0u);
  inst.Record().Set(settings_fields::UseWelcomeBox, true);
  // Without "messages.dat" there is nothing to send; the save itself must still succeed.
  std::filesystem::remove(inst.dir.Native() + "/config/messages.dat");
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("e", "example.com\\e\\"), -1).ok());
  EXPECT_EQ(count_messages("e"), 0u);
}

TEST_F(AccountEffectsTest, RespondFileKeptOnlyWhileTheResponderNeedsIt) {
  // Each round puts "respond.dat" back first, so every mode starts from an existing file; mode 0
  // appends the account, later modes save over index 0.
  for (int mode = 0; mode < 4; ++mode) {
    inst.Write("mail/example.com/a/respond.dat", "someone@example.net\r\n");
    AccountRecord r = UserAccount("a", "example.com\\a\\");
    ASSERT_TRUE(records::SetResponder(r, mode, 5).ok());
    ASSERT_TRUE(inst.store.SaveAccount(0, r, mode == 0 ? -1 : 0).ok());
    // Only modes 2 and 3 keep the file; modes 0 and 1 remove it.
    EXPECT_EQ(inst.Exists("mail/example.com/a/respond.dat"), mode >= 2) << "mode " << mode;
  }
}

TEST_F(AccountEffectsTest, ActiveFileExistsWhileInactiveDaysAreSet) {
  AccountRecord r = UserAccount("a", "example.com\\a\\");
  // The pair is warning days, then inactive days; only a non-zero second value calls for
  // "active.dat".
  records::SetValidityDays(r, {7, 0});  // warning days alone do not count
  ASSERT_TRUE(inst.store.SaveAccount(0, r, -1).ok());
  EXPECT_FALSE(inst.Exists("mail/example.com/a/active.dat"));
  records::SetValidityDays(r, {0, 30});
  ASSERT_TRUE(inst.store.SaveAccount(0, r, 0).ok());
  // Created empty once inactive days are set.
  EXPECT_EQ(inst.Read("mail/example.com/a/active.dat"), "");
  // An existing file (its date records the last activity) is left alone.
  inst.Write("mail/example.com/a/active.dat", "kept");
  ASSERT_TRUE(inst.store.SaveAccount(0, r, 0).ok());
  EXPECT_EQ(inst.Read("mail/example.com/a/active.dat"), "kept");
}

TEST_F(AccountEffectsTest, DomainAdministratorGetsTheRightsFileOnce) {
  AccountRecord admin = UserAccount("boss", "example.com\\boss\\");
  admin.Set(user::DomainAdmin, true);
  ASSERT_TRUE(inst.store.SaveAccount(0, admin, -1).ok());
  EXPECT_EQ(inst.Read("mail/example.com/boss/domain.dat"), "example.com\r\n");

  // "boss2" already has a rights file naming another domain; saving a new administrator there must
  // keep that file untouched, since it is only written when absent.
  inst.Write("mail/example.com/boss2/domain.dat", "other.org\r\n");
  // A new alias and mailbox path, saved with -1, make this a second, appended administrator.
  admin.Set(account::common::Alias, "boss2");
  admin.Set(user::MailBoxPath, "example.com\\boss2\\");
  ASSERT_TRUE(inst.store.SaveAccount(0, admin, -1).ok());
  EXPECT_EQ(inst.Read("mail/example.com/boss2/domain.dat"), "other.org\r\n");
}

TEST_F(AccountEffectsTest, NothingLandsInTheMailRootForAnAccountWithoutMailbox) {
  // A file already in the mail root; the account below has no mailbox path but asks for
  // "active.dat" and "domain.dat", so an empty path must not resolve to the mail root itself.
  inst.Write("mail/respond.dat", "server file");
  AccountRecord r = UserAccount("nobox");
  records::SetValidityDays(r, {0, 30});
  r.Set(user::DomainAdmin, true);
  ASSERT_TRUE(inst.store.SaveAccount(0, r, -1).ok());
  EXPECT_EQ(FilesIn(inst, "mail"), std::vector<std::string>{"respond.dat"});
  EXPECT_FALSE(inst.Exists("mail/inbox"));
}

TEST_F(AccountEffectsTest, OtherKindsHaveNoStateFiles) {
  AccountRecord list = UserAccount("list", "example.com\\list\\");
  // Kind 1 is not a user account (CountUserAccounts below leaves it out too), so no mailbox folder
  // is made for it.
  list.Set(account::common::AccountKind, std::uint8_t{1});
  ASSERT_TRUE(inst.store.SaveAccount(0, list, -1).ok());
  EXPECT_FALSE(inst.Exists("mail/example.com/list"));
}

}  // namespace
}  // namespace corvanta
