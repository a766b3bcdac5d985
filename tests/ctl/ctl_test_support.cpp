/*
 * Runs corvanta-ctl in-process. TestEnvironment builds the environment, and RunCtlArgs calls
 * RunCtl with two string streams, returning the status and the captured out and err.
 * DemoInstallation runs "init --demo" on its home folder when constructed. Its Run and RunBare
 * then send every later command down the same path.
 */
#include "ctl/ctl_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/ctl/ctl_run.h"

namespace corvanta::testing {

ctl::CtlEnvironment TestEnvironment(const std::string& program_dir) {
  ctl::CtlEnvironment environment;
  environment.program_dir = program_dir;
  // The default home is the program folder itself, so a run without --home uses the temporary
  // folder.
  environment.default_home = program_dir;
  environment.shipped_xml = CORVANTA_DATA_XML;
  environment.library_dir = CORVANTA_STANDIN_DIR;  // the demo's stand-in services
  return environment;
}

CtlRun RunCtlArgs(const std::vector<std::string>& args, const ctl::CtlEnvironment& environment) {
  std::ostringstream out;
  std::ostringstream err;
  CtlRun run;
  run.status = ctl::RunCtl(args, environment, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

DemoInstallation::DemoInstallation() {
  // Every later Run depends on this init; a failure is reported, but construction still finishes.
  const CtlRun init = RunBare({"init", Home(), "--demo", "--admin-password", "admin"});
  EXPECT_EQ(init.status, 0) << init.err;
}

CtlRun DemoInstallation::Run(std::vector<std::string> args) const {
  // --home and the home folder go ahead of the caller's arguments.
  args.insert(args.begin(), {"--home", Home()});
  return RunBare(std::move(args));
}

CtlRun DemoInstallation::RunBare(std::vector<std::string> args) const {
  return RunCtlArgs(args, TestEnvironment(dir.Native()));
}

}  // namespace corvanta::testing
