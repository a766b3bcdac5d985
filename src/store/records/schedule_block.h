#pragma once
// ScheduleBlock: the 284-byte schedule of remote accounts, the
// global collection schedule ("schedule.cfg"), the dial-up settings, the
// watchdog and the scheduled tasks; edited by the schedule dialog.
//
//   0 Count (u16, entries in use, 0..7)   2 ForceDial   3 reserved
//   4 seven 40-byte ScheduleEntry slots (Entry0..Entry6)   = 284 bytes
//
// ScheduleEntry (40 bytes):
//   0..6 day flags, Sunday first   7 Mode (0 every N, 1 once at, 2 disabled)
//   8 OnceAt (time of day, fraction of a day)   16 Interval (seconds, mode 0)
//  20 AllDay   21..23 reserved   24 BetweenStart   32 BetweenEnd   = 40 bytes
//
// The stored block has no field names of its own; the names below describe
// what each field means. A stored Count above 7 is clamped to 7 by every accessor that
// iterates entries, so no damaged block makes a reader leave the record.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/record_field.h"
#include "platform/status.h"

namespace corvanta {

inline constexpr std::size_t kScheduleBlockSize = 284;
inline constexpr std::size_t kScheduleEntrySize = 40;
inline constexpr std::size_t kScheduleMaxEntries = 7;

namespace schedule {
#define CORVANTA_SCHEDULE_BLOCK_LAYOUT(X) \
  X(U16, Count, 0, 2)                     \
  X(Bool, ForceDial, 2, 1)                \
  X(Raw, Reserved3, 3, 1)                 \
  X(Raw, Entry0, 4, 40)                   \
  X(Raw, Entry1, 44, 40)                  \
  X(Raw, Entry2, 84, 40)                  \
  X(Raw, Entry3, 124, 40)                 \
  X(Raw, Entry4, 164, 40)                 \
  X(Raw, Entry5, 204, 40)                 \
  X(Raw, Entry6, 244, 40)
CORVANTA_DECLARE_FIELDS(CORVANTA_SCHEDULE_BLOCK_LAYOUT)
inline constexpr std::size_t kFirstEntryOffset = 4;
}  // namespace schedule

namespace schedule_entry {
#define CORVANTA_SCHEDULE_ENTRY_LAYOUT(X) \
  X(Bool, Sunday, 0, 1)                   \
  X(Bool, Monday, 1, 1)                   \
  X(Bool, Tuesday, 2, 1)                  \
  X(Bool, Wednesday, 3, 1)                \
  X(Bool, Thursday, 4, 1)                 \
  X(Bool, Friday, 5, 1)                   \
  X(Bool, Saturday, 6, 1)                 \
  X(U8, Mode, 7, 1)                       \
  X(Date, OnceAt, 8, 8)                   \
  X(I32, Interval, 16, 4)                 \
  X(Bool, AllDay, 20, 1)                  \
  X(Raw, Reserved21, 21, 3)               \
  X(Date, BetweenStart, 24, 8)            \
  X(Date, BetweenEnd, 32, 8)
CORVANTA_DECLARE_FIELDS(CORVANTA_SCHEDULE_ENTRY_LAYOUT)
// The day flags in order, Sunday first.
inline constexpr BoolField kDays[7] = {Sunday,   Monday, Tuesday, Wednesday,
                                       Thursday, Friday, Saturday};
}  // namespace schedule_entry

CORVANTA_FIELD_TABLE(kScheduleBlockFields, CORVANTA_SCHEDULE_BLOCK_LAYOUT)
CORVANTA_FIELD_TABLE(kScheduleEntryFields, CORVANTA_SCHEDULE_ENTRY_LAYOUT)

enum class ScheduleMode : std::uint8_t { Every = 0, Once = 1, Disabled = 2 };

struct ScheduleEntry : FixedRecord<kScheduleEntrySize> {};

struct ScheduleBlock : FixedRecord<kScheduleBlockSize> {
  // 284 zero bytes overlaid with at most 284 bytes of `data`.
  static ScheduleBlock FromBytes(std::string_view data);
};

// The entries in use: the stored count, clamped to 0..7.
std::size_t EntryCount(const ScheduleBlock& block);

// The entry in slot 0..6 (used or not); nullopt for a slot outside the block.
std::optional<ScheduleEntry> EntryAt(const ScheduleBlock& block, std::size_t slot);
// Writes slot 0..6; false (nothing written) for a slot outside the block.
bool SetEntryAt(ScheduleBlock& block, std::size_t slot, const ScheduleEntry& entry);

// The entries in use, in slot order (at most 7).
std::vector<ScheduleEntry> Entries(const ScheduleBlock& block);

// A new entry: all seven days, mode 1 (once), once-at 06:00, interval 1200
// seconds, all day, range 06:00..18:00.
ScheduleEntry NewScheduleEntry();

// Stores `entry` in the next free slot and increases the count. Refused with
// "The maximum number of items has been reached." when 7 are in use.
Status AddEntry(ScheduleBlock& block, const ScheduleEntry& entry);
// Replaces the entry at `index` < EntryCount.
Status ReplaceEntry(ScheduleBlock& block, std::size_t index, const ScheduleEntry& entry);
// Removes the entry at `index` < EntryCount: later entries move up one slot,
// the freed slot becomes zero, the count decreases.
Status DeleteEntry(ScheduleBlock& block, std::size_t index);

}  // namespace corvanta
