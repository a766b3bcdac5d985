// Accounts saved and deleted through admind on an installation that mirrors
// them into a private slapd: a mirror step that fails leaves the command
// successful and is logged with it, without the directory's password.

#include <gtest/gtest.h>

#include <chrono>

#include "admind_test_support.h"
#include "link/account_commands.h"
#include "platform/share_connection.h"
#include "store/directory/ldap_directory_mirror.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

namespace s = settings_fields;
using testing::SlapdServer;

class NoShares final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// An admind whose installation mirrors accounts into the directory at
// 127.0.0.1:port, binding with `password`.
struct MirroringAdmind {
  MirroringAdmind(int port, std::string_view password) {
    NoShares shares;
    layout.ResolveStartupPaths(dir.Folder(), shares);
    (void)settings.LoadSettings(false, false);
    settings.Domains().AddDomain("example.com");
    SettingsRecord& r = settings.Record();
    r.Set(s::LDAPActive, true);
    r.Set(s::LDAPSharedAddressBook, true);
    r.Set(s::BindToIPs, true);
    r.Set(s::BindIPs, std::string_view("127.0.0.1"));
    r.Set(s::LDAPPort, static_cast<std::uint16_t>(port));
    dir.Write("ldap/slapd.conf", "suffix \"" + std::string(SlapdServer::Suffix()) +
                                     "\"\nrootdn \"" + SlapdServer::RootDn() + "\"\nrootpw \"" +
                                     std::string(password) + "\"\n");
    checks.admins[std::string(testing::kAdminName)] = {std::string(testing::kAdminPassword), true};
    AdminServerOptions options = testing::TestServerOptions();
    options.log = log.Sink();
    server = std::make_unique<AdminServer>(served, options);
    started = server->Start().ok();
  }
  ~MirroringAdmind() {
    if (server) server->Stop();
  }

  testing::TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  testing::RecordingServiceChannel channel;
  LdapDirectoryMirror mirror{settings, locks, std::chrono::seconds(3)};
  Store store{settings, locks, no_db, channel, mirror};
  testing::FakeAddressChecks checks;
  ServedInstallation served{store, locks, checks, channel};
  testing::CollectedLog log;
  std::unique_ptr<AdminServer> server;
  bool started = false;
};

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
    MirroringAdmind admind(port, c.password);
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

}  // namespace
}  // namespace corvanta
