#pragma once
// "staticfilters.dat": the external filter modules of the server, one
// section each:
//
//   [title]
//   Title=title
//   Filter=module path
//   Message=message
//   Enabled=1 or 0
//   SMTPMessage=SMTP message
//   (empty line)
//
// Reading: each line (at most 255 characters) loses its comments and
// blanks; the keys are recognised at the line's start in any letter case,
// other lines are ignored. A line that is empty before its comments are
// removed, and the end of the file, close a section; a section becomes a
// filter only when its module path is not empty, otherwise its values carry
// over into the next one. "Enabled=0" is off, any other value on, a section
// without "Enabled=" off.
//
// Values are written with their comment markers escaped, so they read back
// as typed; the title line in brackets is informational.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::string_view kStaticFiltersFile = "staticfilters.dat";

struct TFilterObject {
  std::string title;
  std::string message;
  std::string smtp_message;
  std::string module;
  bool enabled = false;
};

std::vector<TFilterObject> ReadStaticFilters(std::string_view text);
// "" for no filters.
std::string WriteStaticFilters(const std::vector<TFilterObject>& filters);

}  // namespace corvanta
