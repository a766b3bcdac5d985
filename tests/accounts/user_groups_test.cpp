// User groups: the bytes of "usergroups.dat" and applying a group's
// settings to its members, locally and against a real admind.
#include <gtest/gtest.h>

#include <memory>

#include "accounts/user_groups.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "store/account_defaults.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;

// Each group is written as a "[name]" line, a Settings line with the encoded settings, one line
// per item and a closing blank line. An empty group still gets "[]" and an empty Settings line,
// and parsing the text gives back the same vector.
TEST(UserGroupsFile, WritesAndReadsSections) {
  const std::vector<UserGroup> groups = {
      {"Staff", "MailboxType=1\r\n", {"example", "joe@other"}},
      {"", "", {}},
  };
  const std::string text = FormatUserGroups(groups);
  EXPECT_EQ(text,
            "[Staff]\r\nSettings=TWFpbGJveFR5cGU9MQ0K\r\nexample\r\njoe@other\r\n\r\n"
            "[]\r\nSettings=\r\n\r\n");
  EXPECT_EQ(ParseUserGroups(text), groups);
}

// Parsing tolerates spaces around a line, LF-only breaks, a missing final blank line and a missing
// Settings line. In these cases a Settings value that cannot be decoded ("!!") reads as empty
// settings. A line before any "[...]" header ("X") yields one unnamed group with no items.
TEST(UserGroupsFile, ReadsHandMadeText) {
  const struct {
    std::string text;
    std::vector<UserGroup> groups;
  } cases[] = {
      {"", {}},
      {"\r\n\r\n", {}},
      // Trimmed lines, a group without a blank line at the end, no Settings.
      {"  [A]  \n a@b \nexample", {{"A", "", {"a@b", "example"}}}},
      // An empty line ends a group: what follows is a new one.
      {"[A]\r\nx@y\r\n\r\n[B]\r\nSettings=!!\r\n", {{"A", "", {"x@y"}}, {"B", "", {}}}},
      {"X\r\n", {{"", "", {}}}},
  };
  // SCOPED_TRACE adds the input text to every failure inside the loop, so a failing case can be
  // told apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUserGroups(c.text), c.groups);
  }
}

TEST(UserGroupsFile, EmptyItemsAreNotWritten) {
  // The text splits at line breaks, and empty or blank lines are dropped, so these five lines give
  // just the two items.
  const UserGroup group{"G", "", UserGroupItemsFromText("a@b\r\n\r\n  \r\nexample\r\n")};
  EXPECT_EQ(group.items, (std::vector<std::string>{"a@b", "example"}));
  UserGroup with_blank = group;
  // A blank item between the two is dropped by formatting, so the round trip returns the group
  // without it.
  with_blank.items.insert(with_blank.items.begin() + 1, "  ");
  EXPECT_EQ(ParseUserGroups(FormatUserGroups({with_blank})), std::vector<UserGroup>{group});
  UserGroup many{"G", "", std::vector<std::string>(40, "abcd@example")};
  // Forty items of 12 characters joined by "; " would need 40*12 + 39*2 = 558 characters, but the
  // summary text stops at 127.
  EXPECT_EQ(UserGroupItemsText(many).size(), 127u);
  EXPECT_EQ(UserGroupItemsText(group), "a@b; example");
}

// Errors are collected instead of shown, every yes/no question is answered yes, and every message
// text is "error". The test requires the error list to stay empty.
class QuietMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return true; }
  std::vector<std::string> errors;
};

