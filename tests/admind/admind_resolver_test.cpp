// Admind on the installation's own address resolver: administrator logins
// against stored accounts, and the resolution commands answered from the
// accounts on disk.

#include <gtest/gtest.h>

#include "admind_test_support.h"
#include "link/account_commands.h"
#include "link/login_commands.h"
#include "store/resolution/login_digests.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::RawClient;
using testing::ResultOf;
using testing::ServerChecks;

// An AccountRecord of kind 0 whose alias field may hold several names joined by semicolons, as in
// "boss;chief".
AccountRecord StoredUser(std::string_view alias, std::string_view mailbox,
                         std::string_view password, bool administrator) {
  AccountRecord record;
  record.Set(account::common::AccountKind, std::uint8_t{0});
  record.Set(account::common::Alias, alias);
  record.Set(account::user::Mailbox, mailbox);
  record.Set(account::user::Password, password);
  record.Set(account::user::Administrator, administrator);
  return record;
}

// An installation with one domain, an administrator and a plain user.
class AdmindResolverTest : public ::testing::Test {
 protected:
  // Accounts are written through a FolderInstallation that is closed at the end of the block,
  // before the server opens the same folder.
  void SetUp() override {
    {
      testing::FolderInstallation setup(dir_.Folder());
      ASSERT_TRUE(setup.store.Domains().AddDomain("example.com"));
      ASSERT_TRUE(setup.settings.SaveSettings().ok());
      ASSERT_TRUE(
          setup.store.SaveAccount(0, StoredUser("boss;chief", "boss", "b0ss!", true), -1).ok());
      ASSERT_TRUE(setup.store.SaveAccount(0, StoredUser("jdoe", "jdoe", "pw", false), -1).ok());
    }
    // ServerChecks::Resolver makes the server answer logins and address commands from the stored
    // accounts rather than from the fake checks.
    server_.emplace(testing::TestServerOptions(), dir_.Folder(), ServerChecks::Resolver);
    ASSERT_NE(server_->Port(), 0);
  }

  // The password goes out exactly as given, so the caller chooses between plain text and digest;
  // -1 means no reply came.
  std::int32_t LoginResult(std::string_view name, std::string_view password) {
    RawClient client(server_->Port());
    const auto reply = client.Exchange(BuildLoginRequest(name, password).View());
    return reply ? ResultOf(*reply) : -1;
  }

  testing::TempDir dir_;
  std::optional<AdmindServer> server_;
};

// The MD5 digest in lower-case hex is what a digest login sends.
TEST_F(AdmindResolverTest, OnlyAnAdministratorWithTheRightPasswordLogsOn) {
  auto digest = [](std::string_view password) { return LowerHex(Md5Digest(password)); };
  struct Case {
    const char* name;
    std::string password;
    bool accepted;
  };
  const Case cases[] = {
      {"boss", digest("b0ss!"), true},
      {"BOSS", digest("b0ss!"), true},  // the mailbox name, letter case aside
      {"boss", digest("wrong"), false},
      {"boss", "b0ss!", false},       // this server expects the digest
      {"jdoe", digest("pw"), false},  // no administrator permission
      {"nobody", digest("b0ss!"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (" " + c.password));
    // Only result 0 counts as accepted; any other code, or -1 for no reply, is a refusal.
    EXPECT_EQ(LoginResult(c.name, c.password) == 0, c.accepted);
  }
}

TEST_F(AdmindResolverTest, ResolutionCommandsAnswerFromTheStoredAccounts) {
  testing::ConsoleSide console;
  ASSERT_TRUE(console.Connect(server_->Port()));
  // The console sends the plain password, and its Login turns it into a digest when the server's
  // version calls for one.
  ASSERT_EQ(console.Login("boss", "b0ss!"), 0);

  // chief is the second name in the alias "boss;chief", so the address resolves to the account
  // whose mailbox is boss.
  ResolveAddressBuffer found = BuildResolveAddressRequest("chief@example.com");
  ASSERT_TRUE(console.link.SendCommand(found));
  const auto account = ReadResolveAddressReply(found);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->Get(account::user::Mailbox), "boss");

  CheckAliasFreeBuffer taken = BuildCheckAliasFreeRequest("jdoe", "example.com");
  ASSERT_TRUE(console.link.SendCommand(taken));
  // jdoe is already an alias in example.com, so the reply says the alias is not free.
  EXPECT_FALSE(ReadCheckAliasFreeReply(taken));
  CheckAliasFreeBuffer free = BuildCheckAliasFreeRequest("newbie", "example.com");
  ASSERT_TRUE(console.link.SendCommand(free));
  EXPECT_TRUE(ReadCheckAliasFreeReply(free));

  // A second account with jdoe's mailbox and password would make a simple
  // login ambiguous.
  CheckLoginConflictBuffer conflict = BuildCheckLoginConflictRequest("JDOE", "pw", "other", 0);
  ASSERT_TRUE(console.link.SendCommand(conflict));
  EXPECT_TRUE(ReadCheckLoginConflictReply(conflict));
}

}  // namespace
}  // namespace corvanta
