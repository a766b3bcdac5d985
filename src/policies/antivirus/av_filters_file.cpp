/*
 * Converts the filter file's text to a list of entries and back; parsing then formatting gives the
 * kept lines in their order, without blank ones.
 */
#include "policies/antivirus/av_filters_file.h"

#include "platform/ansi_text.h"

namespace corvanta {

std::vector<std::string> ParseAvFilters(std::string_view text) {
  std::vector<std::string> entries;
  for (const std::string& line : SplitAll(text, '\n')) {
    std::string entry = Trim(line);
    // Lines that trim to nothing are dropped, so a formatted list never holds an empty entry.
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string FormatAvFilters(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

}  // namespace corvanta
