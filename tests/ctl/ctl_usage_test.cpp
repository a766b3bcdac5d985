// The command line: usage errors exit with 2 and change nothing; the
// parsers behind the global options and the login.

#include <gtest/gtest.h>

#include "app/ctl/ctl_arguments.h"
#include "ctl/ctl_test_support.h"

namespace corvanta::testing {
namespace {

// Each case must exit with 2, print a "corvanta-ctl: " message to err and nothing to out.
// Afterwards the settings, domains and users files must match their copies taken before the cases,
// and no "home-other" folder may exist.
TEST(CtlUsageTest, UsageErrorsExitTwoWithAMessageAndChangeNothing) {
  const DemoInstallation demo;
  const std::string settings = demo.Read("config/settings.cfg");
  const std::string domains = demo.Read("config/domains.cfg");
  const std::string users = demo.Read("config/example.com/users.cfg");
  const std::string home = demo.Home();
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"--home"},
      {"--json", "--json", "domain", "list"},
      {"--remote", "server", "domain", "list"},
      {"--remote", "server", "--user", "admin", "domain", "list"},
      {"--remote", "server", "--user", "a", "--password", "p", "--password-file", "f", "domain",
       "list"},
      {"--remote", "server:99999", "--user", "a", "--password", "p", "domain", "list"},
      {"--remote", "server", "--user", "a", "--password", "p", "--proxy", "proxy", "domain",
       "list"},
      {"--user", "admin", "domain", "list"},
      {"--remote", "server", "--user", "a", "--password", "p", "init", "x"},
      {"init"},
      {"init", home + "-other", "--admin-password", "x"},
      {"domain"},
      {"domain", "list", "extra"},
      {"domain", "rename", "example.com"},
      {"domain", "get", "example.com", "Nope"},
      {"domain", "set", "example.com", "DiskQuota=lots"},
      {"domain", "list", "--with-mail"},
      {"account", "list"},
      {"account", "list", "example.com", "--max", "x"},
      {"account", "list", "example.com", "--colour"},
      {"account", "get", "no-at-sign"},
      {"account", "add", "x@example.com", "--kind", "robot"},
      {"account", "add", "x@example.com", "Nope=1"},
      {"account", "set", "admin@example.com", "MaxMessageSize=big"},
      {"account", "get", "admin@example.com", "--with-mail"},
      {"settings"},
      {"settings", "set"},
      {"settings", "set", "MaxHop"},
      {"settings", "set", "MaxHop=999"},
      {"settings", "set", "DomainCount=3"},
      {"settings", "get", "Nope"},
      {"remote", "get", "first"},
      {"remote", "add", "Server"},
      {"file", "put", "only-one"},
      {"resolve"},
  };
  for (const auto& args : cases) {
    std::string text;
    // Joins the arguments with spaces, to name the case in a failure message.
    for (const std::string& arg : args) text += arg + " ";
    // A case that starts with a global option or with init runs bare, so no --home is put in front
    // of it. For example, {"--home"} alone then tests the missing value, and init is given only
    // the folder in its own arguments.
    const CtlRun run = args.front().rfind("--", 0) == 0 || args.front() == "init"
                           ? demo.RunBare(args)
                           : demo.Run(args);
    EXPECT_EQ(run.status, 2) << text << "\n" << run.err;
    EXPECT_NE(run.err.find("corvanta-ctl: "), std::string::npos) << text;
    EXPECT_TRUE(run.out.empty()) << text;
  }
  // Every usage error must leave the installation's files byte for byte as they were.
  EXPECT_EQ(demo.Read("config/settings.cfg"), settings);
  EXPECT_EQ(demo.Read("config/domains.cfg"), domains);
  EXPECT_EQ(demo.Read("config/example.com/users.cfg"), users);
  // The init case aimed at "home-other" must not create the folder.
  EXPECT_FALSE(demo.dir.Exists("home-other"));
}

TEST(CtlUsageTest, HelpPrintsTheUsageAndSucceeds) {
  // --help needs no installation (the program folder does not exist), prints the usage to out and
  // returns 0; no arguments at all print the same usage to err and return 2.
  const CtlRun run = RunCtlArgs({"--help"}, TestEnvironment("/nonexistent"));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: corvanta-ctl"), std::string::npos);
  const CtlRun bare = RunCtlArgs({}, TestEnvironment("/nonexistent"));
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.err.find("usage: corvanta-ctl"), std::string::npos);
}

// A text without a port gets kDefaultLinkPort, which the table expects to be 32000. A bracketed or
// bare IPv6 address sets ipv6. Port 0, an empty port, 65536, an empty host, an unclosed bracket,
// text after the bracket and an empty text are all refused.
TEST(CtlUsageTest, HostAndPortTexts) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
    bool ipv6;
  };
  const Case cases[] = {
      {"mail.example.com", true, "mail.example.com", 32000, false},
      {"mail.example.com:25", true, "mail.example.com", 25, false},
      {"[::1]:7", true, "::1", 7, true},
      {"[::1]", true, "::1", 32000, true},
      {"fe80::1", true, "fe80::1", 32000, true},
      {"host:0", false, "", 0, false},
      {"host:", false, "", 0, false},
      {"host:65536", false, "", 0, false},
      {":25", false, "", 0, false},
      {"[::1", false, "", 0, false},
      {"[::1]x", false, "", 0, false},
      {"", false, "", 0, false},
  };
  for (const Case& c : cases) {
    const auto parsed = ctl::ParseHostPort(c.text, ctl::kDefaultLinkPort, false);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    // A refused text has no fields to compare.
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.host) << c.text;
    EXPECT_EQ(parsed->port, c.port) << c.text;
    EXPECT_EQ(parsed->ipv6, c.ipv6) << c.text;
  }
  // With default port 0 and the third argument true, a bare host name is refused.
  EXPECT_FALSE(ctl::ParseHostPort("proxy", 0, true).has_value());
}

}  // namespace
}  // namespace corvanta::testing
