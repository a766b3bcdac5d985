#pragma once
// The recent entries of the volume panel's domain and account boxes, kept
// in the console options as up to eight entries each followed by ";", in a
// text of at most 127 characters.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::size_t kRecentEntries = 8;
inline constexpr std::size_t kRecentTextLength = 127;

// Up to eight entries, stopping at the first empty one.
std::vector<std::string> ParseRecentEntries(std::string_view text);
// The first eight entries, each with its ";"; an entry that would not fit
// whole in 127 characters ends the list, so no entry is ever cut.
std::string JoinRecentEntries(const std::vector<std::string>& entries);
// Moves `text` to the top: an entry equal to it (letter case aside) goes
// first; nothing changes for an empty text.
void PushRecentEntry(std::vector<std::string>& entries, std::string_view text);

}  // namespace corvanta
