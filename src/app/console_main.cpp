// corvanta-console: the administration console (Qt Widgets).
//
//   corvanta-console [--home DIR] [/noantivirus] [/forceconnect] [/exportlanguage [FILE]]
//
// The installation folder is --home, else $CORVANTA_HOME, else the program's
// own folder.

#include "app/view_composition.h"
#include "shell/ui/console_app.h"

int main(int argc, char** argv) {
  return corvanta::RunConsole(argc, argv, corvanta::ComposeViews);
}
