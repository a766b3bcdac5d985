// The account operations both ways: the account walk (CmdOpenAccountList, CmdNextAccount,
// CmdCloseAccountList), counting user accounts (CmdCountUserAccounts) and saving by address
// (CmdSaveAccountByAddress), each run locally on the console's installation and remotely on a
// server installation with the same accounts.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "link/account_commands.h"
#include "link/operations_test_support.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;

// Alias and position of each account a walk returned.
using Walked = std::vector<std::pair<std::string, int>>;

AccountRecord ListAccount(std::string_view alias) {
  AccountRecord r = UserAccount(alias);
  r.Set(account::common::AccountKind, std::uint8_t{1});
  return r;
}

class OperationsAccountsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    for (StoreInstallation* install : {&console_, &server_}) {
      install->AddDomains({"example.com", "example.org"});
      install->WriteUsers("example.com", {UserAccount("john"), ListAccount("list"),
                                          UserAccount("mary"), UserAccount("bob")});
      install->WriteUsers("example.org", {UserAccount("anna")});
      // A filter text keeps the aliases that contain it.
      install->store.SetAccountAcceptance(
          [](const AccountRecord& r, std::uint8_t, std::string_view text) {
            return r.Get(account::common::Alias).find(text) != std::string::npos;
          });
    }
  }

  Walked Walk(std::string_view domain, std::string_view filter, int start) {
    Walked walked;
    if (!operations_.BeginAccounts(domain, 0, filter, start)) return walked;
    while (auto next = operations_.NextAccount())
      walked.emplace_back(next->record.Get(account::common::Alias), next->position);
    operations_.EndAccounts();
    return walked;
  }
};

// Every walk returns the accounts with their true positions in the file,
// also after a start position or a filter passed over some.
TEST_F(OperationsAccountsTest, AWalkGivesTheSameAccountsBothWays) {
  struct Case {
    const char* filter;
    int start;
    Walked expected;
  };
  const std::vector<Case> cases = {
      {"", 0, {{"john", 0}, {"list", 1}, {"mary", 2}, {"bob", 3}}},
      {"", 2, {{"mary", 2}, {"bob", 3}}},
      {"o", 0, {{"john", 0}, {"bob", 3}}},
      {"", 9, {{"john", 0}, {"list", 1}, {"mary", 2}, {"bob", 3}}},  // fewer than start: all
  };
  std::vector<Walked> local;
  for (const Case& c : cases) {
    local.push_back(Walk("example.com", c.filter, c.start));
    EXPECT_EQ(local.back(), c.expected) << c.filter << " from " << c.start;
    EXPECT_EQ(operations_.WalkCount(), 0);  // ended
  }
  ServeInstallation();
  Remote();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(Walk("example.com", cases[i].filter, cases[i].start), local[i]) << i;
  EXPECT_FALSE(operations_.OperationFailed());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsAccountsTest, OneWalkAtATime) {
  ServeInstallation();
  Remote();
  ASSERT_TRUE(operations_.BeginAccounts("example.com", 0, "", 0));
  EXPECT_EQ(operations_.WalkCount(), 4);
  ASSERT_TRUE(operations_.NextAccount());
  // A second walk ends the first.
  ASSERT_TRUE(operations_.BeginAccounts("example.org", 0, "", 0));
  EXPECT_EQ(operations_.WalkCount(), 1);
  EXPECT_EQ(operations_.NextAccount()->record.Get(account::common::Alias), "anna");
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);  // over: nothing is asked
  operations_.EndAccounts();
  operations_.EndAccounts();  // nothing left to close
  Finish();
  EXPECT_EQ(RequestCodes(),
            (std::vector<std::int32_t>{CmdOpenAccountList, CmdNextAccount, CmdCloseAccountList,
                                       CmdOpenAccountList, CmdNextAccount, CmdNextAccount,
                                       CmdCloseAccountList}));
}

TEST_F(OperationsAccountsTest, AWalkThatCannotOpenIsAQuietFailureBothWays) {
  EXPECT_FALSE(operations_.BeginAccounts("new.example", 0, "", 0));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);
  ServeInstallation();
  Remote();
  EXPECT_FALSE(operations_.BeginAccounts("new.example", 0, "", 0));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsAccountsTest, AFailedNextExchangeEndsTheWalk) {
  ServeInstallation(/*limit=*/1);  // answers the open, then hangs up on the first next
  Remote();
  ASSERT_TRUE(operations_.BeginAccounts("example.com", 0, "", 0));
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(operations_.NextAccount(), std::nullopt);
  operations_.EndAccounts();
  Finish();
  EXPECT_EQ(RequestCodes(), (std::vector<std::int32_t>{CmdOpenAccountList, CmdNextAccount}));
  EXPECT_TRUE(messages_.errors.empty());  // the disconnect report speaks for it
}

TEST_F(OperationsAccountsTest, CountsTheSameBothWays) {
  const int in_one = operations_.CountUserAccounts("EXAMPLE.com");
  const int in_all = operations_.CountUserAccounts("");
  EXPECT_EQ(in_one, 3);  // the mailing list is no user
  EXPECT_EQ(in_all, 4);
  ServeInstallation(/*limit=*/2);
  Remote();
  EXPECT_EQ(operations_.CountUserAccounts("EXAMPLE.com"), in_one);
  EXPECT_EQ(operations_.CountUserAccounts(""), in_all);
  EXPECT_FALSE(operations_.OperationFailed());
  EXPECT_EQ(operations_.CountUserAccounts(""), 0);  // the peer hung up
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsAccountsTest, SaveByAddressWritesTheSameFileBothWays) {
  AccountRecord mary = UserAccount("mary");
  mary.Set(account::common::Name, "Mary Major");
  ASSERT_TRUE(operations_.SaveAccountByAddress("Mary@example.com", mary));
  ServeInstallation();
  Remote();
  ASSERT_TRUE(operations_.SaveAccountByAddress("Mary@example.com", mary));
  EXPECT_EQ(server_.Read(server_.UsersFile("example.com")),
            console_.Read(console_.UsersFile("example.com")));
  EXPECT_EQ(console_.Aliases("example.com"),
            (std::vector<std::string>{"john", "list", "mary", "bob"}));

  // An address of no domain of the table fails, with each side's message.
  EXPECT_FALSE(operations_.SaveAccountByAddress("x@unknown.example", mary));
  EXPECT_TRUE(operations_.OperationFailed());
  // An address that would be cut to fit its slot is not sent at all.
  const std::string too_long = std::string(244, 'm') + "@example.com";
  EXPECT_FALSE(operations_.SaveAccountByAddress(too_long, mary));
  EXPECT_EQ(RequestCodes(),
            (std::vector<std::int32_t>{CmdSaveAccountByAddress, CmdSaveAccountByAddress}));
  Local();
  EXPECT_FALSE(operations_.SaveAccountByAddress("x@unknown.example", mary));
  EXPECT_TRUE(operations_.OperationFailed());
  const std::string& remote_error = messages_.texts.cCommandTCPErr;
  // The local failure names its cause below the file I/O text.
  EXPECT_EQ(messages_.errors,
            (std::vector<std::string>{
                remote_error, remote_error,
                messages_.texts.cCommandErr + "\r\n\r\nThere is no domain unknown.example."}));
}

}  // namespace
}  // namespace corvanta
