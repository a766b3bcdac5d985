/*
 * Converts stored record values to the texts the editors show, and those texts back to values. It
 * handles range-checked integers, kilobyte sizes shown as megabytes, day dates, times of day and
 * combo-box indexes. Each text-to-value function returns a FieldResult whose refusal message names
 * the field and the allowed range. Callers can pass that reason on unchanged, as
 * schedule_conversions.cpp does.
 */
#include "store/records/value_conversions.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/day_date.h"

namespace corvanta::records {

namespace {

std::string Str(std::string_view s) {
  return std::string(s);
}

// Round-half-even of magnitude / 1024 for a non-negative magnitude.
std::uint64_t RoundedKilobytes(std::uint64_t magnitude) {
  // Rounds half to even. For example, 1536 kB has quotient 1 and rest 512; since 1 is odd it
  // rounds to 2. 2560 kB has quotient 2 and rest 512; since 2 is even it stays 2. 1537 kB has a
  // rest above 512 and gives 2.
  std::uint64_t quotient = magnitude / 1024;
  const std::uint64_t rest = magnitude % 1024;
  if (rest > 512 || (rest == 512 && quotient % 2 == 1)) ++quotient;
  return quotient;
}

// A text that holds only decimal digits (at least one); its value, or -1.
long long StrictDigits(std::string_view text) {
  // Capping the length at nine digits keeps the value below 10^9, so the sum cannot overflow and
  // the later int casts keep it exactly.
  if (text.empty() || text.size() > 9) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Number of a time part: the trimmed text as a signed decimal integer, or 0
// when it is not one. Out-of-range results are reported by the caller.
long long TimePart(std::string_view text) {
  const std::string t = Trim(text);
  std::string_view digits = t;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // An empty part or a lone sign counts as 0, as does any non-digit text: "1a" gives 0 rather than
  // a refusal. "-5" gives -5, which the caller then refuses.
  if (digits.empty()) return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  const long long value = LeadingInteger(digits);
  return negative ? -value : value;
}

}  // namespace

FieldResult<long long> IntegerFromText(std::string_view text, long long min, long long max,
                                       std::string_view field) {
  // The message echoes the parsed value and the limits, for example "Port: 70000 does not fit (0
  // to 65535).".
  const long long value = LeadingInteger(text);
  if (value < min || value > max) {
    return FieldResult<long long>::Refused(Str(field) + ": " + IntegerText(value) +
                                           " does not fit (" + IntegerText(min) + " to " +
                                           IntegerText(max) + ").");
  }
  return value;
}

FieldResult<std::uint8_t> U8FromText(std::string_view text, std::string_view field) {
  auto v = IntegerFromText(text, 0, 255, field);
  if (!v) return FieldResult<std::uint8_t>::Refused(v.reason());
  return static_cast<std::uint8_t>(*v);
}

FieldResult<std::uint16_t> U16FromText(std::string_view text, std::string_view field) {
  auto v = IntegerFromText(text, 0, 65535, field);
  if (!v) return FieldResult<std::uint16_t>::Refused(v.reason());
  return static_cast<std::uint16_t>(*v);
}

FieldResult<std::int32_t> I32FromText(std::string_view text, std::string_view field) {
  auto v = IntegerFromText(text, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max(), field);
  if (!v) return FieldResult<std::int32_t>::Refused(v.reason());
  return static_cast<std::int32_t>(*v);
}

FieldResult<std::uint32_t> U32FromText(std::string_view text, std::string_view field) {
  auto v = IntegerFromText(text, 0, std::numeric_limits<std::uint32_t>::max(), field);
  if (!v) return FieldResult<std::uint32_t>::Refused(v.reason());
  return static_cast<std::uint32_t>(*v);
}

std::string IntegerText(long long value) {
  return std::to_string(value);
}

std::string UnsignedKilobytesToMegabytesText(std::uint32_t kilobytes) {
  return std::to_string(RoundedKilobytes(kilobytes));
}

std::string SignedKilobytesToMegabytesText(std::int32_t kilobytes) {
  const long long kb = kilobytes;
  // kilobytes is widened to long long before it is negated, so the most negative 32-bit value
  // gives the magnitude 2147483648 without overflow.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(kb < 0 ? -kb : kb);
  const long long shown = static_cast<long long>(RoundedKilobytes(magnitude));
  // The sign is put back after the magnitude is rounded, so rounding is symmetric: -1536 shows as
  // -2, like 1536.
  return IntegerText(kb < 0 ? -shown : shown);
}

FieldResult<std::uint32_t> MegabytesTextToUnsignedKilobytes(std::string_view text,
                                                            std::string_view field) {
  auto mb = IntegerFromText(text, 0, kMaxUnsignedMegabytes, field);
  if (!mb) {
    return FieldResult<std::uint32_t>::Refused(mb.reason() +
                                               " The size is stored in kB (MB x 1024) in 32 bits.");
  }
  // The product is formed in long long from a value already checked against the range limits, then
  // cast to the 32-bit field.
  return static_cast<std::uint32_t>(*mb * 1024);
}

FieldResult<std::int32_t> MegabytesTextToSignedKilobytes(std::string_view text,
                                                         std::string_view field) {
  auto mb = IntegerFromText(text, kMinSignedMegabytes, kMaxSignedMegabytes, field);
  if (!mb) {
    return FieldResult<std::int32_t>::Refused(mb.reason() +
                                              " The size is stored in kB (MB x 1024) in 32 bits.");
  }
  return static_cast<std::int32_t>(*mb * 1024);
}

FieldResult<std::string> DateText(double day_date) {
  // A stored 0 means no date and shows as empty text; DateFromText maps empty text back to 0, so
  // the pair round-trips.
  if (day_date == 0) return std::string();
  const auto parts = DecodeDayDate(day_date);
  if (!parts) return FieldResult<std::string>::Refused("The stored date cannot be shown.");
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", parts->year, parts->month, parts->day);
  return std::string(text);
}

FieldResult<double> DateFromText(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return 0.0;
  const auto refuse = [&] {
    return FieldResult<double>::Refused("\"" + t + "\" is not a valid date (yyyy/mm/dd).");
  };
  const std::vector<std::string> parts = SplitAll(t, '/');
  // Each of the three parts must be plain digits: a sign, a blank or more than nine digits in any
  // part refuses the whole text.
  if (parts.size() != 3) return refuse();
  const long long year = StrictDigits(parts[0]);
  const long long month = StrictDigits(parts[1]);
  const long long day = StrictDigits(parts[2]);
  if (year < 0 || month < 0 || day < 0) return refuse();
  DateTimeParts date;
  date.year = static_cast<int>(year);
  date.month = static_cast<int>(month);
  date.day = static_cast<int>(day);
  const auto value = EncodeDayDate(date);
  if (!value || *value == 0) return refuse();  // 1899/12/30 would read back as "no date"
  return *value;
}

std::string TimeOfDayText(double fraction) {
  const auto parts = DecodeDayDate(fraction);
  // A fraction that cannot be decoded shows as 00:00 rather than being refused.
  if (!parts) return "00:00";
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", parts->hour, parts->minute);
  return text;
}

FieldResult<double> TimeOfDayFromText(std::string_view text) {
  // "." is accepted as the separator, so "6.30" reads like "6:30". Text with no separator at all
  // gives 0.0, midnight, without a refusal.
  const std::string t = ReplaceAll(text, ".", ":");
  const std::size_t colon = t.find(':');
  if (colon == std::string::npos) return 0.0;
  const long long hours = TimePart(std::string_view(t).substr(0, colon));
  // Only the first colon splits the text. In "1:2:3" the minutes part "2:3" is not a number, so it
  // counts as 0 and the result is 01:00.
  const long long minutes = TimePart(std::string_view(t).substr(colon + 1));
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
    return FieldResult<double>::Refused("The time \"" + Str(text) +
                                        "\" cannot be stored: hours must be 0 to 23 and "
                                        "minutes 0 to 59.");
  }
  // Example: 06:30 gives 390 / 1440 = 0.2708..., the same fraction-of-a-day form that the Date
  // fields store.
  return static_cast<double>(hours * 60 + minutes) / 1440.0;
}

int ComboMap::IndexOf(std::uint8_t value) const {
  // The first matching position is returned; -1 when the value is not in the list, for example a
  // damaged stored byte.
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i] == value) return static_cast<int>(i);
  return -1;
}

FieldResult<std::uint8_t> ComboMap::ValueAt(int index) const {
  // The message gives the valid index range, 0 to Count() - 1.
  if (index < 0 || index >= Count()) {
    return FieldResult<std::uint8_t>::Refused(Str(field) + ": item " + IntegerText(index) +
                                              " is not in the list (0 to " +
                                              IntegerText(Count() - 1) + ").");
  }
  return stored[static_cast<std::size_t>(index)];
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Only runs of spaces are collapsed, and tabs are kept; the result is then trimmed, so "a   b
    // " becomes "a b".
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return Trim(out);
}

}  // namespace corvanta::records
