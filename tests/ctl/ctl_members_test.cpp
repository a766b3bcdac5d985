// corvanta-ctl members: a mailing list's member file listed and changed,
// locally and through admind, with the same output and the same bytes left
// either way; lines the command does not change keep their bytes.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

// The demo's list sales@example.com keeps its members in this file.
constexpr const char* kMembersFile = "config/example.com/sales.txt";

// Each test runs twice: with the parameter false, straight on the demo folder, and with true,
// through a server over that same folder. Both modes must leave identical output and bytes.
class CtlMembersTest : public ::testing::TestWithParam<bool> {
 protected:
  CtlMembersTest() {
    // The server starts only in remote mode. It is built on demo's home, which already exists
    // because demo is a member and is constructed before this body runs.
    if (GetParam()) served = std::make_unique<ServedDemo>(demo.Home());
  }
  // In remote mode, the options that log in as the demo's admin go in front of the command words,
  // and the program is started through RunBare instead of Run.
  CtlRun Run(std::vector<std::string> command) const {
    if (!served) return demo.Run(std::move(command));
    command.insert(command.begin(), {"--remote", served->Address(), "--user",
                                     "admin@example.com", "--password", "admin"});
    return demo.RunBare(std::move(command));
  }
  // Writes into the installation's home, below "home/" of the test's temporary folder, without
  // going through the program.
  void WriteMembers(std::string_view text) const {
    demo.dir.Write("home/" + std::string(kMembersFile), text);
  }

  DemoInstallation demo;
  std::unique_ptr<ServedDemo> served;
};

TEST_P(CtlMembersTest, ListAddChangeAndDeleteKeepTheOtherLines) {
  // The content mixes CRLF ends, a comment, a blank line, an empty rights field and escaped
  // parameters. The later byte checks prove these survive changes made to other lines.
  WriteMembers(
      "# sales team\r\n"
      "ann@example.com;;name=Ann%20Lee&x=a%26b\r\n"
      "\r\n"
      "bob@example.com;0\r\n"
      "carl@example.com;5\r\n");
  CtlRun run = Run({"members", "list", "sales@example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Comment and blank lines are skipped. An empty rights field and "0" both list as RECEIVE POST,
  // and "5" lists as RECEIVE DIGEST. Parameters print as stored, still escaped.
  EXPECT_EQ(run.out,
            "ann@example.com\tRECEIVE POST\tname=Ann%20Lee&x=a%26b\n"
            "bob@example.com\tRECEIVE POST\t\n"
            "carl@example.com\tRECEIVE DIGEST\t\n");
  // The list address is matched case-insensitively, and the JSON form names its fields Member and
  // Rights.
  run = Run({"--json", "members", "list", "SALES@example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("{\"Member\":\"carl@example.com\",\"Rights\":\"RECEIVE DIGEST\""),
            std::string::npos)
      << run.out;

  // Rights a member already has ("0" reads as Receive and Post): no change.
  run = Run({"members", "add", "sales@example.com", "BOB@example.com", "--read", "--post"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The reply echoes the address as typed, while the match in the file ignores case.
  EXPECT_EQ(run.out, "BOB@example.com unchanged\n");
  // New rights for a member keep its parameters; a new member goes last.
  run = Run({"members", "add", "sales@example.com", "ann@example.com", "--read", "--digest"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ann@example.com changed\n");
  run = Run({"--json", "members", "add", "sales@example.com", "dora@example.net"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"member\":\"dora@example.net\",\"change\":\"added\"}\n");
  // With --post alone, the new line gets rights "2" and an empty parameter field, unlike dora's
  // line, which holds only the address.
  ASSERT_EQ(Run({"members", "add", "sales@example.com", "eve@example.net", "--post"}).status, 0);
  // Only ann's rights field changed. The comment, the blank line, bob's "0" and every CRLF are
  // kept, and both new members follow carl.
  EXPECT_EQ(demo.Read(kMembersFile),
            "# sales team\r\n"
            "ann@example.com;5;name=Ann%20Lee&x=a%26b\r\n"
            "\r\n"
            "bob@example.com;0\r\n"
            "carl@example.com;5\r\n"
            "dora@example.net\r\n"
            "eve@example.net;2;\r\n");

  run = Run({"members", "delete", "sales@example.com", "Carl@Example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Carl@Example.com deleted\n");
  // A second delete of the same member finds nothing and exits 1.
  EXPECT_EQ(Run({"members", "delete", "sales@example.com", "carl@example.com"}).status, 1);
  EXPECT_EQ(demo.Read(kMembersFile),
            "# sales team\r\n"
            "ann@example.com;5;name=Ann%20Lee&x=a%26b\r\n"
            "\r\n"
            "bob@example.com;0\r\n"
            "dora@example.net\r\n"
            "eve@example.net;2;\r\n");
}

TEST_P(CtlMembersTest, AFileNotThereYetStartsEmpty) {
  // With no member file, listing succeeds with empty output, and the first add creates the file
  // with just that line.
  EXPECT_EQ(Run({"members", "list", "sales@example.com"}).out, "");
  ASSERT_EQ(Run({"members", "add", "sales@example.com", "ann@example.com"}).status, 0);
  EXPECT_EQ(demo.Read(kMembersFile), "ann@example.com\r\n");
}

TEST_P(CtlMembersTest, RefusalsChangeNothing) {
  WriteMembers("ann@example.com\r\n");
  struct Case {
    std::vector<std::string> command;
    int status;
  };
  // Status 2 is a usage error. Status 1 is a list address that cannot be found, including an
  // address that is a user rather than a list. An address containing ";" would split the line's
  // fields, so it is refused.
  const Case cases[] = {
      {{"members"}, 2},
      {{"members", "show", "sales@example.com"}, 2},
      {{"members", "list"}, 2},
      {{"members", "add", "sales@example.com"}, 2},
      {{"members", "add", "sales@example.com", "x@y.z", "--digest"}, 2},  // no Receive nor Post
      {{"members", "add", "sales@example.com", "x;1@y.z"}, 2},
      {{"members", "add", "sales@example.com", "x@y.z", "--bogus"}, 2},
      {{"members", "delete", "sales@example.com", "x@y.z", "--read"}, 2},
      {{"members", "list", "john@example.com"}, 1},  // a user, not a list
      {{"members", "list", "nobody@example.com"}, 1},
      {{"members", "add", "nobody@nowhere.test", "x@y.z"}, 1},
  };
  for (const Case& c : cases) {
    const CtlRun run = Run(c.command);
    std::string shown;
    for (const std::string& word : c.command) shown += word + " ";
    EXPECT_EQ(run.status, c.status) << shown << run.err;
    // Every refusal must also explain itself on standard error.
    EXPECT_FALSE(run.err.empty()) << shown;
  }
  // After all refusals, the file still holds its one original line, byte for byte.
  EXPECT_EQ(demo.Read(kMembersFile), "ann@example.com\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, CtlMembersTest, ::testing::Values(false, true),
                         [](const auto& mode) { return mode.param ? "Remote" : "Local"; });

}  // namespace
}  // namespace corvanta::testing
