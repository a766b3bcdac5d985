#pragma once
// Reading the small text files of address resolution ("groups.dat",
// "domainshield.dat", "subdomains.dat" and group include files).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

// Largest list file read; anything beyond is ignored, so a runaway file
// cannot exhaust memory during a lookup.
inline constexpr std::size_t kMaxListFileBytes = 16 * 1024 * 1024;

// The raw lines of a file (Windows-form path), line breaks removed;
// nullopt when it is missing or cannot be read.
std::optional<std::vector<std::string>> ReadListLines(std::string_view path);

// A line as list readers use it: comments removed, then trimmed.
std::string CleanListLine(std::string_view line);

}  // namespace corvanta
