#pragma once
// Day texts of the date boxes: "yyyy/mm/dd" (the month and day with two
// digits), for a whole day number (days since 1899-12-30).

#include <string>
#include <string_view>

namespace corvanta {

// "" for a day that is no date.
std::string FormatDayText(int day);
// The text split at "/" into year, month and day; a text that gives no
// valid date parses as day 0.
int ParseDayText(std::string_view text);

}  // namespace corvanta
