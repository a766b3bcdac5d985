// The account database tasks' requests and replies on the link, and the
// task runner's refusals and password masking on an installation whose
// library is a fake.

#include "link/account_db_requests.h"

#include <gtest/gtest.h>

#include "store/storage_test_support.h"
#include "support/fake_account_db.h"

namespace corvanta {
namespace {

using testing::FakeAccountDb;
using testing::StoreInstallation;

constexpr std::size_t kLongestConnection = 248;  // 253 minus "0", 0x10, "*", the task, "="

TEST(AccountDbRequests, PathsCarryTheTaskAndTheConnection) {
  const AccountDbRequest requests[] = {
      {AccountDbTask::Test, std::nullopt},
      {AccountDbTask::Test, "dsn;user;secret"},
      {AccountDbTask::Test, ""},  // an empty text is not the stored one
      {AccountDbTask::CreateTables, "a=b;c;d"},
      {AccountDbTask::DropTables, std::nullopt},
      {AccountDbTask::ConvertToDatabase, std::nullopt},
      {AccountDbTask::ConvertToFiles, std::nullopt},
      {AccountDbTask::Test, std::string(kLongestConnection, 'x')},
  };
  for (const AccountDbRequest& request : requests) {
    SCOPED_TRACE(static_cast<char>(request.task) + request.connection.value_or("(stored)"));
    const std::optional<std::string> path = AccountDbPath(request);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->substr(0, 2), "0\x10");
    EXPECT_EQ(AccountDbRequestOf(std::string_view(*path).substr(1)), request);
  }
  // Too long for the request, or a conversion given a connection.
  EXPECT_FALSE(AccountDbPath({AccountDbTask::Test, std::string(kLongestConnection + 1, 'x')}));
  EXPECT_FALSE(AccountDbPath({AccountDbTask::ConvertToFiles, "dsn;;"}));

  for (const std::string_view other : {"", "\x10", "\x10*", "\x10*X", "\x10*t", "\x10*Tdsn",
                                       "\x10*B=dsn;;", "\x10*F=", "\x10$1", "\n*T"})
    EXPECT_FALSE(AccountDbRequestOf(other)) << other;
}

TEST(AccountDbRequests, RepliesRoundTripAndDamagedOnesAreRefused) {
  const AccountDbOutcome outcomes[] = {
      {AccountDbResult::Done, ""},
      {AccountDbResult::NotStarted, "Cannot connect to the data source \"x\""},
      {AccountDbResult::Failed, "two\nlines"},
      {AccountDbResult::Failed, ""},
      {AccountDbResult::DatabaseNotEmpty, "not empty"},
  };
  for (const AccountDbOutcome& outcome : outcomes)
    EXPECT_EQ(DecodeAccountDbReply(EncodeAccountDbReply(outcome)), outcome) << outcome.reason;
  // A reason too long for a reply is cut to what the decoder takes.
  const auto cut =
      DecodeAccountDbReply(EncodeAccountDbReply({AccountDbResult::Failed, std::string(9000, 'r')}));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->reason, std::string(4000, 'r'));

  for (const std::string_view damaged :
       {"", "0", "2", "0x", "4\nwhy", "\n\n", "00\n", "0\nDone says nothing", "ok\n"})
    EXPECT_FALSE(DecodeAccountDbReply(damaged)) << damaged;
  EXPECT_FALSE(DecodeAccountDbReply("2\n" + std::string(4001, 'r')));
}

// A library whose driver repeats the connection text in its reasons.
class TalkativeDb : public FakeAccountDb {
 public:
  bool CheckConnection(std::string_view connection, std::string& error) override {
    error = "cannot connect with " + std::string(connection);
    return false;
  }
  bool Connect(std::string_view connection) override {
    last_ = std::string(connection);
    return FakeAccountDb::Connect(connection);
  }
  bool CreateTables() override { return false; }
  bool DropTables() override { return true; }
  std::string LastError() override { return "refused for " + last_; }

 private:
  std::string last_;
};

TEST(AccountDbTasks, ReasonsNeverCarryThePassword) {
  TalkativeDb db;
  StoreInstallation inst(&db);
  inst.Record().Set(settings_fields::AccountDBConnection, std::string("stored;sam;StoredPw9"));

  AccountDbOutcome outcome =
      RunAccountDbTask(inst.store, {AccountDbTask::Test, "dsn;ann;Pass1234"});
  EXPECT_EQ(outcome.result, AccountDbResult::Failed);
  EXPECT_EQ(outcome.reason, "cannot connect with ***");
  outcome = RunAccountDbTask(inst.store, {AccountDbTask::CreateTables, std::nullopt});
  EXPECT_EQ(outcome.result, AccountDbResult::Failed);
  EXPECT_EQ(outcome.reason, "refused for ***");
  EXPECT_EQ(outcome.reason.find("StoredPw9"), std::string::npos);
  // A two-letter password is left alone rather than garbling the words
  // around it ("connect"); the whole text is still hidden.
  outcome = RunAccountDbTask(inst.store, {AccountDbTask::Test, "d;u;on"});
  EXPECT_EQ(outcome.reason, "cannot connect with ***");
}

TEST(AccountDbTasks, TheTablesInUseAreNotDroppedAndTheConnectionComesBack) {
  TalkativeDb db;
  StoreInstallation inst(&db);
  const std::string stored = "stored;sam;StoredPw9";
  inst.Record().Set(settings_fields::AccountDBConnection, stored);
  inst.Record().Set(settings_fields::AccountStorage, kStorageDatabase);

  const AccountDbOutcome refused =
      RunAccountDbTask(inst.store, {AccountDbTask::DropTables, std::nullopt});
  EXPECT_EQ(refused.result, AccountDbResult::NotStarted);
  EXPECT_EQ(refused.reason, kDatabaseInUse);
  EXPECT_TRUE(db.connections.empty());

  // Another database's tables go; the installation's connection is made
  // again for its next operation.
  EXPECT_TRUE(RunAccountDbTask(inst.store, {AccountDbTask::DropTables, "other;;"}).ok());
  EXPECT_EQ(db.connections, (std::vector<std::string>{"other;;", stored}));

  // The library cannot be loaded: nothing starts.
  FakeAccountDb missing;
  missing.loadable = false;
  StoreInstallation bare(&missing);
  const AccountDbOutcome outcome =
      RunAccountDbTask(bare.store, {AccountDbTask::CreateTables, std::nullopt});
  EXPECT_EQ(outcome.result, AccountDbResult::NotStarted);
  EXPECT_FALSE(outcome.reason.empty());
}

}  // namespace
}  // namespace corvanta
