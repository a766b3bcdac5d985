// The settings record, ETRN slot and domain entry layouts: proven from their
// field tables.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "store/domain_table.h"
#include "store/settings/settings_record.h"
#include "support/layout_check.h"

namespace corvanta {
namespace {

TEST(SettingsRecordLayout, FieldsTileTheRecord) {
  // Combined with the fixed record size and the entry count of 286, adding or removing a field, or
  // resizing the record, fails this test.
  EXPECT_TRUE(testing::FieldsTile(settings_fields::kSettingsLayout, 0, kSettingsRecordSize));
  EXPECT_EQ(kSettingsRecordSize, 21760u);
  EXPECT_EQ(std::size(settings_fields::kSettingsLayout), 286u);
}

// Each reserved range must be Raw and named after its own offset, e.g. "Reserved4000" for a range
// at offset 4000. Moving one without renaming it fails here. There must be exactly 30 of them.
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
  // Each row pairs what the field table says with the offset and width the stored file fixes.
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
  // The two opaque arrays must equal their slot count times slot size. This keeps the slot
  // constants and the table widths from drifting apart.
  EXPECT_EQ(f::LegacyDomainNames.width, kLegacyDomainSlots * kLegacyDomainSlotSize);
  EXPECT_EQ(f::ETRNEntries.width, kEtrnSlotCount * kEtrnSlotSize);
}

TEST(SettingsRecordLayout, EtrnSlotAndDomainEntryTile) {
  // The ETRN slot and domain entry tables are checked the same way, each against its own size.
  EXPECT_TRUE(testing::FieldsTile(etrn_slot_fields::kEtrnSlotLayout, 0, kEtrnSlotSize));
  EXPECT_TRUE(testing::FieldsTile(domain_entry_fields::kDomainEntryLayout, 0, kDomainEntrySize));
}

}  // namespace
}  // namespace corvanta
