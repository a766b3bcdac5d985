// corvanta-ctl watchdog, task and etrn: what they print and leave, locally
// and through admind (the same bytes either way).

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

// With no served installation the command runs locally with --home. Otherwise it runs remotely as
// the demo administrator against the served address. The tests expect the same bytes either way.
CtlRun RunOn(const DemoInstallation& demo, const ServedDemo* served,
             const std::vector<std::string>& command) {
  if (!served) return demo.Run(command);
  std::vector<std::string> args = {"--remote",          served->Address(), "--user",
                                   "admin@example.com", "--password",      "admin"};
  args.insert(args.end(), command.begin(), command.end());
  return demo.RunBare(args);
}

// The schedule field written into both task lines; the listings checked here do not show it.
const std::string kZeroSchedule = std::string(379, 'A') + "=";

// The parameter picks the mode: false runs locally, and true starts a ServedDemo on the demo's
// home in the constructor. The files each test writes afterwards are still seen by the remote
// runs.
class CtlWatchdogTest : public ::testing::TestWithParam<bool> {
 protected:
  CtlWatchdogTest() {
    if (GetParam()) served = std::make_unique<ServedDemo>(demo.Home());
  }
  CtlRun Run(const std::vector<std::string>& command) { return RunOn(demo, served.get(), command); }

  DemoInstallation demo;
  std::unique_ptr<ServedDemo> served;
};

TEST_P(CtlWatchdogTest, WatchdogAndTasksAreListed) {
  demo.dir.Write("home/config/remoteservers.dat",
                 "mx.a.com:25,10,ops@a.com,,,,,Main%2C%20MX\r\n\r\nhttps%3A//b.com:,,,,,,,\r\n");
  // Each task line starts with application|parameters; its last field (0 or 2) is listed as
  // Executable or Cdecl DLL, and Position is the line's index.
  demo.dir.Write("home/config/taskschedule.dat", "job.exe|-x," + kZeroSchedule +
                                                     ",0,,Nightly%20job,0\r\nlib.dll|Run," +
                                                     kZeroSchedule + ",0,,,2\r\n");
  CtlRun run = Run({"watchdog", "list"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Main, MX\tmx.a.com\t25\t10\tops@a.com\n\thttps://b.com\t\t\t\n");
  run = Run({"--json", "task", "list"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, R"([{"Position":"0","Description":"Nightly job","Application":"job.exe",)"
                     R"("Parameters":"-x","Type":"Executable"},{"Position":"1","Description":"",)"
                     R"("Application":"lib.dll","Parameters":"Run","Type":"Cdecl DLL"}])"
                     "\n");
  // Each case is a usage error: a task position beyond the two tasks, a non-numeric position,
  // missing arguments, deleting from the empty ETRN list, a host with a comma, or an option list
  // does not take.
  struct Case {
    std::vector<std::string> command;
    int status;
  } cases[] = {
      {{"task", "run", "2"}, 2},
      {{"task", "run", "x"}, 2},
      {{"task"}, 2},
      {{"watchdog", "get"}, 2},
      {{"etrn", "add"}, 2},
      {{"etrn", "delete", "0"}, 2},
      {{"etrn", "add", "a,b"}, 2},
      {{"etrn", "list", "--atrn"}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.command).status, c.status) << c.command[0];
}

TEST_P(CtlWatchdogTest, EtrnHostsAreStoredInTheSettings) {
  // The list prints index, description, host, parameters, and Y or N for --atrn.
  ASSERT_EQ(Run({"etrn", "add", "mx.a.com", "Main, backup", "--parameters", "p1", "--atrn"}).status,
            0);
  ASSERT_EQ(Run({"etrn", "add", "mx.b.com"}).status, 0);
  EXPECT_EQ(Run({"etrn", "list"}).out, "0\tMain, backup\tmx.a.com\tp1\tY\n1\t\tmx.b.com\t\tN\n");
  // Deleting index 0 renumbers the remaining entry to 0.
  ASSERT_EQ(Run({"etrn", "delete", "0"}).status, 0);
  EXPECT_EQ(Run({"etrn", "list"}).out, "0\t\tmx.b.com\t\tN\n");
  // One entry plus 15 more makes 16; the seventeenth, h16, is refused with status 1 and the limit
  // message.
  for (int i = 1; i < 16; ++i) ASSERT_EQ(Run({"etrn", "add", "h" + std::to_string(i)}).status, 0);
  const CtlRun full = Run({"etrn", "add", "h16"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("The maximum number of items has been reached."), std::string::npos);
}

// Names the two instances Local and Remote in the test names.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, CtlWatchdogTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Remote" : "Local"; });

}  // namespace
}  // namespace corvanta::testing
