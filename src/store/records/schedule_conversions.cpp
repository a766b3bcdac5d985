/*
 * Converts schedule entries between their stored bytes and the schedule dialog. IntervalToShown
 * and IntervalFromShown map the interval in seconds to a value and a unit. DescribeEntry builds
 * the list line. EntryToForm and EntryFromForm move an entry into and out of the editable form.
 * EntryFromForm checks every field before writing any, so a refusal leaves the caller's entry
 * unchanged.
 */
#include "store/records/schedule_conversions.h"

#include "store/records/value_conversions.h"

namespace corvanta::records {

namespace {

namespace e = schedule_entry;

constexpr std::string_view kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

IntervalShown IntervalToShown(std::int32_t seconds) {
  // Division truncates toward zero. For example, 3600 s is 60 minutes and is still shown in
  // minutes. 3660 s is 61 minutes and is shown as 3660 / 3600 = 1 hour. 5400 s is also shown as 1
  // hour, so saving that form stores 3600.
  const long long minutes = seconds / 60;
  if (minutes <= 60) return {minutes, IntervalUnit::Minutes};
  return {seconds / 3600, IntervalUnit::Hours};
}

FieldResult<std::int32_t> IntervalFromShown(long long value, IntervalUnit unit) {
  if (value < 0 || value > 60) {
    return FieldResult<std::int32_t>::Refused("EveryValue: " + IntegerText(value) +
                                              " does not fit (0 to 60).");
  }
  // Examples: 20 minutes gives 1200 s; the largest value, 60 hours, gives 216000 s, which fits in
  // 32 bits.
  return static_cast<std::int32_t>(value * (unit == IntervalUnit::Hours ? 3600 : 60));
}

std::string DescribeEntry(const ScheduleEntry& entry) {
  std::string line;
  switch (entry.Get(e::Mode)) {
    case 0:
      // The list line always counts in minutes, whatever unit the dialog uses: 7200 s reads "Every
      // 120 Minutes".
      line = "Every " + IntegerText(entry.Get(e::Interval) / 60) + " Minutes";
      if (!entry.Get(e::AllDay)) {
        line += " Between: " + TimeOfDayText(entry.Get(e::BetweenStart)) + " - " +
                TimeOfDayText(entry.Get(e::BetweenEnd));
      }
      break;
    case 1:
      line = "Once At " + TimeOfDayText(entry.Get(e::OnceAt));
      break;
    default:
      // Mode 2 and any stored mode above 2 return here, so the line gets no day list.
      return "Disabled";
  }
  std::string days;
  for (int i = 0; i < 7; ++i) {
    if (!entry.Get(e::kDays[i])) continue;
    if (!days.empty()) days += ", ";
    // Example: with only Monday and Friday set the line ends " [Mon, Fri]"; with no days set it
    // ends " []".
    days += kDayNames[i];
  }
  return line + " [" + days + "]";
}

EntryForm EntryToForm(const ScheduleEntry& entry) {
  EntryForm form;
  for (int i = 0; i < 7; ++i) form.days[i] = entry.Get(e::kDays[i]);
  form.mode = entry.Get(e::Mode);
  form.at = TimeOfDayText(entry.Get(e::OnceAt));
  form.every = IntervalToShown(entry.Get(e::Interval));
  // The form's between flag is the inverse of AllDay; EntryFromForm inverts it back.
  form.between = !entry.Get(e::AllDay);
  form.from = TimeOfDayText(entry.Get(e::BetweenStart));
  form.to = TimeOfDayText(entry.Get(e::BetweenEnd));
  return form;
}

FieldResult<ScheduleEntry> EntryFromForm(const ScheduleEntry& entry, const EntryForm& form) {
  using R = FieldResult<ScheduleEntry>;
  // The radio index is mapped to the stored mode byte; an index outside the combo's list is
  // refused with its message.
  auto mode = kScheduleModeCombo.ValueAt(form.mode);
  if (!mode) return R::Refused(mode.reason());
  auto at = TimeOfDayFromText(form.at);
  if (!at) return R::Refused(at.reason());
  auto from = TimeOfDayFromText(form.from);
  if (!from) return R::Refused(from.reason());
  auto to = TimeOfDayFromText(form.to);
  if (!to) return R::Refused(to.reason());
  auto interval = IntervalFromShown(form.every.value, form.every.unit);
  if (!interval) return R::Refused(interval.reason());
  // Starting from a copy keeps the bytes the form does not cover, such as reserved bytes 21..23.
  ScheduleEntry out = entry;
  for (int i = 0; i < 7; ++i) out.Set(e::kDays[i], form.days[i]);
  out.Set(e::Mode, *mode);
  out.Set(e::OnceAt, *at);
  out.Set(e::Interval, *interval);
  out.Set(e::AllDay, !form.between);
  out.Set(e::BetweenStart, *from);
  out.Set(e::BetweenEnd, *to);
  return out;
}

}  // namespace corvanta::records
