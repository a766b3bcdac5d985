#pragma once
// The console program: start-up in order, the message loop, the exit code.

#include "shell/ui/view_host.h"

namespace corvanta {

// 1. command line; 2. application title; 3. single instance (a second start
// asks the first to come to the front and ends with 0); 4. the installation
// (--home, $CORVANTA_HOME, else the program folder), seeded with the data
// shipped beside the program when it lacks them; 5. splash (suppressed by a
// first argument or the registry value "Splash"); 6. the store objects and
// the main window, with the views `compose` builds on it; 7. the message
// loop.
int RunConsole(int argc, char** argv, ViewComposition compose);

}  // namespace corvanta