// With parameter false, the operations work on a folder installation in a temporary directory.
// With true, they go through a console logged on to an admind started by the test.
class UserGroupApplyTest : public ::testing::TestWithParam<bool> {
 protected:
  UserGroupApplyTest() {
    if (GetParam()) {
      server_ = std::make_unique<AdmindServer>();
      console_ = std::make_unique<ConsoleSide>();
      // The console logs on to the test server's port. The operations are then built on the
      // console's link, store and channel, switched to remote mode and loaded with the server's
      // settings.
      EXPECT_TRUE(console_->LogOn(server_->Port()));
      ops_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                          console_->installation->channel, messages_);
      ops_->SetRemoteMode(true);
      EXPECT_TRUE(ops_->LoadSettings());
    } else {
      // Locally, the link session shares the installation's locks.
      local_ = std::make_unique<FolderInstallation>(dir_.Folder());
      link_ = std::make_unique<LinkSession>(local_->locks);
      ops_ = std::make_unique<Operations>(*link_, local_->store, local_->channel, messages_);
    }
  }
  // Remotely a domain is created through the server's new-domain check and then read back by
  // refreshing the table. Locally it is added to the domain list and the settings are saved.
  void AddDomain(std::string_view name) {
    if (GetParam()) {
      ASSERT_TRUE(ops_->CheckNewDomain(name));
      ASSERT_TRUE(ops_->RefreshDomainTable());
    } else {
      ASSERT_TRUE(ops_->Domains().AddDomain(name));
      ASSERT_TRUE(ops_->SaveSettings());
    }
  }
  // Saved as a new account (-1) of domain index `domain`. The returned record is the one built
  // here, which the test compares byte for byte with what is stored.
  AccountRecord Add(int domain, AccountVariant variant, std::string_view alias) {
    AccountRecord record = NewAccountRecord(variant);
    record.Set(account::common::Alias, alias);
    EXPECT_TRUE(ops_->SaveAccount(domain, record, -1).has_value());
    return record;
  }
  // A domain whose account walk cannot begin gives an empty list.
  std::vector<AccountRecord> Accounts(std::string_view domain) {
    std::vector<AccountRecord> records;
    if (ops_->BeginAccounts(domain, 0, {})) {
      while (auto account = ops_->NextAccount()) records.push_back(account->record);
      ops_->EndAccounts();
    }
    return records;
  }

  // Members are destroyed in reverse order, so ops_ goes before messages_, the link and the
  // installations it was built on.
  testing::TempDir dir_;
  std::unique_ptr<FolderInstallation> local_;
  std::unique_ptr<LinkSession> link_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  QuietMessages messages_;
  std::unique_ptr<Operations> ops_;
};

TEST_P(UserGroupApplyTest, AppliesSettingsToDomainUsersAndAddresses) {
  AddDomain("example");
  AddDomain("other");
  const std::string settings = "ServicesAccessSMTP=0\r\nMailboxType=1\r\n";
  std::vector<AccountRecord> example = {Add(0, AccountVariant::User, "a"),
                                        Add(0, AccountVariant::MailingList, "list"),
                                        Add(0, AccountVariant::User, "b;bee")};
  std::vector<AccountRecord> other = {Add(1, AccountVariant::User, "sam"),
                                      Add(1, AccountVariant::User, "joe;jo")};
  // The expected records are made by applying the same defaults to local copies of "a", "b;bee"
  // and "joe;jo". The mailing list and "sam" keep their bytes.
  for (std::size_t i : {0u, 2u}) ApplyAccountDefaults(settings, example[i], 0);
  ApplyAccountDefaults(settings, other[1], 0);

  // "example" selects the domain's two users but not its list. "JO@Other" matches "joe;jo" through
  // its second alias, ignoring case, which gives 3 applied. The other two items match nothing.
  const UserGroup group{"G", settings, {"example", "JO@Other", "nobody@other", "missing.test"}};
  const UserGroupApply result = ApplyUserGroup(*ops_, group);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.applied, 3);
  // The missing items come back in alphabetical order here, not in the group's order.
  EXPECT_EQ(result.missing, (std::vector<std::string>{"missing.test", "nobody@other"}));
  const auto bytes = [](const std::vector<AccountRecord>& records) {
    std::vector<std::string> views;
    for (const AccountRecord& record : records) views.emplace_back(record.View());
    return views;
  };
  // Comparing every stored record of both domains shows that each account got exactly what
  // ApplyAccountDefaults produces and that the others were left as they were.
  EXPECT_EQ(bytes(Accounts("example")), bytes(example));
  EXPECT_EQ(bytes(Accounts("other")), bytes(other));
  EXPECT_EQ(example[0].Get(account::user::AccountType), 2);
  // The template is gone again.
  FolderInstallation& files = GetParam() ? server_->Installation() : *local_;
  // The next free numbered ".ugt" name in the config folder is 0, so no template file is left
  // behind.
  EXPECT_FALSE(ServerLayout::MakeNumberedFileName(files.layout.Paths.ConfigDir, ".ugt", 0)
                   .value_or(ServerLayout::NumberedName{})
                   .number);
  EXPECT_TRUE(messages_.errors.empty());
}

std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
// Every test of the suite runs twice, named Local and Remote by ModeName.
INSTANTIATE_TEST_SUITE_P(Modes, UserGroupApplyTest, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace corvanta
