// Admind on installations whose accounts live in a shared account database:
// two servers, each on its own installation folder, serve the same accounts
// through the link, with logins, walks, saves, deletes and lookups answered
// from the database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admind/admind_test_support.h"
#include "database_installation.h"
#include "link/account_commands.h"
#include "link/server/admin_server.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "store/resolution/address_resolver.h"

namespace corvanta {
namespace {

using testing::ConsoleSide;
using testing::DatabaseInstallation;
using testing::TestDatabase;
using Walked = std::vector<std::pair<std::string, int>>;

// The administrator logs on with the whole address, which is its Mailbox.
AccountRecord StoredUser(std::string_view alias, std::string_view password, bool administrator,
                         std::string_view mailbox = {}) {
  AccountRecord record;
  record.Set(account::common::AccountKind, std::uint8_t{0});
  record.Set(account::common::Alias, alias);
  record.Set(account::user::Mailbox, mailbox.empty() ? alias : mailbox);
  record.Set(account::user::Password, password);
  record.Set(account::user::Administrator, administrator);
  return record;
}

// One admind on its own installation folder, answering logins and address
// questions with the installation's resolver.
struct DatabaseServer {
  explicit DatabaseServer(const std::string& connection) : inst(connection) {
    // The settings file keeps the storage mode: admind reads it again
    // whenever it changes.
    saved = inst.settings.SaveSettings();
    served = std::make_unique<ServedInstallation>(inst.store, inst.locks, checks, inst.channel);
    AdminServerOptions options = testing::TestServerOptions();
    options.log = log.Sink();
    server = std::make_unique<AdminServer>(*served, options);
    started = server->Start();
  }
  ~DatabaseServer() { server->Stop(); }

  DatabaseInstallation inst;
  AddressResolver resolver{inst.store};
  ResolverAddressChecks checks{resolver};
  std::unique_ptr<ServedInstallation> served;
  std::unique_ptr<AdminServer> server;
  testing::CollectedLog log;
  Status saved;
  Status started;
};

class AccountDbAdmindTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start(GetParam())) << database.Error();
    {
      // The accounts a console made before the servers started.
      DatabaseInstallation setup(database.Connection());
      ASSERT_TRUE(setup.messages.empty()) << setup.messages.front();
      ASSERT_TRUE(setup.db->CreateTables()) << setup.db->LastError();
      ASSERT_TRUE(setup.store.CheckNewDomain("example.com"));
      ASSERT_TRUE(setup.settings.Domains().AddDomain("example.com"));
      ASSERT_TRUE(setup.store.WriteDomainRecord(DefaultDomainRecord(), 0).ok());
      ASSERT_TRUE(
          setup.store
              .SaveAccount(
                  0, StoredUser("admin", testing::kAdminPassword, true, testing::kAdminName), -1)
              .ok());
    }
    first = std::make_unique<DatabaseServer>(database.Connection());
    second = std::make_unique<DatabaseServer>(database.Connection());
    for (DatabaseServer* server : {first.get(), second.get()}) {
      ASSERT_TRUE(server->saved.ok()) << server->saved.message();
      ASSERT_TRUE(server->started.ok()) << server->started.message();
    }
  }

  template <typename Buffer>
  static std::int32_t Send(ConsoleSide& side, Buffer buffer) {
    return side.link.SendCommand(buffer) ? buffer.ResultCode() : -1;
  }

  static Walked Walk(ConsoleSide& side) {
    OpenAccountListBuffer open = BuildOpenAccountListRequest(0, "example.com", "", 0);
    if (!side.link.SendCommand(open) || !ReadOpenAccountListReply(open))
      return {{"cannot open", 0}};
    Walked walked;
    for (;;) {
      NextAccountBuffer next = BuildNextAccountRequest();
      const bool exchanged = side.link.SendCommand(next);
      const auto account = ReadNextAccountReply(exchanged, next);
      if (!account) break;
      walked.emplace_back(account->record.Get(account::common::Alias), account->position);
    }
    CloseAccountListBuffer close = BuildCloseAccountListRequest();
    (void)side.link.SendCommand(close);
    return walked;
  }

  TestDatabase database;
  std::unique_ptr<DatabaseServer> first;
  std::unique_ptr<DatabaseServer> second;
};

TEST_P(AccountDbAdmindTest, TwoServersOnOneDatabaseServeEachOthersAccounts) {
  // The administrator's login is looked up in the database by both.
  ConsoleSide a;
  ASSERT_TRUE(a.LogOn(first->server->Port())) << ::testing::PrintToString(first->log.Lines());
  ConsoleSide b;
  ASSERT_TRUE(b.LogOn(second->server->Port()));

  ASSERT_EQ(
      Send(a, BuildSaveAccountRequest(cmd_account::kAppend, 0, StoredUser("carl", "pw", false))), 0)
      << ::testing::PrintToString(first->log.Lines());
  EXPECT_EQ(Walk(b), (Walked{{"admin", 0}, {"carl", 1}}));
  ResolveAddressBuffer resolve = BuildResolveAddressRequest("carl@example.com");
  ASSERT_TRUE(b.link.SendCommand(resolve));
  const std::optional<AccountRecord> found = ReadResolveAddressReply(resolve);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Get(account::user::Mailbox), "carl");

  // The second server adds and deletes; the first sees the positions it left.
  ASSERT_EQ(Send(b, BuildSaveAccountByAddressRequest("dora@example.com",
                                                     StoredUser("dora", "pw", false))),
            0);
  ASSERT_EQ(Send(b, BuildDeleteAccountRequest(1, 0)), 0);
  EXPECT_EQ(Walk(a), (Walked{{"admin", 0}, {"dora", 1}}));
  CheckAliasFreeBuffer taken = BuildCheckAliasFreeRequest("dora", "example.com");
  ASSERT_TRUE(a.link.SendCommand(taken));
  EXPECT_FALSE(ReadCheckAliasFreeReply(taken));
  CheckAliasFreeBuffer free = BuildCheckAliasFreeRequest("carl", "example.com");
  ASSERT_TRUE(a.link.SendCommand(free));
  EXPECT_TRUE(ReadCheckAliasFreeReply(free));
  CountUserAccountsBuffer count = BuildCountUserAccountsRequest("example.com");
  ASSERT_TRUE(a.link.SendCommand(count));
  EXPECT_EQ(ReadCountUserAccountsReply(count), 2);

  // Neither installation folder holds an account file: the accounts are in
  // the database alone.
  for (DatabaseServer* server : {first.get(), second.get()}) {
    const auto files = testing::SnapshotFiles(server->inst.dir.Native());
    for (const auto& [name, content] : files)
      EXPECT_EQ(name.find("users.cfg"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountDbAdmindTest, ::testing::Values("sqlite", "postgresql"),
                         testing::BackendName);

}  // namespace
}  // namespace corvanta
