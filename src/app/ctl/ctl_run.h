#pragma once
// One run of corvanta-ctl: the command line in, the exit status out. The
// program's main() and the tests call the same function.

#include <ostream>
#include <span>
#include <string>

#include "app/ctl/ctl_commands.h"

namespace corvanta::ctl {

// `args` without the program name. Results go to `out`, messages to `err`.
int RunCtl(std::span<const std::string> args, const CtlEnvironment& environment, std::ostream& out,
           std::ostream& err);

// The usage text of --help.
void PrintUsage(std::ostream& out);

}  // namespace corvanta::ctl
