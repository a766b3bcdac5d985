#pragma once
// Seeding a new installation with the console's own data: the navigation
// definition, the interface files and the branding file live in the
// installation's "xml" folder. When that folder lacks "menu.xml", the files
// shipped beside the program (its own "xml" folder) are copied in; files
// already there are never replaced.

#include <string>

#include "platform/status.h"

namespace corvanta {

// Native paths. Copies every file of `shipped_xml` (sub-folders included)
// that `home` + "/xml" lacks, when that folder has no "menu.xml" yet.
// Succeeds without copying when nothing is missing or when `shipped_xml` is
// that same folder.
Status SeedInstallation(const std::string& shipped_xml, const std::string& home);

// Native paths. The example files of the list-file editor: copies every
// file of the "examples" folder beside `shipped_xml` that `home` +
// "/examples" lacks; files already there are kept.
Status InstallExamples(const std::string& shipped_xml, const std::string& home);

}  // namespace corvanta
