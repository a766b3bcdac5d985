// corvanta-ctl paths set, shared and acl: the files they leave, locally and
// through admind (the same bytes either way).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

// Runs `command` locally, or remotely through `served` when given.
CtlRun RunOn(const DemoInstallation& demo, const ServedDemo* served,
             const std::vector<std::string>& command) {
  // Local runs go straight to the demo. Remote runs put the admin's server options first, then the
  // command's words.
  if (!served) return demo.Run(command);
  std::vector<std::string> args = {"--remote",          served->Address(), "--user",
                                   "admin@example.com", "--password",      "admin"};
  args.insert(args.end(), command.begin(), command.end());
  return demo.RunBare(args);
}

// Returns the permission bits of path, for example 0600, or -1 when stat fails, as for a missing
// file.
int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class CtlOtherTest : public ::testing::TestWithParam<bool> {
 protected:
  CtlOtherTest() {
    // Only remote mode starts a server, on the home that demo, declared first, has already made.
    if (GetParam()) served = std::make_unique<ServedDemo>(demo.Home());
  }
  CtlRun Run(const std::vector<std::string>& command) { return RunOn(demo, served.get(), command); }

  DemoInstallation demo;
  std::unique_ptr<ServedDemo> served;
};

TEST_P(CtlOtherTest, PathsSetWritesSecretlyAndDeletesWhenEmpty) {
  CtlRun run = Run({"paths", "set", "ServerID=srv1", "hostname=mail.example.com"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(demo.Read("path.cfg"),
            "\r\n\r\n\r\nsrv1\r\n\r\n\r\n\r\n\r\n\r\n\r\nmail.example.com\r\n");
  // The file is readable and writable only by its owner.
  EXPECT_EQ(Mode(demo.Home() + "/path.cfg"), 0600);
  run = Run({"paths", "set", "Forward=d:\\fwd"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(demo.Read("path.cfg"),
            "\r\n\r\n\r\nsrv1\r\n\r\n\r\n\r\nd:\\fwd\\\r\n\r\n\r\nmail.example.com\r\n");
  // An unknown key is a usage error.
  EXPECT_EQ(Run({"paths", "set", "Nothing=x"}).status, 2);
  // Emptying every value deletes the file rather than leaving blank lines.
  run = Run({"paths", "set", "ServerID=", "HostName=", "Forward="});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(demo.Exists("path.cfg"));
}

TEST_P(CtlOtherTest, SharedFoldersAreAddedListedAndDeleted) {
  // Entries are "owner;name;domain". With --mailbox, "\box" is appended to the owner and the
  // domain field is empty.
  ASSERT_EQ(Run({"shared", "add", "admin@example.com", "Team", "example.com"}).status, 0);
  ASSERT_EQ(Run({"shared", "add", "admin@example.com", "Other", "--mailbox", "box"}).status, 0);
  EXPECT_EQ(demo.Read("config/sharedimap.dat"),
            "admin@example.com;Team;example.com\r\nadmin@example.com\\box;Other;\r\n");
  // Listing prints name, owner, mailbox and domain, separated by tabs.
  EXPECT_EQ(Run({"shared", "list"}).out,
            "Team\tadmin@example.com\t\texample.com\nOther\tadmin@example.com\tbox\t\n");
  // A backslash in the owner and ";" in the name are both usage errors.
  EXPECT_EQ(Run({"shared", "add", "a\\b", "X"}).status, 2);
  EXPECT_EQ(Run({"shared", "add", "a", "X;Y"}).status, 2);
  // Delete matches the name regardless of case. A second delete finds nothing and exits 1, and
  // removing the last entry removes the file.
  ASSERT_EQ(Run({"shared", "delete", "team"}).status, 0);
  EXPECT_EQ(Run({"shared", "delete", "team"}).status, 1);
  ASSERT_EQ(Run({"shared", "delete", "Other"}).status, 0);
  EXPECT_FALSE(demo.Exists("config/sharedimap.dat"));
}

TEST_P(CtlOtherTest, AclRightsOfAFolder) {
  ASSERT_EQ(Run({"acl", "set", "nobody@example.com", "Team", "ann@example.com", "lr"}).status, 0);
  // Each entry is stored as "user,folder=rights" in the owner's mailbox folder.
  EXPECT_EQ(demo.Read("mail/example.com/nobody/acl.dat"), "ann@example.com,Team=lr\r\n");
  // The folder matches regardless of case, and "+w" adds to ann's rights. The stored folder then
  // takes this call's spelling, "team".
  ASSERT_EQ(Run({"acl", "set", "nobody@example.com", "team", "ann@example.com", "+w"}).status, 0);
  ASSERT_EQ(Run({"acl", "set", "nobody@example.com", "Team", "anyone", "l"}).status, 0);
  EXPECT_EQ(Run({"acl", "get", "nobody@example.com", "TEAM"}).out,
            "ann@example.com\tlrw\nanyone\tl\n");
  // Empty rights remove the anyone entry.
  ASSERT_EQ(Run({"acl", "set", "nobody@example.com", "Team", "anyone", ""}).status, 0);
  EXPECT_EQ(demo.Read("mail/example.com/nobody/acl.dat"), "ann@example.com,team=lrw\r\n");
  // Nothing outside the mail folder, and no broken entries.
  EXPECT_EQ(Run({"acl", "set", "..@example.com", "Team", "a", "l"}).status, 1);
  EXPECT_EQ(Run({"acl", "set", "x@..", "Team", "a", "l"}).status, 1);
  // A "," in the user and an unknown right letter are both usage errors.
  EXPECT_EQ(Run({"acl", "set", "nobody@example.com", "Team", "a,b", "l"}).status, 2);
  EXPECT_EQ(Run({"acl", "set", "nobody@example.com", "Team", "a", "lz"}).status, 2);
}

INSTANTIATE_TEST_SUITE_P(LocalAndRemote, CtlOtherTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Remote" : "Local"; });

}  // namespace
}  // namespace corvanta::testing
