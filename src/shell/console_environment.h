#pragma once
// Everything the main window works with, created once by the program (or a
// test) and handed to it. The window owns none of it.

#include <functional>
#include <optional>
#include <string>

#include "shell/command_line.h"
#include "shell/console_hooks.h"
#include "shell/prompt.h"
#include "shell/registry.h"
#include "shell/settings_source.h"
#include "shell/strings/console_strings.h"
#include "store/server_layout.h"

namespace corvanta {

class Operations;

struct ConsoleEnvironment {
  ServerLayout* layout = nullptr;      // ProgramDir and the other folders
  SettingsSource* settings = nullptr;  // the full reload's record and Apply's save
  TAdvancedRegistry* registry = nullptr;
  TConsoleStrings* strings = nullptr;
  Prompt* prompt = nullptr;
  ConsoleLoginCheck* login = nullptr;
  // Parts provided by other views; null means the harmless defaults.
  AccountsViewHooks* accounts = nullptr;
  ServiceHooks* services = nullptr;
  ConnectionHooks* connection = nullptr;
  AntivirusProbe* antivirus = nullptr;
  // The operations views call (local or remote); null in tests without views.
  Operations* operations = nullptr;
  ConsoleCommandLine command_line;

  // Opens a web address outside the console; empty: the desktop's browser.
  // Only http and https addresses are ever passed, and the file address of
  // an installed manual.
  std::function<void(const std::string& address)> open_url;
  // Opens a local folder (native path) in the desktop's file manager;
  // false when none could be started. Empty: the desktop's default handler.
  std::function<bool(const std::string& folder)> open_folder;
  // Fetches a document for the version check and calls back with its text,
  // or nothing on failure; empty: an HTTP request of the window's own.
  using FetchDone = std::function<void(std::optional<std::string>)>;
  std::function<void(const std::string& address, FetchDone done)> fetch;
  // The current local time as a day date; empty: the system clock.
  std::function<double()> now;
  // The path of the program, for the default language export name.
  std::string program_path;
};

}  // namespace corvanta
