/*
 * Converts between calendar dates with a time of day and day-count doubles, and reads the local
 * clock. Both directions go through a proleptic Gregorian days-since-1970 conversion and
 * kEpochOffset, which moves day 0 to 1899-12-30. Encoding checks every field before converting.
 * Decoding bounds the double, then splits it into whole days and a rounded count of milliseconds.
 */
#include "platform/day_date.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace corvanta {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Moving January and February into the year before makes March the first month, so the leap day
  // falls at the end of the shifted year.
  y -= m <= 2;
  // This is floor division for negative years: y = -1 gives era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// This evaluates to -25569, so 1970-01-01 encodes as 0 - (-25569) = 25569.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30);  // day 0 relative to 1970-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<double> EncodeDayDate(const DateTimeParts& p) {
  // The day bound depends on the year and month, so these are checked first and DaysInMonth never
  // indexes outside its table.
  if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12) return std::nullopt;
  if (p.day < 1 || p.day > DaysInMonth(p.year, p.month)) return std::nullopt;
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 ||
      p.second > 59 || p.millisecond < 0 || p.millisecond > 999)
    return std::nullopt;
  const double days =
      static_cast<double>(DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                        static_cast<unsigned>(p.day)) -
                          kEpochOffset);
  // Example: 1899-12-30 12:00 gives days 0 and time 43200000 / 86400000 = 0.5, so 0.5.
  const double time =
      (((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond) / 86400000.0;
  // Before day 0 the time of day still counts forwards: -1.25 is 1899-12-29 06:00.
  return days >= 0 ? days + time : days - time;
}

std::optional<DateTimeParts> DecodeDayDate(double value) {
  // NaN makes both comparisons false, so finiteness must be checked first.
  if (!std::isfinite(value) || value < -693593.0 || value > 2958466.0) return std::nullopt;
  // The time of day is taken from the fraction's magnitude, mirroring the encoding. Example: -1.25
  // gives whole -1 and ms 0.25 * 86400000 = 21600000, which is 06:00.
  const double whole = std::trunc(value);
  long long ms = std::llround(std::fabs(value - whole) * 86400000.0);
  long long day = static_cast<long long>(whole);
  // Example: 0.99999999999 rounds to ms 86400000. The carry makes that day 1 at 00:00, stepping
  // away from zero for negative values.
  if (ms >= 86400000) {  // rounding reached the next day
    ms -= 86400000;
    day += value >= 0 ? 1 : -1;
  }
  DateTimeParts p;
  CivilFromDays(day + kEpochOffset, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(ms % 1000);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.minute = static_cast<int>(ms / 60000 % 60);
  // No modulo is needed, because ms is below 86400000 after the carry.
  p.hour = static_cast<int>(ms / 3600000);
  return p;
}

DateTimeParts LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTimeParts p;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  p.hour = tm.tm_hour;
  p.minute = tm.tm_min;
  // tm_sec can be 60 during a leap second, which EncodeDayDate would reject.
  p.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  // The milliseconds come from the same `now` as the seconds, so the two agree.
  p.millisecond = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
      1000);
  return p;
}

// If encoding fails, the result is 0, which the day-count format treats as no date.
double LocalNowDayDate() { return EncodeDayDate(LocalNow()).value_or(0.0); }

}  // namespace corvanta
