// ScheduleBlock and the schedule dialog's conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/bytes.h"
#include "store/records/schedule_block.h"
#include "store/records/schedule_conversions.h"
#include "store/records/value_conversions.h"

namespace corvanta {
namespace {

using namespace records;
namespace e = schedule_entry;

// Builds a default entry that differs only in its interval in seconds, so entries in a block can
// be told apart.
ScheduleEntry EntryWithInterval(std::int32_t seconds) {
  ScheduleEntry entry = NewScheduleEntry();
  entry.Set(e::Interval, seconds);
  return entry;
}

// Each entry is 40 bytes. Bytes 0 to 6 hold one byte per day from Sunday to Saturday, and byte 7
// holds a flag. A little-endian double at 8 holds 0.25 of a day. A 32-bit interval of 1200
// seconds, 20 minutes, sits at 16, and another flag at 20. Doubles at 24 and 32 hold 0.25 and
// 0.75, the 06:00 and 18:00 the descriptions show.
TEST(ScheduleBlock, NewEntryBytes) {
  const ScheduleEntry entry = NewScheduleEntry();
  std::string expected(40, '\0');
  for (int day = 0; day < 7; ++day) expected[day] = 1;
  expected[7] = 1;
  StoreDoubleLE(reinterpret_cast<std::uint8_t*>(&expected[8]), 0.25);
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(&expected[16]), 1200);
  expected[20] = 1;
  StoreDoubleLE(reinterpret_cast<std::uint8_t*>(&expected[24]), 0.25);
  StoreDoubleLE(reinterpret_cast<std::uint8_t*>(&expected[32]), 0.75);
  EXPECT_EQ(entry.View(), expected);
}

// A block holds seven entries; the eighth is refused with the message shown and the count stays 7.
// Deleting slot 1 moves the 180-second entry up into it. DeleteEntry and ReplaceEntry refuse an
// index at or past the count, while EntryAt still reads slot 6.
TEST(ScheduleBlock, AddReplaceDelete) {
  ScheduleBlock block;
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(AddEntry(block, EntryWithInterval(60 * (i + 1))));
  EXPECT_EQ(block.Get(schedule::Count), 7);
  const Status eighth = AddEntry(block, NewScheduleEntry());
  EXPECT_FALSE(eighth);
  EXPECT_EQ(eighth.message(), "The maximum number of items has been reached.");
  EXPECT_EQ(block.Get(schedule::Count), 7);

  ASSERT_TRUE(DeleteEntry(block, 1));
  EXPECT_EQ(EntryCount(block), 6u);
  EXPECT_EQ(EntryAt(block, 1)->Get(e::Interval), 180);  // later entries moved up
  EXPECT_EQ(*EntryAt(block, 6), ScheduleEntry{});       // freed slot is zero
  EXPECT_FALSE(DeleteEntry(block, 6));
  ASSERT_TRUE(ReplaceEntry(block, 0, EntryWithInterval(3600)));
  EXPECT_EQ(Entries(block)[0].Get(e::Interval), 3600);
  EXPECT_FALSE(ReplaceEntry(block, 6, NewScheduleEntry()));

  ScheduleBlock one;
  ASSERT_TRUE(AddEntry(one, NewScheduleEntry()));
  ASSERT_TRUE(DeleteEntry(one, 0));
  EXPECT_EQ(one, ScheduleBlock{});  // deleting the only entry leaves an empty block
}

// A stored count of 65535 is read as 7, the slot limit. Deleting slot 6 then writes count 6 and
// zeroes offsets 244 to 283, since 4 + 6 * 40 = 244.
TEST(ScheduleBlock, CountAboveSevenIsClamped) {
  std::string bytes(284, '\x01');
  bytes[0] = static_cast<char>(0xFF);
  bytes[1] = static_cast<char>(0xFF);  // count 65535
  ScheduleBlock block = ScheduleBlock::FromBytes(bytes);
  EXPECT_EQ(EntryCount(block), 7u);
  EXPECT_EQ(Entries(block).size(), 7u);
  EXPECT_FALSE(EntryAt(block, 7));
  EXPECT_FALSE(SetEntryAt(block, 7, NewScheduleEntry()));
  EXPECT_FALSE(AddEntry(block, NewScheduleEntry()));
  ASSERT_TRUE(DeleteEntry(block, 6));
  EXPECT_EQ(block.Get(schedule::Count), 6);
  EXPECT_EQ(block.View().substr(244), std::string(40, '\0'));
}

// FromBytes takes the first 284 bytes of a longer input and pads a shorter one with zeros.
TEST(ScheduleBlock, FromBytesUsesAtMost284Bytes) {
  const std::string bytes(300, '\x02');
  EXPECT_EQ(ScheduleBlock::FromBytes(bytes).View(), bytes.substr(0, 284));
  EXPECT_EQ(ScheduleBlock::FromBytes("\x01").View(), std::string("\x01") + std::string(283, '\0'));
}

// Times are fractions of a 1440-minute day, and ':' and '.' both separate hours from minutes, so
// "7.30" is 450 minutes. A lone "7" yields 0, and an unreadable hour counts as 0. Hours past 23,
// minutes past 59 and negatives are refused, and TimeOfDayText shows "00:00" for NaN or far-out
// input.
TEST(ScheduleConversions, TimesOfDay) {
  EXPECT_EQ(*TimeOfDayFromText("7.30"), 450.0 / 1440.0);
  EXPECT_EQ(TimeOfDayText(*TimeOfDayFromText("7.30")), "07:30");
  EXPECT_EQ(*TimeOfDayFromText("7"), 0.0);
  EXPECT_EQ(*TimeOfDayFromText("x:15"), 15.0 / 1440.0);
  EXPECT_EQ(*TimeOfDayFromText("23:59"), 1439.0 / 1440.0);
  EXPECT_FALSE(TimeOfDayFromText("24:00"));
  EXPECT_FALSE(TimeOfDayFromText("12:60"));
  EXPECT_FALSE(TimeOfDayFromText("-1:00"));
  EXPECT_EQ(TimeOfDayText(0.25), "06:00");
  EXPECT_EQ(TimeOfDayText(0.75), "18:00");
  EXPECT_EQ(TimeOfDayText(std::numeric_limits<double>::quiet_NaN()), "00:00");
  EXPECT_EQ(TimeOfDayText(1e300), "00:00");
}

// The form shows up to 60 minutes in minutes and anything longer in whole hours, dropping the
// rest. So 3660 seconds, 61 minutes, shows as 1 hour. The form refuses 61 minutes and negative
// counts.
TEST(ScheduleConversions, Intervals) {
  EXPECT_EQ(IntervalToShown(3600), (IntervalShown{60, IntervalUnit::Minutes}));
  EXPECT_EQ(IntervalToShown(3660), (IntervalShown{1, IntervalUnit::Hours}));
  EXPECT_EQ(*IntervalFromShown(1, IntervalUnit::Hours), 3600);
  EXPECT_EQ(*IntervalFromShown(20, IntervalUnit::Minutes), 1200);
  EXPECT_FALSE(IntervalFromShown(61, IntervalUnit::Minutes));
  EXPECT_FALSE(IntervalFromShown(-1, IntervalUnit::Hours));
  // Confirming an entry of 3660 seconds unchanged stores 3600.
  const ScheduleEntry entry = EntryWithInterval(3660);
  auto confirmed = EntryFromForm(entry, EntryToForm(entry));
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(confirmed->Get(e::Interval), 3600);
}

// Mode 1 reads "Once At", Mode 0 reads "Every" with the interval, and Mode 2 reads "Disabled". The
// "Between" part appears only with AllDay off, and the brackets list the ticked days, possibly
// none.
TEST(ScheduleConversions, Descriptions) {
  ScheduleEntry entry = NewScheduleEntry();
  EXPECT_EQ(DescribeEntry(entry), "Once At 06:00 [Sun, Mon, Tue, Wed, Thu, Fri, Sat]");
  entry.Set(e::Mode, std::uint8_t{0});
  EXPECT_EQ(DescribeEntry(entry), "Every 20 Minutes [Sun, Mon, Tue, Wed, Thu, Fri, Sat]");
  entry.Set(e::AllDay, false);
  entry.Set(e::Sunday, false);
  entry.Set(e::Saturday, false);
  EXPECT_EQ(DescribeEntry(entry),
            "Every 20 Minutes Between: 06:00 - 18:00 [Mon, Tue, Wed, Thu, Fri]");
  entry.Set(e::Mode, std::uint8_t{2});
  EXPECT_EQ(DescribeEntry(entry), "Disabled");
  for (BoolField day : e::kDays) entry.Set(day, false);
  entry.Set(e::Mode, std::uint8_t{1});
  EXPECT_EQ(DescribeEntry(entry), "Once At 06:00 []");
}

// Mode 0 with AllDay off sends the interval and both between times through the form as well, so
// every form field is exercised on the way back.
TEST(ScheduleConversions, FormRoundTripKeepsEveryByte) {
  ScheduleEntry entry = NewScheduleEntry();
  entry.bytes[21] = 0xAB;  // reserved bytes survive the dialog
  entry.Set(e::Mode, std::uint8_t{0});
  entry.Set(e::AllDay, false);
  auto confirmed = EntryFromForm(entry, EntryToForm(entry));
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(*confirmed, entry);
}

// A refusal names the text it could not read, and mode 3 or 61 minutes cannot be encoded either.
// The accepted form mixes separators in "8:00" and "17.45", and 2 hours is stored as 7200 seconds.
TEST(ScheduleConversions, FormRefusesWhatCannotBeEncoded) {
  const ScheduleEntry entry = NewScheduleEntry();
  EntryForm form = EntryToForm(entry);
  form.at = "25:00";
  auto refused = EntryFromForm(entry, form);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.reason().find("25:00"), std::string::npos);
  form = EntryToForm(entry);
  form.mode = 3;
  EXPECT_FALSE(EntryFromForm(entry, form));
  form = EntryToForm(entry);
  form.every = {61, IntervalUnit::Minutes};
  EXPECT_FALSE(EntryFromForm(entry, form));
  form = EntryToForm(entry);
  form.days[0] = false;
  form.mode = 0;
  form.every = {2, IntervalUnit::Hours};
  form.between = true;
  form.from = "8:00";
  form.to = "17.45";
  auto stored = EntryFromForm(entry, form);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->Get(e::Sunday));
  EXPECT_EQ(stored->Get(e::Mode), 0);
  EXPECT_EQ(stored->Get(e::Interval), 7200);
  EXPECT_FALSE(stored->Get(e::AllDay));
  EXPECT_EQ(TimeOfDayText(stored->Get(e::BetweenEnd)), "17:45");
}

}  // namespace
}  // namespace corvanta
