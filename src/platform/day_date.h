#pragma once
// Day-count dates: an 8-byte double counting days since 1899-12-30 00:00
// local time; the fraction is the time of day. 0 means "no date".

#include <optional>

namespace corvanta {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const DateTimeParts&, const DateTimeParts&) = default;
};

// Fails (nullopt) for a calendar date that does not exist or a time out of range.
std::optional<double> EncodeDayDate(const DateTimeParts& parts);
// Fails for NaN, infinities and values outside years 1..9999.
std::optional<DateTimeParts> DecodeDayDate(double value);

// The current local time, to the millisecond.
DateTimeParts LocalNow();
double LocalNowDayDate();

}  // namespace corvanta
