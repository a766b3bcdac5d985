// corvanta-ctl account export and import: a domain exported from the demo
// (locally and through admind) and imported into a fresh installation
// gives the same "users.cfg" bytes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

// A local export, then a remote export through admind, then imports of each: equal users.cfg bytes
// afterwards show that the export and import round trip keeps every account as stored.
TEST(CtlAccountFileTest, ExportedDomainImportsIntoAFreshInstallation) {
  const DemoInstallation demo;
  const std::string local_file = demo.dir.Native() + "/local.qae";
  CtlRun run = demo.Run({"account", "export", local_file, "example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(" accounts exported"), std::string::npos);
  EXPECT_TRUE(demo.dir.Read("local.qae").starts_with("admin@example.com,Server Administrator,0,"));
  // The exported file must be readable and writable by its owner alone, so the permission bits
  // masked with 0777 must equal 0600.
  struct stat info {};
  ASSERT_EQ(::stat(local_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const ServedDemo served(demo.Home());
  // Puts the remote address and the administrator's credentials before the given arguments, so the
  // same command runs through the served demo.
  const auto remote = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                               "--password", "admin"});
    return demo.RunBare(args);
  };
  const std::string remote_file = demo.dir.Native() + "/remote.qae";
  ASSERT_EQ(remote({"account", "export", remote_file, "example.com"}).status, 0);
  // Export through admind must give exactly the bytes of the local export.
  EXPECT_EQ(demo.dir.Read("remote.qae"), demo.dir.Read("local.qae"));

  // Into an empty installation: the domain comes with its accounts.
  const ctl::CtlEnvironment environment = TestEnvironment(demo.dir.Native());
  const std::string fresh = demo.dir.Native() + "/fresh";
  ASSERT_EQ(RunCtlArgs({"init", fresh}, environment).status, 0);
  // The fresh installation has no example.com yet, so the import has to create the domain as well
  // as its accounts.
  run = RunCtlArgs({"--home", fresh, "account", "import", local_file}, environment);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(demo.dir.Read("fresh/config/example.com/users.cfg") ==
              demo.Read("config/example.com/users.cfg"));

  // Again through admind: the accounts are replaced, not added twice.
  run = remote({"--json", "account", "import", remote_file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(demo.dir.Read("fresh/config/example.com/users.cfg") ==
              demo.Read("config/example.com/users.cfg"));
}

TEST(CtlAccountFileTest, DamagedLinesAreReportedAndUsageIsChecked) {
  const DemoInstallation demo;
  demo.dir.Write("in.qae", "new@example.com,New,0,pw,@@@\r\nnobody\r\n");
  const CtlRun run = demo.Run({"account", "import", demo.dir.Native() + "/in.qae"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "1 accounts imported\n");
  EXPECT_NE(run.err.find("lines without an account skipped: 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("other fields of lines 1"), std::string::npos) << run.err;
  EXPECT_EQ(demo.Run({"account", "export"}).status, 2);
  EXPECT_EQ(demo.Run({"account", "import", "a", "b"}).status, 2);
  EXPECT_EQ(demo.Run({"account", "export", demo.dir.Native() + "/x.qae", "nosuch"}).status, 1);
}

}  // namespace
}  // namespace corvanta::testing
