// The corvanta-ctl program itself: its exit statuses, its installation
// data beside it, and $CORVANTA_HOME.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace corvanta::testing {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs a shell command line that starts the program; standard error is
// left to the test's log.
ProgramRun RunShell(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kProgram = CORVANTA_CTL_PROGRAM;

TEST(CtlProgramTest, ExitStatusesAndTheDemoFromTheProgramsOwnData) {
  const TempDir dir;
  EXPECT_EQ(RunShell(kProgram + " --help").status, 0);
  EXPECT_EQ(RunShell(kProgram + " frobnicate 2>/dev/null").status, 2);
  const std::string home = dir.Native() + "/demo";
  ASSERT_EQ(RunShell(kProgram + " init '" + home + "' --demo --admin-password admin").status, 0);
  EXPECT_TRUE(dir.Exists("demo/xml/menu.xml"));
  const ProgramRun domains = RunShell("CORVANTA_HOME='" + home + "' " + kProgram + " domain list");
  EXPECT_EQ(domains.status, 0);
  EXPECT_EQ(domains.out, "example.com\nexample.org\n");
  EXPECT_EQ(
      RunShell(kProgram + " --home '" + home + "' account get x@example.com 2>/dev/null").status,
      1);
}

}  // namespace
}  // namespace corvanta::testing
