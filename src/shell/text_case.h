#pragma once
// ASCII letter case and blank trimming for the identifiers and keywords of
// the console's own files (node types, switches, function names). Bytes
// above 127 are left as they are.

#include <string>
#include <string_view>

namespace corvanta {

std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
// Removes leading and trailing spaces and control characters.
std::string TrimAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace corvanta
