/*
 * Splits the console's arguments in two passes. The first pass takes the console's own options
 * (--home, --help and the measurement switches) and collects every other argument. The second pass
 * reads the slash switches from that collected list, ignoring letter case. Any collected argument,
 * known or not, suppresses the splash.
 */
#include "shell/command_line.h"

#include "shell/text_case.h"

namespace corvanta {

const char kConsoleUsage[] =
    "Usage: corvanta-console [--home DIR] [/forceconnect] [/noantivirus]\n"
    "                        [/exportlanguage [FILE]]\n"
    "\n"
    "The administration console of Corvanta MailServer.\n"
    "\n"
    "  --home DIR              the installation folder (default: $CORVANTA_HOME, else\n"
    "                          the program's folder); a folder that does not exist\n"
    "                          is created, after a question, as a new installation\n"
    "  /forceconnect           open the connection manager at start\n"
    "  /noantivirus            do not look for the anti-virus engine\n"
    "  /exportlanguage [FILE]  write the interface texts to FILE and end\n"
    "  --help, -h              print this help and end\n";

namespace {
// Matches whole words, ignoring case, and only against the three known switches. An unknown
// argument after /exportlanguage is therefore taken as its file.
bool IsConsoleSwitch(std::string_view argument) {
  return EqualsIgnoreCase(argument, "/noantivirus") ||
         EqualsIgnoreCase(argument, "/forceconnect") ||
         EqualsIgnoreCase(argument, "/exportlanguage");
}
}  // namespace

ConsoleCommandLine ParseConsoleCommandLine(const std::vector<std::string>& arguments) {
  ConsoleCommandLine line;
  std::vector<std::string> switches;  // everything that is not a console option
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--home") {
      // This happens only when --home is the last argument. home stays empty and only error is
      // set; continue then ends the loop, so the flags already read remain set.
      if (i + 1 >= arguments.size()) {
        line.error = "--home needs a folder";
        continue;
      }
      line.home = arguments[++i];
    } else if (argument == "--quit-after-paint") {
      line.quit_after_paint = true;
    } else if (argument == "--bare-window") {
      line.bare_window = true;
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else {
      switches.push_back(argument);
    }
  }
  // Set when any argument was left over, wherever it stood. For example, ["--home", "C:\x", "foo"]
  // suppresses the splash because of "foo".
  line.suppress_splash = !switches.empty();
  for (std::size_t i = 0; i < switches.size(); ++i) {
    const std::string& argument = switches[i];
    if (EqualsIgnoreCase(argument, "/noantivirus")) {
      line.no_antivirus = true;
    } else if (EqualsIgnoreCase(argument, "/forceconnect")) {
      line.force_connect = true;
    } else if (EqualsIgnoreCase(argument, "/exportlanguage")) {
      line.export_language = true;
      // The file is the next argument unless that is another switch.
      if (i + 1 < switches.size() && !IsConsoleSwitch(switches[i + 1]))
        line.export_file = switches[++i];
    }
  }
  return line;
}

}  // namespace corvanta
