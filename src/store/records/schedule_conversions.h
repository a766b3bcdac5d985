#pragma once
// Conversions of ScheduleEntry fields for the schedule dialog.
// Times of day use TimeOfDayText / TimeOfDayFromText (value_conversions.h);
// the mode radio buttons use kScheduleModeCombo.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/records/field_result.h"
#include "store/records/schedule_block.h"

namespace corvanta::records {

// The interval as EveryValue and EveryType show it: minutes when the
// interval in whole minutes is at most 60, else whole hours.
enum class IntervalUnit { Minutes, Hours };
struct IntervalShown {
  long long value = 0;
  IntervalUnit unit = IntervalUnit::Minutes;
  friend bool operator==(const IntervalShown&, const IntervalShown&) = default;
};
IntervalShown IntervalToShown(std::int32_t seconds);
// EveryValue (0..60) x 60 or x 3600 seconds; refused outside 0..60.
FieldResult<std::int32_t> IntervalFromShown(long long value, IntervalUnit unit);

// The line of an entry in SchedList: "Every %s Minutes" (interval / 60) with
// " Between: start - end" when not all day, or "Once At hh:nn", or
// "Disabled"; then, unless disabled, " [" + the selected days ("Sun", "Mon",
// ...) separated by ", " + "]". A mode outside 0..2 reads as "Disabled".
std::string DescribeEntry(const ScheduleEntry& entry);

// What the entry dialog shows and returns.
struct EntryForm {
  bool days[7] = {};  // Su, Mo, Tu, We, Th, Fr, Sa
  int mode = 1;       // Every 0, Once 1, Disabled 2
  std::string at;     // AtEdit "hh:nn"
  IntervalShown every;
  bool between = false;  // not all day
  std::string from, to;  // FFrom, FTo "hh:nn"
  friend bool operator==(const EntryForm&, const EntryForm&) = default;
};
EntryForm EntryToForm(const ScheduleEntry& entry);
// Writes the form into a copy of `entry` (bytes the form does not cover are
// kept). Refused, with the entry untouched, for a mode outside 0..2, a time
// that cannot be encoded, or an interval outside 0..60.
FieldResult<ScheduleEntry> EntryFromForm(const ScheduleEntry& entry, const EntryForm& form);

}  // namespace corvanta::records
