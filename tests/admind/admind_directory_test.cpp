// Accounts saved and deleted through admind on an installation that mirrors
// them into a private slapd: a mirror step that fails leaves the command
// successful and is logged with it, without the directory's password. The
// synchronisation requests copy one domain's accounts each and answer the
// counts and failures, again without the password.

#include <gtest/gtest.h>

#include <chrono>

#include "admind/mirroring_admind.h"
#include "admind_test_support.h"
#include "link/account_commands.h"
#include "link/directory_sync_requests.h"
#include "services/monitor_requests.h"
#include "support/ldap_entries.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

using testing::SlapdServer;

AccountRecord User(std::string_view alias) {
  AccountRecord record;
  record.Set(account::common::AccountKind, std::uint8_t{0});
  record.Set(account::common::Alias, alias);
  return record;
}

TEST(AdmindDirectoryMirror, FailedMirrorStepsAreLoggedWithoutThePassword) {
  SlapdServer slapd;
  ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  struct Case {
    const char* what;
    bool down;
    std::string password;
    bool logged;
  };
  const Case cases[] = {
      {"written", false, std::string(SlapdServer::RootPassword()), false},
      {"refused bind", false, "Wr0ng-b1nd-pw", true},
      {"directory down", true, "Wr0ng-b1nd-pw", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Down: a port nothing listens on, a fresh slapd's, stopped at once.
    SlapdServer gone;
    if (c.down) {
      ASSERT_TRUE(gone.Start("x", "y")) << gone.Error();
      gone.Stop();
    }
    const int port = c.down ? gone.Port() : slapd.Port();
    testing::MirroringAdmind admind(port, c.password);
    ASSERT_TRUE(admind.started);
    testing::ConsoleSide console;
    ASSERT_TRUE(console.LogOn(admind.server->Port()));

    AccountBuffer save = BuildSaveAccountRequest(cmd_account::kAppend, 0, User("desk"));
    ASSERT_TRUE(console.link.SendCommand(save));
    EXPECT_EQ(save.ResultCode(), 0);
    AccountBuffer remove = BuildDeleteAccountRequest(0, 0);
    ASSERT_TRUE(console.link.SendCommand(remove));
    EXPECT_EQ(remove.ResultCode(), 0);

    int failures = 0;
    for (const std::string& line : admind.log.Lines()) {
      EXPECT_EQ(line.find(c.password), std::string::npos) << line;
      if (line.find("directory mirror failed") == std::string::npos) continue;
      ++failures;
      EXPECT_NE(line.find("desk@example.com"), std::string::npos) << line;
      EXPECT_NE(line.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << line;
    }
    // Both the save and the deletion.
    EXPECT_EQ(failures, c.logged ? 2 : 0);
  }
}

// The entries of people in the directory, by distinguished name.
testing::LdapEntries People(const SlapdServer& slapd) {
  std::string error;
  auto found =
      testing::SearchLdap(slapd.Port(), std::string(SlapdServer::Suffix()), "(mail=*)",
                          SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()), &error);
  EXPECT_TRUE(found) << error;
  return found.value_or(testing::LdapEntries{});
}

std::string Dn(const std::string& address) {
  return "cn=" + address + "," + std::string(SlapdServer::Suffix());
}

// Two domains: two users and a mailing list, and one user. Saved while the
// shared address book is off, so only a synchronisation copies them.
void AddAccounts(testing::MirroringAdmind& admind) {
  SettingsRecord& r = admind.settings.Record();
  r.Set(settings_fields::LDAPSharedAddressBook, false);
  AccountRecord list = User("team");
  list.Set(account::common::AccountKind, std::uint8_t{1});
  for (const AccountRecord& record : {User("ann"), User("bob"), list})
    ASSERT_TRUE(admind.store.SaveAccount(0, record, -1).status.ok());
  ASSERT_TRUE(admind.store.SaveAccount(1, User("cy"), -1).status.ok());
  r.Set(settings_fields::LDAPSharedAddressBook, true);
}

std::optional<DirectorySyncCounts> Synchronize(testing::ConsoleSide& console, int domain) {
  const auto reply = console.link.DownloadFile(DirectorySyncPath(domain), true);
  if (!reply) return std::nullopt;
  return DecodeDirectorySyncReply(*reply);
}

TEST(AdmindDirectorySync, EachRequestCopiesTheAccountsOfOneDomain) {
  SlapdServer slapd;
  ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  testing::MirroringAdmind admind(slapd.Port(), SlapdServer::RootPassword(),
                                  {"example.com", "second.test"});
  ASSERT_TRUE(admind.started);
  AddAccounts(admind);
  EXPECT_TRUE(People(slapd).empty());
  testing::ConsoleSide console;
  ASSERT_TRUE(console.LogOn(admind.server->Port()));

  auto counts = Synchronize(console, 0);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->written, 2);
  EXPECT_EQ(counts->skipped, 1);  // the mailing list
  EXPECT_EQ(counts->failed, 0);
  EXPECT_TRUE(counts->messages.empty());
  testing::LdapEntries people = People(slapd);
  EXPECT_EQ(people.size(), 2u);
  ASSERT_EQ(people.count(Dn("ann@example.com")), 1u);
  EXPECT_EQ(people[Dn("ann@example.com")].at("mail"), std::vector<std::string>{"ann@example.com"});
  EXPECT_EQ(people.count(Dn("bob@example.com")), 1u);

  counts = Synchronize(console, 1);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->written, 1);
  people = People(slapd);
  EXPECT_EQ(people.size(), 3u);
  EXPECT_EQ(people.count(Dn("cy@second.test")), 1u);

  // A second run brings the entries up to date instead of failing.
  counts = Synchronize(console, 0);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->written, 2);
  EXPECT_EQ(counts->failed, 0);

  // A domain the table does not have: no counts, a message.
  counts = Synchronize(console, 5);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->written + counts->skipped + counts->failed, 0);
  EXPECT_EQ(counts->messages, std::vector<std::string>{"There is no domain number 5."});

  // Malformed requests, and the monitor's own with no monitor behind, are refused.
  for (const std::string& path : {std::string("0\x10$"), std::string("0\x10$-1"),
                                  std::string("0\x10$1x"), QueueFolderPath(0, "ann@example.com")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(console.link.DownloadFile(path, true));
  }
}

