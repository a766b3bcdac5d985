// corvanta-ctl in remote mode against the administration service on the
// same installation: what it prints remotely is what it prints locally.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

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

// The account database tasks run on the server, whose store has no
// database library, and fail there with the texts and status a local run
// gives; the accounts are in files already.
TEST(CtlRemoteTest, DatabaseTasksFailOnTheServer) {
  const DemoInstallation demo;
  const ServedDemo served(demo.Home());
  const struct {
    std::vector<std::string> command;
    std::string err;
  } cases[] = {
      {{"db", "test"}, "corvanta-ctl: ODBC library error.\n"},
      {{"db", "test", "dsn;u;pw"}, "corvanta-ctl: ODBC library error.\n"},
      {{"db", "create-tables"}, "corvanta-ctl: ODBC library error.\n"},
      {{"db", "convert-to-files"}, "corvanta-ctl: Conversion error. "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--remote",          served.Address(), "--user",
                                     "admin@example.com", "--password",     "admin"};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const CtlRun far = demo.RunBare(args);
    EXPECT_EQ(far.status, 1) << c.command.back();
    EXPECT_EQ(far.err.substr(0, c.err.size()), c.err) << c.command.back();
    EXPECT_EQ(demo.Run(c.command).status, 1) << c.command.back();
  }
  EXPECT_EQ(demo.RunBare({"--remote", served.Address(), "--user", "admin@example.com", "--password",
                          "admin", "db", "drop-tables", "x"})
                .status,
            2);
}

}  // namespace
}  // namespace corvanta::testing
