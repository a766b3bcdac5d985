#pragma once
// "avfilters.dat" (ConfigDir): the attachment extensions the anti-virus
// filter blocks, 8-bit text, one extension a line, lines ended by CR LF.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::string_view kAvFiltersFile = "avfilters.dat";

// Splits at line feeds, trims every line and drops the empty ones.
std::vector<std::string> ParseAvFilters(std::string_view text);
// Every entry followed by CR LF; an empty list gives an empty text (the
// caller deletes the file then).
std::string FormatAvFilters(const std::vector<std::string>& entries);

}  // namespace corvanta
