/*
 * Reads and edits the seven fixed 40-byte entry slots of a schedule block. SlotOffset turns a slot
 * number into a byte position, and EntryCount clamps the stored count. AddEntry, ReplaceEntry and
 * DeleteEntry keep the used entries packed in slots 0..count-1, so Entries can read them in slot
 * order. NewScheduleEntry supplies the values a fresh entry starts from.
 */
#include "store/records/schedule_block.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

namespace {

// Example: slot 3 lies at 4 + 3 x 40 = 124, the Entry3 offset. Callers check slot < 7 before using
// the result.
std::size_t SlotOffset(std::size_t slot) {
  return schedule::kFirstEntryOffset + slot * kScheduleEntrySize;
}

// Six hours and eighteen hours as fractions of a day.
constexpr double kSixHours = 0.25;
// Date fields hold a time of day as a fraction of a day, so 0.75 x 24 h = 18:00 and 0.25 = 06:00.
constexpr double kEighteenHours = 0.75;

}  // namespace

ScheduleBlock ScheduleBlock::FromBytes(std::string_view data) {
  ScheduleBlock block;
  block.Assign(data);
  return block;
}

std::size_t EntryCount(const ScheduleBlock& block) {
  // A damaged count such as 300 reads as 7, so no loop built on this value touches a slot past 6.
  return std::min<std::size_t>(block.Get(schedule::Count), kScheduleMaxEntries);
}

std::optional<ScheduleEntry> EntryAt(const ScheduleBlock& block, std::size_t slot) {
  if (slot >= kScheduleMaxEntries) return std::nullopt;
  ScheduleEntry entry;
  std::memcpy(entry.bytes.data(), block.bytes.data() + SlotOffset(slot), kScheduleEntrySize);
  return entry;
}

bool SetEntryAt(ScheduleBlock& block, std::size_t slot, const ScheduleEntry& entry) {
  if (slot >= kScheduleMaxEntries) return false;
  std::memcpy(block.bytes.data() + SlotOffset(slot), entry.bytes.data(), kScheduleEntrySize);
  return true;
}

std::vector<ScheduleEntry> Entries(const ScheduleBlock& block) {
  std::vector<ScheduleEntry> entries;
  const std::size_t count = EntryCount(block);
  // The dereference cannot meet nullopt, because count is at most 7 and every slot below 7 is
  // valid.
  for (std::size_t slot = 0; slot < count; ++slot) entries.push_back(*EntryAt(block, slot));
  return entries;
}

ScheduleEntry NewScheduleEntry() {
  namespace f = schedule_entry;
  ScheduleEntry entry;
  for (BoolField day : f::kDays) entry.Set(day, true);
  entry.Set(f::Mode, static_cast<std::uint8_t>(ScheduleMode::Once));
  entry.Set(f::OnceAt, kSixHours);
  // 1200 seconds is 20 minutes, which IntervalToShown shows as 20 minutes.
  entry.Set(f::Interval, std::int32_t{1200});
  entry.Set(f::AllDay, true);
  entry.Set(f::BetweenStart, kSixHours);
  entry.Set(f::BetweenEnd, kEighteenHours);
  return entry;
}

Status AddEntry(ScheduleBlock& block, const ScheduleEntry& entry) {
  const std::size_t count = EntryCount(block);
  if (count >= kScheduleMaxEntries)
    return Status::Error("The maximum number of items has been reached.");
  (void)SetEntryAt(block, count, entry);
  block.Set(schedule::Count, static_cast<std::uint16_t>(count + 1));
  return Status::Ok();
}

Status ReplaceEntry(ScheduleBlock& block, std::size_t index, const ScheduleEntry& entry) {
  if (index >= EntryCount(block)) return Status::Error("No schedule entry is selected.");
  (void)SetEntryAt(block, index, entry);
  return Status::Ok();
}

Status DeleteEntry(ScheduleBlock& block, std::size_t index) {
  const std::size_t count = EntryCount(block);
  if (index >= count) return Status::Error("No schedule entry is selected.");
  // Example: deleting index 1 of 3 copies slot 2 into slot 1, then zeroes slot 2 and stores count
  // 2. The count is at least 1 here because index < count, so count - 1 cannot wrap.
  for (std::size_t slot = index; slot + 1 < count; ++slot)
    (void)SetEntryAt(block, slot, *EntryAt(block, slot + 1));
  (void)SetEntryAt(block, count - 1, ScheduleEntry{});
  block.Set(schedule::Count, static_cast<std::uint16_t>(count - 1));
  return Status::Ok();
}

}  // namespace corvanta
