#pragma once
// Helpers for Windows-ANSI (Windows-1252) text held as bytes.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

// Removes every character with a code of 32 or less from both ends (blanks
// and control characters), as the server's own readers trim.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Letter case in Windows-1252: ASCII letters and the accented Latin letters.
char LowerAnsi(char c);
char UpperAnsi(char c);
std::string LowerAnsi(std::string_view s);
std::string UpperAnsi(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Splits at every occurrence of `sep`; an empty input gives one empty item.
std::vector<std::string> SplitAll(std::string_view s, char sep);

// Leading decimal integer of a text, as numeric edits read it: optional
// blanks, an optional sign, digits; 0 when there is none. Saturates at the
// 64-bit range instead of overflowing.
long long LeadingInteger(std::string_view s);

}  // namespace corvanta
