#pragma once
// An admind whose installation mirrors accounts into a test's directory and
// answers the directory synchronisation requests as the program does.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "admind/admind_test_support.h"
#include "link/server/directory_sync_engine.h"
#include "platform/share_connection.h"
#include "store/directory/ldap_directory_mirror.h"
#include "support/slapd_server.h"

namespace corvanta::testing {

// The installation mirrors into the directory at 127.0.0.1:`port` (a
// test's SlapdServer), binding as its RootDn with `password`. Its domain
// table holds `domains`; the shared address book is on.
struct MirroringAdmind {
  MirroringAdmind(int port, std::string_view password,
                  const std::vector<std::string>& domains = {"example.com"}) {
    struct NoShares final : ShareConnector {
      bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
    } shares;
    layout.ResolveStartupPaths(dir.Folder(), shares);
    (void)settings.LoadSettings(false, false);
    for (const std::string& domain : domains) settings.Domains().AddDomain(domain);
    namespace s = settings_fields;
    SettingsRecord& r = settings.Record();
    r.Set(s::LDAPActive, true);
    r.Set(s::LDAPSharedAddressBook, true);
    r.Set(s::BindToIPs, true);
    r.Set(s::BindIPs, std::string_view("127.0.0.1"));
    r.Set(s::LDAPPort, static_cast<std::uint16_t>(port));
    dir.Write("ldap/slapd.conf", "suffix \"" + std::string(SlapdServer::Suffix()) +
                                     "\"\nrootdn \"" + SlapdServer::RootDn() + "\"\nrootpw \"" +
                                     std::string(password) + "\"\n");
    served.SetMonitor(&directory_sync);
    checks.admins[std::string(kAdminName)] = {std::string(kAdminPassword), true};
    AdminServerOptions options = TestServerOptions();
    options.log = log.Sink();
    server = std::make_unique<AdminServer>(served, options);
    started = server->Start().ok();
  }
  ~MirroringAdmind() {
    if (server) server->Stop();
  }
  MirroringAdmind(const MirroringAdmind&) = delete;
  MirroringAdmind& operator=(const MirroringAdmind&) = delete;

  TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  RecordingServiceChannel channel;
  LdapDirectoryMirror mirror{settings, locks, std::chrono::seconds(3)};
  Store store{settings, locks, no_db, channel, mirror};
  FakeAddressChecks checks;
  ServedInstallation served{store, locks, checks, channel};
  DirectorySyncEngine directory_sync{store, mirror, nullptr};
  CollectedLog log;
  std::unique_ptr<AdminServer> server;
  bool started = false;
};

}  // namespace corvanta::testing
