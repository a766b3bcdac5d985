// corvanta-ctl in remote mode against the administration service on the
// same installation: what it prints remotely is what it prints locally.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "link/server/admin_server.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"

namespace corvanta::testing {
namespace {

// The administration service on an installation, listening on a free port
// of 127.0.0.1; the demo's administrator logs on with the password "admin".
class ServedDemo {
 public:
  explicit ServedDemo(const std::string& home) {
    layout_.ResolveStartupPaths(FromNativePath(home), shares_);
    EXPECT_TRUE(settings_.LoadSettings(true, true).ok);
    AdminServerOptions options;
    options.listen_address = "127.0.0.1:0";
    options.failed_login_delay = std::chrono::milliseconds(0);
    server_ = std::make_unique<AdminServer>(installation_, options);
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
  NullDirectoryMirror mirror_;
  Store store_{settings_, locks_, no_db_, services_, mirror_};
  AddressResolver resolver_{store_};
  ResolverAddressChecks checks_{resolver_};
  ServedInstallation installation_{store_, locks_, checks_, services_};
  std::unique_ptr<AdminServer> server_;
};

TEST(CtlRemoteTest, RemoteListingsEqualLocalOnes) {
  const DemoInstallation demo;
  const ServedDemo served(demo.Home());
  auto remote = [&](std::vector<std::string> args, const std::string& password = "admin") {
    args.insert(args.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                               "--password", password});
    return demo.RunBare(args);
  };
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"account", "list", "example.com"},
        std::vector<std::string>{"--json", "domain", "list"},
        std::vector<std::string>{"settings", "get", "HostName", "MaxHop"},
        std::vector<std::string>{"resolve", "john@example.com", "Alias", "Name"}}) {
    const CtlRun local = demo.Run(command);
    const CtlRun far = remote(command);
    EXPECT_EQ(far.status, 0) << far.err;
    EXPECT_EQ(far.out, local.out);
    EXPECT_FALSE(local.out.empty());
  }
  // Changes made remotely are the server's, seen locally afterwards.
  EXPECT_EQ(remote({"domain", "add", "example.net"}).status, 0);
  EXPECT_EQ(remote({"account", "add", "kim@example.net", "Name=Kim"}).status, 0);
  EXPECT_EQ(demo.Run({"account", "list", "example.net"}).out, "0\tuser\tkim@example.net\tKim\n");
  EXPECT_EQ(remote({"account", "add", "kim@example.net"}).status, 1);  // the alias is taken
  const CtlRun refused = remote({"domain", "list"}, "wrong");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Invalid username or password"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace corvanta::testing
