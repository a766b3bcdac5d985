// corvanta-ctl: the command line over the console's operations, on a local
// installation or on a server over the administration link. Run with
// --help for the commands; ctl/ holds them.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/ctl/ctl_run.h"
#include "shell/installation_seed.h"

namespace {

// The folder of the running program.
std::string ProgramFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) program = std::filesystem::absolute(argv0, error);
  return program.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  // A server that goes away mid-exchange is a failed operation, not a
  // killed process.
  std::signal(SIGPIPE, SIG_IGN);
  corvanta::ctl::CtlEnvironment environment;
  environment.program_dir = ProgramFolder(argv[0]);
  const corvanta::ProgramLayout layout = corvanta::LocateProgramLayout(environment.program_dir);
  environment.shipped_xml = layout.shipped_xml;
  environment.default_home = layout.default_home;
  environment.library_dir = layout.library_dir;
  if (const char* home = std::getenv("CORVANTA_HOME")) environment.home_variable = home;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = corvanta::ctl::RunCtl(args, environment, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
