// The address questions both ways: the account an address delivers to
// (CmdResolveAddress), whether aliases are free (CmdCheckAliasFree) and whether a mailbox name and
// password clash with another account (CmdCheckLoginConflict), asked of the console's
// resolver and of the server's on the same accounts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/account_commands.h"
#include "link/operations_test_support.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
using testing::WithResult;

AccountRecord WithLogin(AccountRecord record, std::string_view mailbox, std::string_view password) {
  record.Set(account::user::Mailbox, mailbox);
  record.Set(account::user::Password, password);
  return record;
}

class OperationsResolutionTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    for (StoreInstallation* install : {&console_, &server_}) {
      install->AddDomains({"example.com", "example.org"});
      install->WriteUsers("example.com", {WithLogin(UserAccount("john;j.smith"), "jsmith", "pw"),
                                          UserAccount("mary")});
      install->WriteUsers("example.org", {UserAccount("anna")});
    }
  }

  // The alias list of each lookup's account; "-" for none.
  std::vector<std::string> LookUp(const std::vector<std::string>& addresses) {
    std::vector<std::string> found;
    for (const std::string& address : addresses) {
      const auto record = operations_.LookupAccount(address);
      found.push_back(record ? record->Get(account::common::Alias) : "-");
      EXPECT_FALSE(operations_.OperationFailed()) << address;
    }
    return found;
  }
};

TEST_F(OperationsResolutionTest, LookupFindsTheSameAccountBothWays) {
  const std::vector<std::string> addresses = {
      "J.Smith@Example.COM",                   // any alias, any letter case
      "<mary@example.com>",                    // canonical form
      "mary",                                  // no domain: the primary one
      "anna@example.org",                      //
      "nobody@example.com",                    // no such account
      "john@unknown.example",                  // no such domain
      std::string(250, 'j') + "@example.com",  // longer than an address may be
  };
  const std::vector<std::string> local = LookUp(addresses);
  EXPECT_EQ(local,
            (std::vector<std::string>{"john;j.smith", "mary", "mary", "anna", "-", "-", "-"}));
  ServeInstallation();
  Remote();
  EXPECT_EQ(LookUp(addresses), local);
  Finish();
  EXPECT_EQ(Requests().size(), addresses.size() - 1);  // the long one was not sent
  EXPECT_EQ(Requests().at(0), BuildResolveAddressRequest("J.Smith@Example.COM").View());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsResolutionTest, ARefusedLookupIsReported) {
  Serve([](const Bytes& r) { return WithResult(r, 1); });
  Remote();
  EXPECT_EQ(operations_.LookupAccount("john@example.com"), std::nullopt);
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.errors, std::vector<std::string>{messages_.texts.cCommandTCPErr});
}

TEST_F(OperationsResolutionTest, AliasChecksAgreeBothWays) {
  struct Case {
    const char* domain;
    const char* aliases;
    bool free;
  };
  const Case cases[] = {
      {"example.com", "JOHN", false},
      {"example.com", "new;j.smith", false},
      {"example.com", "new;other", true},
      {"example.org", "john", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(operations_.CheckAliasFree(c.domain, c.aliases), c.free) << c.aliases;
  ServeInstallation(/*limit=*/4);
  Remote();
  for (const Case& c : cases)
    EXPECT_EQ(operations_.CheckAliasFree(c.domain, c.aliases), c.free) << c.aliases;
  EXPECT_FALSE(operations_.OperationFailed());
  // Unasked, an alias is never free.
  EXPECT_FALSE(operations_.CheckAliasFree("example.org", "new"));
  EXPECT_TRUE(operations_.OperationFailed());
  Finish();
  EXPECT_EQ(Requests().at(0), BuildCheckAliasFreeRequest("JOHN", "example.com").View());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsResolutionTest, MailboxConflictsAgreeBothWays) {
  struct Case {
    const char* mailbox;
    const char* password;
    const char* aliases;
    int domain;
    bool conflict;
  };
  const Case cases[] = {
      {"JSMITH", "pw", "anna", 1, true},   // the same login in another domain
      {"jsmith", "pw", "john", 0, false},  // the account being edited
      {"jsmith", "PW", "anna", 1, false},  // passwords compare byte for byte
      {"jsmith", "", "anna", 1, false},    // no password, no question
  };
  for (const Case& c : cases)
    EXPECT_EQ(operations_.CheckMailboxConflict(c.mailbox, c.password, c.aliases, c.domain),
              c.conflict)
        << c.mailbox << " " << c.aliases;
  ServeInstallation();
  Remote();
  for (const Case& c : cases)
    EXPECT_EQ(operations_.CheckMailboxConflict(c.mailbox, c.password, c.aliases, c.domain),
              c.conflict)
        << c.mailbox << " " << c.aliases;
  EXPECT_FALSE(operations_.OperationFailed());
  Finish();
  EXPECT_EQ(Requests().at(0), BuildCheckLoginConflictRequest("JSMITH", "pw", "anna", 1).View());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsResolutionTest, WithoutAResolverLocalQuestionsFindNothing) {
  Operations bare(link_, console_.store, console_.channel, messages_);
  EXPECT_EQ(bare.LookupAccount("john@example.com"), std::nullopt);
  EXPECT_TRUE(bare.OperationFailed());
  EXPECT_FALSE(bare.CheckAliasFree("example.com", "new"));
  EXPECT_TRUE(bare.OperationFailed());
}

}  // namespace
}  // namespace corvanta
