#pragma once
// Wildcard patterns of address lists, groups and the sub-domain map.

#include <string_view>

namespace corvanta {

// True when `pattern` matches the whole of `text`: "*" matches any run of
// characters (none included), "?" exactly one character, every other
// character itself. Case-sensitive: callers lower-case both sides first
// where case does not matter. The pattern "*" matches everything.
//
// Runs in O(|text| * |pattern|) at worst and close to linear in practice,
// whatever the number of stars: a mismatch only ever backtracks to the most
// recent star.
bool WildcardMatch(std::string_view text, std::string_view pattern);

}  // namespace corvanta
