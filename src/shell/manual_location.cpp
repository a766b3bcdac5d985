/*
 * Looks for an installed manual beside the program, trying help/ before the system share path, and
 * falls back to the web address; the panel name becomes the section.
 */
#include "shell/manual_location.h"

#include "platform/file_io.h"

#ifndef CORVANTA_MANUAL_URL
#define CORVANTA_MANUAL_URL "https://www.example.com/corvanta-console/README.html"
#endif

namespace corvanta {

ManualPage FindManualPage(std::string_view program_dir, std::string_view panel) {
  ManualPage page;
  page.section = panel;
  std::string folder(program_dir);
  // An empty folder stays empty, leaving each candidate a relative path.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (const char* candidate : {"help/index.html", "../share/doc/corvanta-console/index.html"}) {
    const std::string path = folder + candidate;
    if (FileExists(path)) {
      page.file = path;
      return page;
    }
  }
  page.web = CORVANTA_MANUAL_URL;
  return page;
}

}  // namespace corvanta
