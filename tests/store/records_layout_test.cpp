// Layouts of the domain, account, remote-account and schedule records,
// proved from their field tables: every field at its stated offset and
// width, no gap, no overlap, the stated total size, and the reserved
// ranges exactly where the layout comments put them.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"
#include "store/records/schedule_block.h"
#include "support/layout_check.h"

namespace corvanta {
namespace {

// The [first, last] byte ranges of the Raw fields named Reserved*.
std::vector<std::pair<std::size_t, std::size_t>> ReservedRanges(std::span<const FieldInfo> t) {
  // Ranges are listed in table order. The expected lists below are ascending, so the tables must
  // list their reserved fields in order of offset.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const FieldInfo& f : t)
    if (f.kind == FieldKind::Raw && f.name.starts_with("Reserved"))
      ranges.emplace_back(f.offset, f.offset + f.width - 1);
  return ranges;
}

// This is a linear search by name. It returns the first match, or nullptr when no field has that
// name.
const FieldInfo* Find(std::span<const FieldInfo> t, std::string_view name) {
  for (const FieldInfo& f : t)
    if (f.name == name) return &f;
  return nullptr;
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// The record has 913 bytes, both as the size of its array and as kSize. The field table covers all
// 913 of them, from 0 to 912.
TEST(RecordLayout, DomainRecordTilesItsBytes) {
  EXPECT_EQ(sizeof(DomainRecord::bytes), 913u);
  EXPECT_EQ(DomainRecord::kSize, 913u);
  EXPECT_TRUE(testing::FieldsTile(kDomainRecordFields, 0, 913));
  EXPECT_TRUE(ReservedRanges(kDomainRecordFields).empty());  // every byte is a field
}

// The account record has 2848 bytes in total. A common part shared by every kind runs from 0 up to
// kAccountCommonSize, and its only reserved byte is byte 1.
TEST(RecordLayout, AccountCommonPartTiles0To515) {
  EXPECT_EQ(AccountRecord::kSize, 2848u);
  EXPECT_TRUE(testing::FieldsTile(kAccountCommonFields, 0, kAccountCommonSize));
  EXPECT_EQ(ReservedRanges(kAccountCommonFields), (Ranges{{1, 1}}));
}

// Each account kind has its own table for the same bytes from kAccountCommonSize to the end,
// Unknown included. The variant number goes into the failure message so a failure names the kind
// that failed.
TEST(RecordLayout, EveryAccountKindTiles516To2847) {
  for (AccountVariant v :
       {AccountVariant::User, AccountVariant::MailingList, AccountVariant::ListServer,
        AccountVariant::Executable, AccountVariant::Notification, AccountVariant::StaticRoute,
        AccountVariant::Catalog, AccountVariant::Unknown}) {
    EXPECT_TRUE(
        testing::FieldsTile(AccountVariantFields(v), kAccountCommonSize, kAccountRecordSize))
        << "variant " << static_cast<int>(v);
  }
}

// The last range runs to byte 2847, the record's final byte, so the real fields of this kind end
// at 2719.
TEST(RecordLayout, UserReservedRangesAreTheKnownOnes) {
  // The reserved ranges of this kind, as the stored files hold them: 646..647, 657, 659, 758..759,
  // 767..768, 1017, 1020..1021, 1023, 1286..1287, 1744..1807, 2321..2323, 2329..2331, 2720..2847.
  EXPECT_EQ(ReservedRanges(kAccountUserFields), (Ranges{{646, 647},
                                                        {657, 657},
                                                        {659, 659},
                                                        {758, 759},
                                                        {767, 768},
                                                        {1017, 1017},
                                                        {1020, 1021},
                                                        {1023, 1023},
                                                        {1286, 1287},
                                                        {1744, 1807},
                                                        {2321, 2323},
                                                        {2329, 2331},
                                                        {2720, 2847}}));
}

// The remote account record has 1828 bytes. A whole schedule block is embedded in it at offset
// 256, with the schedule block's size as its width. So the block's own table describes those bytes
// as well.
TEST(RecordLayout, RemoteAccountRecordTilesItsBytes) {
  EXPECT_EQ(RemoteAccountRecord::kSize, 1828u);
  EXPECT_TRUE(testing::FieldsTile(kRemoteAccountFields, 0, 1828));
  // "Reserved: 1246..1268 and 1278..1309."
  EXPECT_EQ(ReservedRanges(kRemoteAccountFields), (Ranges{{1246, 1268}, {1278, 1309}}));
  const FieldInfo* schedule = Find(kRemoteAccountFields, "Schedule");
  ASSERT_NE(schedule, nullptr);
  EXPECT_EQ(schedule->offset, 256u);
  EXPECT_EQ(schedule->width, kScheduleBlockSize);
}

// A schedule block is a 4-byte header followed by seven 40-byte entries. 4 + 7 x 40 = 284, so the
// last entry ends exactly at the block's end.
TEST(RecordLayout, ScheduleBlockAndEntryTile) {
  EXPECT_EQ(ScheduleBlock::kSize, 284u);
  EXPECT_EQ(ScheduleEntry::kSize, 40u);
  EXPECT_TRUE(testing::FieldsTile(kScheduleBlockFields, 0, 284));
  EXPECT_TRUE(testing::FieldsTile(kScheduleEntryFields, 0, 40));
  EXPECT_EQ(ReservedRanges(kScheduleBlockFields), (Ranges{{3, 3}}));
  EXPECT_EQ(ReservedRanges(kScheduleEntryFields), (Ranges{{21, 23}}));
  // The names Entry0 to Entry6 are built with to_string. Slot 6 must start at 4 + 240 = 244.
  for (int slot = 0; slot < 7; ++slot) {
    const FieldInfo* entry = Find(kScheduleBlockFields, "Entry" + std::to_string(slot));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->offset, 4u + 40u * slot);
    EXPECT_EQ(entry->width, 40u);
  }
}

// The field names and offsets of the layout comments, spot-checked against the tables
// (text widths are N + 1 of string[N]).
TEST(RecordLayout, NamedFieldsSitAtTheirOffsets) {
  // Each row pairs a table with the name, offset, width and kind that field must have there.
  struct Row {
    std::span<const FieldInfo> table;
    std::string_view name;
    std::size_t offset, width;
    FieldKind kind;
  };
  // For example, ForwardTo with width 235 covers 641..875 and holds 234 characters, which agrees
  // with the clamping in the domain tests.
  const Row rows[] = {
      {kDomainRecordFields, "Description", 0, 57, FieldKind::Text},
      {kDomainRecordFields, "DiskQuota", 57, 4, FieldKind::I32},
      {kDomainRecordFields, "AccountLimit", 62, 2, FieldKind::U16},
      {kDomainRecordFields, "ForwardTo", 641, 235, FieldKind::Text},
      {kDomainRecordFields, "ExpiresOn", 899, 8, FieldKind::Date},
      {kDomainRecordFields, "DomainDeleteWhenExpires", 912, 1, FieldKind::Bool},
      {kAccountCommonFields, "BWActive", 2, 2, FieldKind::U16},
      {kAccountCommonFields, "Name", 4, 255, FieldKind::Text},
      {kAccountCommonFields, "AVScanning", 259, 1, FieldKind::Bool},
      {kAccountCommonFields, "Alias", 260, 256, FieldKind::Text},
      {kAccountUserFields, "ValidityDays", 660, 4, FieldKind::U32},
      {kAccountUserFields, "AccountType", 665, 1, FieldKind::U8},
      {kAccountUserFields, "IMAPMailbox", 666, 92, FieldKind::Text},
      {kAccountUserFields, "AuthModeValue", 900, 117, FieldKind::Text},
      {kAccountUserFields, "NumberSendLimitHigh", 1018, 2, FieldKind::U16},
      {kAccountUserFields, "DomainAdmin", 1022, 1, FieldKind::Bool},
      {kAccountUserFields, "NumberSendLimitLow", 1024, 2, FieldKind::U16},
      {kAccountUserFields, "Administrator", 1284, 1, FieldKind::Bool},
      {kAccountUserFields, "LimitSize", 1288, 4, FieldKind::I32},
      {kAccountUserFields, "RespondModePeriod", 1293, 1, FieldKind::U8},
      {kAccountUserFields, "RemoteAddress", 2592, 128, FieldKind::Text},
      {kAccountMailingListFields, "IsListServer", 1030, 1, FieldKind::Bool},
      {kAccountMailingListFields, "HeaderValue", 1937, 128, FieldKind::Text},
      {kAccountMailingListFields, "AddToSubject", 2324, 128, FieldKind::Text},
      {kAccountMailingListFields, "ServerModerated", 2460, 1, FieldKind::Bool},
      {kAccountMailingListFields, "PersonalizedFields", 2468, 1, FieldKind::Bool},
      {kAccountListServerFields, "SuppressResponses", 1931, 1, FieldKind::Bool},
      {kAccountListServerFields, "HelpFile", 2065, 256, FieldKind::Text},
      {kAccountListServerFields, "RefusedCommands", 2468, 1, FieldKind::U8},
      {kAccountExecutableFields, "ExecPassword", 1285, 256, FieldKind::Text},
      {kAccountNotificationFields, "MaxSize", 776, 4, FieldKind::I32},
      {kAccountNotificationFields, "SplitCount", 1303, 1, FieldKind::U8},
      {kAccountNotificationFields, "NotifyIM", 2584, 1, FieldKind::Bool},
      {kAccountStaticRouteFields, "ExternalType", 1543, 1, FieldKind::U8},
      {kAccountCatalogFields, "AllowSendTo", 904, 1, FieldKind::Bool},
      {kRemoteAccountFields, "RemoteForwardTo", 64, 192, FieldKind::Text},
      {kRemoteAccountFields, "IfEmailMatch", 989, 61, FieldKind::Text},
      {kRemoteAccountFields, "NoRealNameMatching", 1053, 1, FieldKind::Bool},
      {kRemoteAccountFields, "DeleteCountLimit", 1276, 2, FieldKind::U16},
      {kRemoteAccountFields, "FileStem", 1312, 256, FieldKind::Text},
      {kRemoteAccountFields, "DomainIndex", 1824, 4, FieldKind::I32},
      {kScheduleEntryFields, "Mode", 7, 1, FieldKind::U8},
      {kScheduleEntryFields, "Interval", 16, 4, FieldKind::I32},
      {kScheduleEntryFields, "BetweenEnd", 32, 8, FieldKind::Date},
  };
  // ASSERT stops the test at the first name that is missing, so f is never dereferenced when null.
  // Each failure message is tagged with the row's name.
  for (const Row& row : rows) {
    const FieldInfo* f = Find(row.table, row.name);
    ASSERT_NE(f, nullptr) << row.name;
    EXPECT_EQ(f->offset, row.offset) << row.name;
    EXPECT_EQ(f->width, row.width) << row.name;
    EXPECT_EQ(f->kind, row.kind) << row.name;
  }
}

// The typed field constants agree with the tables they were expanded into.
TEST(RecordLayout, TypedFieldsMatchTheirTables) {
  // The typed constant and the table entry must give the same offset for the same field.
  EXPECT_EQ(domain::ForwardTo.offset, Find(kDomainRecordFields, "ForwardTo")->offset);
  // Capacity is the width minus the length byte: 235 - 1 = 234, 57 - 1 = 56, 255 - 1 = 254 and 128
  // - 1 = 127.
  EXPECT_EQ(domain::ForwardTo.Capacity(), 234u);
  EXPECT_EQ(domain::Description.Capacity(), 56u);
  EXPECT_EQ(domain::DomainTo.Capacity(), 62u);
  EXPECT_EQ(account::common::Name.Capacity(), 254u);
  EXPECT_EQ(account::user::NumberSendLimitLow.offset, 1024u);
  EXPECT_EQ(account::mailing_list::HeaderValue.Capacity(), 127u);
  EXPECT_EQ(remote_account::RemoteDomain.Capacity(), 63u);
  EXPECT_EQ(remote_account::Schedule.offset, 256u);
  // Count is the first byte of the block. kDays[6] at offset 6 puts the last day byte right before
  // Mode at 7.
  EXPECT_EQ(schedule::Count.offset, 0u);
  EXPECT_EQ(schedule_entry::kDays[6].offset, 6u);
}

}  // namespace
}  // namespace corvanta
