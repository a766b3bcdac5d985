// The settings record, ETRN slot and domain entry layouts: proven from their
// field tables.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "store/domain_table.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

std::size_t KindWidth(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
    case FieldKind::U8:
      return 1;
    case FieldKind::U16:
    case FieldKind::I16:
      return 2;
    case FieldKind::I32:
    case FieldKind::U32:
      return 4;
    case FieldKind::Date:
      return 8;
    case FieldKind::Text:
    case FieldKind::Raw:
      return 0;  // any width
  }
  return 0;
}

// Every field starts where the previous one ended, has the width of its
// kind, a unique name, and the last one ends at the record's size.
void ExpectTiles(std::span<const FieldInfo> table, std::size_t record_size) {
  std::size_t expected_offset = 0;
  std::set<std::string_view> names;
  for (const FieldInfo& field : table) {
    SCOPED_TRACE(std::string(field.name));
    EXPECT_EQ(field.offset, expected_offset) << "gap or overlap";
    EXPECT_GT(field.width, 0u);
    if (KindWidth(field.kind) != 0) {
      EXPECT_EQ(field.width, KindWidth(field.kind));
    }
    if (field.kind == FieldKind::Text) {
      EXPECT_LE(field.width, 256u) << "text[N] holds N <= 255";
    }
    EXPECT_TRUE(names.insert(field.name).second) << "duplicate name";
    expected_offset = field.offset + field.width;
  }
  EXPECT_EQ(expected_offset, record_size);
}

TEST(SettingsRecordLayout, FieldsTileTheRecord) {
  ExpectTiles(settings_fields::kSettingsLayout, kSettingsRecordSize);
  EXPECT_EQ(kSettingsRecordSize, 21760u);
  EXPECT_EQ(std::size(settings_fields::kSettingsLayout), 286u);
}

TEST(SettingsRecordLayout, ReservedRangesAreRawAndNamedByOffset) {
  int reserved = 0;
  for (const FieldInfo& field : settings_fields::kSettingsLayout) {
    if (!field.name.starts_with("Reserved")) continue;
    ++reserved;
    EXPECT_EQ(field.kind, FieldKind::Raw) << field.name;
    EXPECT_EQ(field.name, "Reserved" + std::to_string(field.offset));
  }
  EXPECT_EQ(reserved, 30);
}

// Fields other parts of the system rely on, at the offsets the stored file
// and the remote link use.
TEST(SettingsRecordLayout, KnownFieldsSitWhereTheFileHasThem) {
  namespace f = settings_fields;
  struct Case {
    std::size_t offset, width, expected_offset, expected_width;
  };
  const Case cases[] = {
      {f::HostName.offset, f::HostName.width, 0, 128},
      {f::GroupWarePort.offset, f::GroupWarePort.width, 160, 2},
      {f::MemoryModeCache.offset, f::MemoryModeCache.width, 233, 4},
      {f::TempPath.offset, f::TempPath.width, 256, 256},
      {f::DNSServers.offset, f::DNSServers.width, 1304, 128},
      {f::AccountDBConnection.offset, f::AccountDBConnection.width, 2356, 256},
      {f::ArchivePath.offset, f::ArchivePath.width, 3385, 241},
      {f::AccountStorage.offset, f::AccountStorage.width, 3633, 1},
      {f::DialSchedule.offset, f::DialSchedule.width, 4292, 284},
      {f::ETRNCount.offset, f::ETRNCount.width, 4836, 4},
      {f::ETRNEntries.offset, f::ETRNEntries.width, 4840, 2048},
      {f::DomainTableConverted.offset, f::DomainTableConverted.width, 7001, 1},
      {f::DomainCount.offset, f::DomainCount.width, 7020, 4},
      {f::LegacyDomainNames.offset, f::LegacyDomainNames.width, 7024, 12800},
      {f::FTPAccessGrant.offset, f::FTPAccessGrant.width, 21749, 1},
      {f::FTPMaxIn.offset, f::FTPMaxIn.width, 21756, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.offset, c.expected_offset);
    EXPECT_EQ(c.width, c.expected_width);
  }
  EXPECT_EQ(f::LegacyDomainNames.width, kLegacyDomainSlots * kLegacyDomainSlotSize);
  EXPECT_EQ(f::ETRNEntries.width, kEtrnSlotCount * kEtrnSlotSize);
}

TEST(SettingsRecordLayout, EtrnSlotAndDomainEntryTile) {
  ExpectTiles(etrn_slot_fields::kEtrnSlotLayout, kEtrnSlotSize);
  ExpectTiles(domain_entry_fields::kDomainEntryLayout, kDomainEntrySize);
}

}  // namespace
}  // namespace corvanta
