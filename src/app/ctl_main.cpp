// corvanta-ctl: the command line over the console's operations.
//
//   corvanta-ctl [--home DIR] paths    the installation's resolved folders

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/server_layout.h"

namespace {

void PrintUsage() {
  std::printf(
      "usage: corvanta-ctl [--home DIR] COMMAND\n"
      "\n"
      "  --home DIR   the server's installation folder (default: the current folder)\n"
      "\n"
      "commands:\n"
      "  paths        print the installation's folders as the store resolves them\n");
}

int PrintPaths(const std::string& home) {
  corvanta::StoreLocks locks;
  corvanta::ServerLayout layout(locks);
  corvanta::MountedShareConnector shares;
  layout.ResolveStartupPaths(corvanta::FromNativePath(home), shares);
  const corvanta::ServerPaths& p = layout.Paths;
  const std::pair<const char*, const std::string*> rows[] = {
      {"ProgramDir", &p.ProgramDir}, {"ConfigDir", &p.ConfigDir},     {"HtmlDir", &p.HtmlDir},
      {"HtmlTempDir", &p.HtmlTempDir}, {"SpamDir", &p.SpamDir},       {"CalendarDir", &p.CalendarDir},
      {"TempDir", &p.TempDir},       {"MailDir", &p.MailDir},         {"LogDir", &p.LogDir},
      {"ArchiveDir", &p.ArchiveDir}, {"ForwardDir", &p.ForwardDir},   {"RetryDir", &p.RetryDir},
  };
  for (const auto& [name, value] : rows)
    std::printf("%-12s %s\n", name, corvanta::NativePath(*value).c_str());
  if (!layout.Text.ServerTitle.empty())
    std::printf("%-12s %s\n", "ServerTitle", layout.Text.ServerTitle.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  std::string command;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    }
    if (arg == "--home") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvanta-ctl: --home needs a folder\n");
        return 2;
      }
      home = argv[++i];
    } else if (command.empty()) {
      command = arg;
    } else {
      std::fprintf(stderr, "corvanta-ctl: unexpected argument \"%s\"\n", arg.c_str());
      return 2;
    }
  }
  std::error_code ignored;
  home = std::filesystem::absolute(home.empty() ? "." : home, ignored).string();
  if (command == "paths") return PrintPaths(home);
  if (command.empty()) {
    PrintUsage();
    return 2;
  }
  std::fprintf(stderr, "corvanta-ctl: unknown command \"%s\" (try --help)\n", command.c_str());
  return 2;
}
