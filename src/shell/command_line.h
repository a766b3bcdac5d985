#pragma once
// The console's command line.
//
// Switches of the administration console, matched whole and without regard
// to letter case, anywhere on the line:
//   /noantivirus            do not probe the anti-virus engine at start
//   /forceconnect           open the connection manager once the window shows
//   /exportlanguage [file]  export the interface texts after the first show,
//                           then end (file: the next argument unless it is
//                           one of these switches, else the program's path
//                           + ".lng")
// Any argument of that kind (even an unknown one) as the first argument also
// suppresses the splash picture.
//
// The console's own options are not part of that rule:
//   --home DIR              the installation folder (one that does not exist
//                           is created only after the user agrees)
//   --help, -h              print the usage and end
//   --quit-after-paint      end after the first paint that follows the first
//                           show (start-up measurements)
//   --bare-window           show an empty window instead of the console and
//                           end after its first paint (the measurements'
//                           baseline)

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

struct ConsoleCommandLine {
  bool suppress_splash = false;
  bool no_antivirus = false;
  bool force_connect = false;
  bool export_language = false;
  std::string export_file;  // empty: the default name
  std::string home;         // empty: not given
  bool quit_after_paint = false;
  bool bare_window = false;
  bool help = false;
  std::string error;  // a console option that is missing its value
};

// `arguments` excludes the program name.
ConsoleCommandLine ParseConsoleCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
extern const char kConsoleUsage[];

}  // namespace corvanta
