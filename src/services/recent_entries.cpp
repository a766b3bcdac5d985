/*
 * Converts the recent-entry text to a list and back, keeping the order most recent first. Parsing
 * reads "a;b;;c" as a and b. Joining skips empty entries and entries holding ";". Pushing can grow
 * the list past eight, which joining then caps.
 */
#include "services/recent_entries.h"

#include "platform/ansi_text.h"

namespace corvanta {

std::vector<std::string> ParseRecentEntries(std::string_view text) {
  std::vector<std::string> entries;
  while (entries.size() < kRecentEntries && !text.empty()) {
    const auto semicolon = text.find(';');
    const std::string_view entry = text.substr(0, semicolon);
    if (entry.empty()) break;
    entries.emplace_back(entry);
    if (semicolon == std::string_view::npos) break;
    text.remove_prefix(semicolon + 1);
  }
  return entries;
}

std::string JoinRecentEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size() && i < kRecentEntries; ++i) {
    if (entries[i].empty() || entries[i].find(';') != std::string::npos) continue;
    if (text.size() + entries[i].size() + 1 > kRecentTextLength) break;
    text += entries[i] + ";";
  }
  return text;
}

void PushRecentEntry(std::vector<std::string>& entries, std::string_view text) {
  if (text.empty()) return;
  // Removing the match first means a repeated entry moves to the top instead of appearing twice.
  std::erase_if(entries, [text](const std::string& e) { return EqualsNoCase(e, text); });
  entries.insert(entries.begin(), std::string(text));
}

}  // namespace corvanta
