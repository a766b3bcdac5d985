// corvanta-ctl bwlist: the black and white lists of the three levels,
// locally and through admind, with the file's bytes.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

TEST(CtlBwlistTest, AddListDeleteAtEachLevel) {
  const DemoInstallation demo;
  // The global list keeps its blank line; positions do not count it.
  demo.dir.Write("home/config/filter.dat", "2\r\n\r\nB~lottery\r\n");
  CtlRun run = demo.Run({"bwlist", "list"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "0\tdelete\tDefault Action For Items Below\t\t2\n"
            "1\tdelete\tBody\tContains String\tlottery\n");
  ASSERT_EQ(demo.Run({"bwlist", "add", "1:I=10.0.0.1", "--before", "1"}).status, 0);
  EXPECT_EQ(demo.Read("config/filter.dat"), "2\r\n\r\n1:I=10.0.0.1\r\nB~lottery\r\n");
  ASSERT_EQ(demo.Run({"bwlist", "delete", "0"}).status, 0);
  EXPECT_EQ(demo.Read("config/filter.dat"), "\r\n1:I=10.0.0.1\r\nB~lottery\r\n");

  // A domain's list is created with its folder; an emptied list is deleted.
  ASSERT_EQ(demo.Run({"bwlist", "add", "B~x", "--domain", "example.com"}).status, 0);
  EXPECT_EQ(demo.Read("config/example.com/filter.dat"), "B~x\r\n");
  ASSERT_EQ(demo.Run({"bwlist", "delete", "0", "--domain", "example.com"}).status, 0);
  EXPECT_FALSE(demo.Exists("config/example.com/filter.dat"));

  const ServedDemo served(demo.Home());
  auto remote = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                               "--password", "admin"});
    return demo.RunBare(args);
  };
  EXPECT_EQ(remote({"bwlist", "list"}).out, demo.Run({"bwlist", "list"}).out);
  run = remote({"bwlist", "add", "3:S=spam@example.net", "--account", "john@example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = demo.Run({"--json", "bwlist", "list", "--account", "john@example.com"});
  EXPECT_EQ(run.out,
            "[{\"position\":0,\"action\":\"spam\",\"item\":\"SMTP Sender\",\"function\":\"Is "
            "String\",\"string\":\"spam@example.net\",\"line\":\"3:S=spam@example.net\"}]\n");
}

TEST(CtlBwlistTest, RefusesWhatItCannotDo) {
  const DemoInstallation demo;
  const std::vector<std::vector<std::string>> usage = {
      {"bwlist"},
      {"bwlist", "delete", "0"},  // an empty list has no position 0
      {"bwlist", "add", "a\nb"},
      {"bwlist", "list", "--domain", "example.com", "--account", "john@example.com"},
      {"bwlist", "list", "--account", "sales@example.com"},
  };
  for (const auto& args : usage) EXPECT_EQ(demo.Run(args).status, 2) << args.back();
  EXPECT_EQ(demo.Run({"bwlist", "list", "--account", "nobody@example.com"}).status, 1);
  EXPECT_FALSE(demo.Exists("config/filter.dat"));
}

}  // namespace
}  // namespace corvanta::testing
