#pragma once
// The administration service on a test installation, for running
// corvanta-ctl against it in remote mode.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ctl/ctl_test_support.h"
#include "link/server/account_db_engine.h"
#include "link/server/admin_server.h"
#include "link/server/directory_sync_engine.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "services/monitor_requests.h"
#include "store/account_db_library.h"
#include "store/directory/ldap_directory_mirror.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/store.h"

namespace corvanta::testing {

// The administration service on an installation, listening on a free port
// of 127.0.0.1; the demo's administrator logs on with the password "admin".
class ServedDemo {
 public:
  explicit ServedDemo(const std::string& home) {
    layout_.ResolveStartupPaths(FromNativePath(home), shares_);
    EXPECT_TRUE(settings_.LoadSettings(true, true).ok);
    // The served folders are fixed from the resolved paths, so the
    // installation is made only once they are known.
    installation_ = std::make_unique<ServedInstallation>(store_, locks_, checks_, services_);
    // The queue, log, traffic and volume requests, as admind serves them.
    monitor_ = std::make_unique<MonitorServer>(
        store_, services_,
        [this](std::string_view address) { return checks_.LookupAccount(address); },
        [this](std::string_view path) { return installation_->Roots().Contains(path); });
    // The directory synchronisation in front of them, as admind has it.
    directory_sync_ = std::make_unique<DirectorySyncEngine>(store_, mirror_, monitor_.get());
    // The account database tasks in front of all, as admind has them.
    account_db_ = std::make_unique<AccountDbEngine>(
        store_, [this] { (void)installation_->Reload(); }, directory_sync_.get());
    installation_->SetMonitor(account_db_.get());
    AdminServerOptions options;
    options.listen_address = "127.0.0.1:0";
    options.failed_login_delay = std::chrono::milliseconds(0);
    server_ = std::make_unique<AdminServer>(*installation_, options);
    const Status started = server_->Start();
    EXPECT_TRUE(started.ok()) << started.message();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(server_->Port()); }

 private:
  StoreLocks locks_;
  ServerLayout layout_{locks_};
  MountedShareConnector shares_;
  AbsentAccountDbLibrary no_db_;
  SettingsStore settings_{layout_, locks_, {&no_db_, nullptr, {}}};
  NoServiceChannel services_;
  LdapDirectoryMirror mirror_{settings_, locks_};
  Store store_{settings_, locks_, no_db_, services_, mirror_};
  AddressResolver resolver_{store_};
  ResolverAddressChecks checks_{resolver_};
  std::unique_ptr<ServedInstallation> installation_;
  std::unique_ptr<MonitorServer> monitor_;
  std::unique_ptr<DirectorySyncEngine> directory_sync_;
  std::unique_ptr<AccountDbEngine> account_db_;
  std::unique_ptr<AdminServer> server_;
};

}  // namespace corvanta::testing
