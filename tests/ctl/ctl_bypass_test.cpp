// "bypass" evaluates a bypass list of the installation for one message;
// init --demo installs the list-file editor's example files.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"

namespace corvanta::testing {
namespace {

TEST(CtlBypassTest, EvaluatesAListOfTheInstallation) {
  const DemoInstallation demo;
  // The list holds a comment line, an address pattern, an address range with a wildcard and a bare
  // domain.
  demo.dir.Write("home/config/gabypass.dat",
                 "# partners\r\n*@partner.example\r\n10.1.2.*\r\nexample.org\r\n");
  struct Case {
    std::vector<std::string> options;
    const char* expected;
  };
  const Case cases[] = {
      {{"--sender", "a@partner.example", "--recipient", "john@example.com"}, "bypassed\n"},
      {{"--sender", "a@elsewhere.example", "--recipient", "john@example.com"}, "not bypassed\n"},
      {{"--sender", "a@elsewhere.example", "--recipient", "info@EXAMPLE.org"}, "bypassed\n"},
      {{"--sender", "x@y.example", "--recipient", "john@example.com", "--client", "10.1.2.3"},
       "bypassed\n"},
      {{"--sender", "x@y.example", "--recipient", "john@example.com", "--client", "10.1.3.3"},
       "not bypassed\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"bypass", "gabypass.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CtlRun run = demo.Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    // Names the sender and the last option (the recipient or the client) so that a failing case
    // can be told apart.
    EXPECT_EQ(run.out, c.expected) << c.options[1] << " " << c.options.back();
  }
  // A missing list bypasses nothing; a FILE is needed.
  EXPECT_EQ(demo.Run({"bypass", "nosuch.dat", "--sender", "a@partner.example"}).out,
            "not bypassed\n");
  // Without a list file name the command is a usage error and exits with 2.
  EXPECT_EQ(demo.Run({"bypass"}).status, 2);
}

TEST(CtlBypassTest, DemoInstallsTheExampleFiles) {
  const DemoInstallation demo;
  for (const char* name : {"examples/bypass.dat", "examples/relay.dat", "examples/db.ini",
                           "examples/formalsyntax.dat", "examples/variables.dat"})
    EXPECT_TRUE(demo.Exists(name)) << name;
  // The example bypass file names another list in braces.
  EXPECT_NE(demo.Read("examples/bypass.dat").find("{otherlist.dat}"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::testing
