/*
 * Converts between a day number and "yyyy/mm/dd" text through DecodeDayDate and EncodeDayDate,
 * with an empty text or day 0 standing for no date.
 */
#include "shell/day_text.h"

#include <cstdio>

#include "platform/day_date.h"

namespace corvanta {

std::string FormatDayText(int day) {
  const auto parts = DecodeDayDate(day);
  if (!parts) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", parts->year, parts->month, parts->day);
  return text;
}

// Reads three slash-separated numbers, each trimmed of spaces and at most five digits long, so "
// 12 / 3 / 5 " gives 12, 3 and 5, while "12/3" or "12/3/5/1" give 0 at the slash check.
int ParseDayText(std::string_view text) {
  int numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const auto slash = text.find('/');
    std::string_view piece = text.substr(0, slash);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (piece.empty() || piece.size() > 5 ||
        piece.find_first_not_of("0123456789") != std::string_view::npos)
      return 0;
    for (const char c : piece) numbers[i] = numbers[i] * 10 + (c - '0');
    const bool last = slash == std::string_view::npos;
    if (last != (i == 2)) return 0;
    if (!last) text.remove_prefix(slash + 1);
  }
  const auto date = EncodeDayDate({numbers[0], numbers[1], numbers[2], 0, 0, 0, 0});
  return date ? static_cast<int>(*date) : 0;
}

}  // namespace corvanta
