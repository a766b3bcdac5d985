#pragma once
// Seeding a new installation with the console's own data: the navigation
// definition, the interface files and the branding file live in the
// installation's "xml" folder. When that folder lacks "menu.xml", the files
// shipped with the program are copied in; files already there are never
// replaced.
//
// Where the shipped files are depends on how the program was started. Run
// from its build folder (or any folder holding an "xml" folder beside it),
// everything is beside the program and the program's folder is the default
// installation. Installed under a prefix (/usr/bin/corvanta-ctl), the data
// is in <prefix>/share/corvanta, libraries and helper programs in
// <prefix>/lib/<triplet>/corvanta, and the default installation is the
// system's (/var/lib/corvanta).

#include <string>

#include "platform/status.h"

namespace corvanta {

// Native paths. Copies every file of `shipped_xml` (sub-folders included)
// that `home` + "/xml" lacks, when that folder has no "menu.xml" yet.
// Succeeds without copying when nothing is missing or when `shipped_xml` is
// that same folder.
Status SeedInstallation(const std::string& shipped_xml, const std::string& home);

// Where an installed program's files go: the data and library folders
// relative to the program's folder, and the system installation folder.
struct InstalledLayout {
  std::string data_from_program;     // "../share/corvanta"
  std::string library_from_program;  // "../lib/x86_64-linux-gnu/corvanta"
  std::string system_home;           // "/var/lib/corvanta"
};

// The layout this build installs (from the build's install folders).
InstalledLayout BuiltInstalledLayout();

// What a program brings along, as native paths.
struct ProgramLayout {
  std::string shipped_xml;   // the installation data a new installation gets
  std::string library_dir;   // the project's loadable libraries and helper programs
  std::string default_home;  // the installation folder without --home or $CORVANTA_HOME
};

// The program runs from `program_dir`: installed when that folder has no
// "xml" folder but the installed data folder exists, else everything is
// beside it.
ProgramLayout LocateProgramLayout(const std::string& program_dir,
                                  const InstalledLayout& installed = BuiltInstalledLayout());

// Native paths. The example files of the list-file editor: copies every
// file of the "examples" folder beside `shipped_xml` that `home` +
// "/examples" lacks; files already there are kept.
Status InstallExamples(const std::string& shipped_xml, const std::string& home);

}  // namespace corvanta
