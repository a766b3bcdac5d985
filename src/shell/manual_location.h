#pragma once
// Where the console's manual is: Help -> "Contents" and F1 open it at the
// section of the panel shown.
//
// An installed manual is an HTML file with one anchor per panel (named
// after the panel, "SecurityPanel"): "help/index.html" in the program's
// folder, or "../share/doc/corvanta-console/index.html" beside it for a
// system installation. Without one, the manual on the web is opened (the
// address is set when the console is configured).

#include <string>
#include <string_view>

namespace corvanta {

struct ManualPage {
  std::string file;     // native path of the installed manual; empty: none
  std::string web;      // the web address when no manual is installed
  std::string section;  // the anchor within it; empty for the start page
};

// `program_dir` is native; `panel` the shown panel's name (may be empty).
ManualPage FindManualPage(std::string_view program_dir, std::string_view panel);

}  // namespace corvanta
