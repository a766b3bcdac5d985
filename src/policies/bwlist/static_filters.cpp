/*
 * Reads and writes the sections of the static filter file. ReadStaticFilters fills one
 * TFilterObject line by line and hands it on when a section closes, and WriteStaticFilters
 * produces sections that this reader accepts back.
 */
#include "policies/bwlist/static_filters.h"

#include "platform/ansi_text.h"
#include "store/text_conventions.h"

namespace corvanta {
namespace {

// The value after `key` when the line starts with it (any letter case).
bool StartsWithKey(std::string_view line, std::string_view key, std::string& value) {
  if (!StartsWithNoCase(line, key)) return false;
  value = std::string(line.substr(key.size()));
  return true;
}

}  // namespace

std::vector<TFilterObject> ReadStaticFilters(std::string_view text) {
  std::vector<TFilterObject> filters;
  TFilterObject current;
  // When the module is empty, current is left untouched, so its title or messages merge into the
  // next section.
  const auto close = [&] {
    if (current.module.empty()) return;
    filters.push_back(current);
    current = {};
  };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // The 255-character cut happens before comments are removed, so a long value is cut as well.
    raw = raw.substr(0, 255);
    // Blankness is tested before comments are stripped, so a line holding only a comment does not
    // end a section.
    if (Trim(raw).empty()) {
      close();
      continue;
    }
    const std::string line = Trim(StripComments(raw));
    std::string value;
    if (StartsWithKey(line, "Message=", value)) {
      current.message = value;
    } else if (StartsWithKey(line, "SMTPMessage=", value)) {
      current.smtp_message = value;
    } else if (StartsWithKey(line, "Title=", value)) {
      current.title = value;
    } else if (StartsWithKey(line, "Filter=", value)) {
      current.module = value;
    } else if (StartsWithKey(line, "Enabled=", value)) {
      // Any value but "0", even an empty one, enables the filter.
      current.enabled = value != "0";
    }
  }
  close();
  return filters;
}

std::string WriteStaticFilters(const std::vector<TFilterObject>& filters) {
  std::string out;
  for (const TFilterObject& f : filters) {
    out += "[" + EscapeCommentMarkers(f.title) + "]\r\n";
    out += "Title=" + EscapeCommentMarkers(f.title) + "\r\n";
    out += "Filter=" + EscapeCommentMarkers(f.module) + "\r\n";
    out += "Message=" + EscapeCommentMarkers(f.message) + "\r\n";
    out += std::string("Enabled=") + (f.enabled ? "1" : "0") + "\r\n";
    // The trailing blank line closes each section when it is read back; the bracketed title line
    // matches no key and is ignored.
    out += "SMTPMessage=" + EscapeCommentMarkers(f.smtp_message) + "\r\n\r\n";
  }
  return out;
}

}  // namespace corvanta