TEST(AdmindDirectorySync, FailuresAreCountedAndToldWithoutThePassword) {
  SlapdServer slapd;
  ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  struct Case {
    const char* what;
    bool down;
  };
  const Case cases[] = {{"refused bind", false}, {"directory down", true}};
  const std::string password = "Wr0ng-b1nd-pw";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlapdServer gone;
    if (c.down) {
      ASSERT_TRUE(gone.Start("x", "y")) << gone.Error();
      gone.Stop();
    }
    testing::MirroringAdmind admind(c.down ? gone.Port() : slapd.Port(), password,
                                    {"example.com", "second.test"});
    ASSERT_TRUE(admind.started);
    AddAccounts(admind);
    testing::ConsoleSide console;
    ASSERT_TRUE(console.LogOn(admind.server->Port()));
    const auto reply = console.link.DownloadFile(DirectorySyncPath(0), true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->find(password), std::string::npos) << *reply;
    const auto counts = DecodeDirectorySyncReply(*reply);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->written, 0);
    EXPECT_EQ(counts->skipped, 1);
    EXPECT_EQ(counts->failed, 2);
    ASSERT_EQ(counts->messages.size(), 2u);
    EXPECT_NE(counts->messages[0].find("ann@example.com"), std::string::npos)
        << counts->messages[0];
    EXPECT_NE(counts->messages[1].find("bob@example.com"), std::string::npos)
        << counts->messages[1];
  }
  EXPECT_TRUE(People(slapd).empty());
}

// The reply's text form: counts, then one message a line; line breaks in a
// message cannot forge a line, and replies that do not parse are refused.
TEST(DirectorySyncReply, RoundTripsAndRefusesDamage) {
  DirectorySyncCounts counts;
  counts.written = 7;
  counts.skipped = 2;
  counts.failed = 1;
  counts.messages = {"first\nforged,1,1", "second"};
  const auto back = DecodeDirectorySyncReply(EncodeDirectorySyncReply(counts));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->written, 7);
  EXPECT_EQ(back->skipped, 2);
  EXPECT_EQ(back->failed, 1);
  EXPECT_EQ(back->messages, (std::vector<std::string>{"first forged,1,1", "second"}));
  for (const char* damaged : {"", "1,2,3", "1,2\n", "1,2,x\n", "1,-2,3\n", "1,2,3,4\n", ",,\n"}) {
    SCOPED_TRACE(damaged);
    EXPECT_FALSE(DecodeDirectorySyncReply(damaged));
  }
}

}  // namespace
}  // namespace corvanta
