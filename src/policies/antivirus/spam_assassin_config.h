#pragma once
// "local.cf" (SpamDir + "Rules\"): the SpamAssassin configuration, lines of
// a name, a blank and a value. The console reads and rewrites five names
// and keeps every other byte of the text.
//
// A name is found on the first line that is not a comment ('#' first after
// leading blanks) and whose first word is the name exactly: "use_bayes"
// never hits "use_bayes_rules" or a comment that mentions it. Its value is
// the second blank-separated word (TABs count as blanks).
//
// Rewriting replaces the line of a name whose value changed (its line end
// is kept) and appends "name value" + CR LF for a name the text lacks; a
// name that is not given keeps its line, so a save that did not touch a
// setting never adds it and never changes the scorer's own default.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

inline constexpr std::string_view kSpamAssassinFile = "local.cf";
inline constexpr std::string_view kSpamAssassinFolder = "Rules\\";

inline constexpr std::array<std::string_view, 5> kSpamAssassinNames = {
    "required_hits", "use_bayes", "use_spf", "use_surbl", "report_safe"};

// The value of `name`; nothing when no line sets it.
std::optional<std::string> ReadSpamAssassinValue(std::string_view text, std::string_view name);

// The text with each (name, value) of `changes` written as described above.
std::string RewriteSpamAssassinConfig(
    std::string_view text, const std::vector<std::pair<std::string, std::string>>& changes);

}  // namespace corvanta
