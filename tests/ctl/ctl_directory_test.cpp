// Accounts added and deleted through corvanta-ctl reach a private slapd
// while the shared address book is on; "directory sync" copies them all,
// locally and through an admind on the same installation.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"
#include "support/ldap_entries.h"
#include "support/slapd_server.h"

namespace corvanta::testing {
namespace {

class CtlDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
    // ctl learns the directory's suffix, root DN and root password from three quoted lines in
    // home/ldap/slapd.conf, so its writes bind as root while slapd itself was started with
    // separate reader credentials.
    demo.dir.Write("home/ldap/slapd.conf", "suffix \"" + std::string(SlapdServer::Suffix()) +
                                               "\"\nrootdn \"" + SlapdServer::RootDn() +
                                               "\"\nrootpw \"" +
                                               std::string(SlapdServer::RootPassword()) + "\"\n");
    // BindIPs and LDAPPort point ctl at this private slapd on the loopback address; a non-zero
    // status aborts the test before any account is touched.
    const CtlRun set =
        demo.Run({"settings", "set", "LDAPActive=1", "LDAPSharedAddressBook=1", "BindToIPs=1",
                  "BindIPs=127.0.0.1", "LDAPPort=" + std::to_string(slapd.Port())});
    ASSERT_EQ(set.status, 0) << set.err;
  }
  // Reads every entry under the suffix that has a mail attribute, bound as root; a failed search
  // is recorded as a test failure and yields an empty map, so the count checks that follow fail
  // instead of crashing.
  LdapEntries People() {
    std::string error;
    auto found =
        SearchLdap(slapd.Port(), std::string(SlapdServer::Suffix()), "(mail=*)",
                   SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()), &error);
    EXPECT_TRUE(found) << error;
    return found.value_or(LdapEntries{});
  }
  static std::string Dn(const std::string& address) {
    return "cn=" + address + "," + std::string(SlapdServer::Suffix());
  }

  SlapdServer slapd;
  DemoInstallation demo;
};

TEST_F(CtlDirectoryTest, AddDeleteAndSync) {
  CtlRun run = demo.Run({"account", "add", "mirrored@example.com", "Name=Mia Mirror"});
  ASSERT_EQ(run.status, 0) << run.err;
  LdapEntries people = People();
  // With the shared address book on, account add writes the directory entry itself, without a
  // separate sync.
  ASSERT_EQ(people.count(Dn("mirrored@example.com")), 1u);
  // The surname is taken from the last word of Name: "Mia Mirror" gives sn "Mirror".
  EXPECT_EQ(people[Dn("mirrored@example.com")].at("sn"), std::vector<std::string>{"Mirror"});

  run = demo.Run({"account", "delete", "mirrored@example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(People().count(Dn("mirrored@example.com")), 0u);

  // After the delete, no entry of the test account is left, so what the directory holds afterwards
  // comes from this sync.
  run = demo.Run({"directory", "sync"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t entries = People().size();
  EXPECT_GT(entries, 0u);
  // rfind at position 0 tests a prefix: the summary must start with a written count equal to the
  // entries now present.
  EXPECT_EQ(run.out.rfind("written " + std::to_string(entries) + ", skipped ", 0), 0u) << run.out;

  // directory without a subcommand exits with 2, which is distinct from the failure status 1.
  EXPECT_EQ(demo.Run({"directory"}).status, 2);
}

TEST_F(CtlDirectoryTest, ADirectoryThatIsDownLeavesTheAccountSaved) {
  // With slapd stopped, every directory write fails, but the account file must still be saved.
  slapd.Stop();
  const CtlRun run = demo.Run({"account", "add", "kept@example.com", "Name=Kim Kept"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("The directory entry of kept@example.com was not updated"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(demo.Run({"account", "get", "kept@example.com"}).status, 0);
  const CtlRun sync = demo.Run({"directory", "sync"});
  // The sync reports failure with status 1 yet still prints its summary, with nothing written.
  EXPECT_EQ(sync.status, 1);
  EXPECT_NE(sync.out.find("written 0, skipped "), std::string::npos) << sync.out;
}

TEST_F(CtlDirectoryTest, SyncThroughTheServer) {
  // Accounts the directory misses: added while the shared address book is off.
  ASSERT_EQ(demo.Run({"settings", "set", "LDAPSharedAddressBook=0"}).status, 0);
  // A second domain makes the sync cover accounts from more than one domain.
  ASSERT_EQ(demo.Run({"domain", "add", "second.test"}).status, 0);
  for (const char* address : {"ann@example.com", "cy@second.test"})
    ASSERT_EQ(demo.Run({"account", "add", address}).status, 0) << address;
  ASSERT_EQ(demo.Run({"settings", "set", "LDAPSharedAddressBook=1"}).status, 0);
  // Shows that the accounts above reached only the installation, so the sync must write both of
  // them.
  ASSERT_TRUE(People().empty());

  const ServedDemo served(demo.Home());
  // Prepends the options that send a command to the served admind, logged in as the demo's
  // administrator.
  const auto remotely = [&served](std::vector<std::string> args) {
    args.insert(args.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                               "--password", "admin"});
    return args;
  };
  CtlRun run = demo.RunBare(remotely({"directory", "sync"}));
  ASSERT_EQ(run.status, 0) << run.err;
  LdapEntries people = People();
  EXPECT_EQ(people.count(Dn("ann@example.com")), 1u);
  EXPECT_EQ(people.count(Dn("cy@second.test")), 1u);
  EXPECT_EQ(run.out.rfind("written " + std::to_string(people.size()) + ", skipped ", 0), 0u)
      << run.out;

  // With --json, the same summary comes as an object that starts with the written count.
  run = demo.RunBare(remotely({"--json", "directory", "sync"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"written\":" + std::to_string(people.size()) + ",", 0), 0u) << run.out;

  // The directory down: every user fails, the reasons name the accounts and
  // never the bind password.
  slapd.Stop();
  run = demo.RunBare(remotely({"directory", "sync"}));
  // Status 1, with the summary still on standard output and the per-account reasons on standard
  // error.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("written 0, skipped "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("ann@example.com"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(SlapdServer::RootPassword()), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find(SlapdServer::RootPassword()), std::string::npos) << run.out;
}

}  // namespace
}  // namespace corvanta::testing
