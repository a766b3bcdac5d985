#pragma once
// Running corvanta-ctl in-process on temporary installations.

#include <string>
#include <vector>

#include "app/ctl/ctl_commands.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

struct CtlRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The environment of an in-process run: the program folder (and default
// installation) is `program_dir` and new installations are seeded from the
// source tree's data/xml.
ctl::CtlEnvironment TestEnvironment(const std::string& program_dir);

CtlRun RunCtlArgs(const std::vector<std::string>& args, const ctl::CtlEnvironment& environment);

// A temporary folder with a demo installation in "home" (init --demo with
// the administrator password "admin").
class DemoInstallation {
 public:
  DemoInstallation();
  // Runs ctl with --home on the installation and the arguments given.
  CtlRun Run(std::vector<std::string> args) const;
  // Runs ctl with the arguments as given (no --home).
  CtlRun RunBare(std::vector<std::string> args) const;
  std::string Home() const { return dir.Native() + "/home"; }
  std::string Read(const std::string& relative) const { return dir.Read("home/" + relative); }
  bool Exists(const std::string& relative) const { return dir.Exists("home/" + relative); }

  TempDir dir;
};

}  // namespace corvanta::testing
