// The domain table in memory: loading, the post-load step, names, bind
// addresses, adding and removing, and reading its bytes from disk.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "store/domain_table.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_defaults.h"
#include "support/record_builders.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

namespace f = settings_fields;

using testing::DomainEntry;

class DomainTableTest : public ::testing::Test {
 protected:
  void LoadTable(int count, std::string_view data) {
    settings.Set(f::DomainCount, std::int32_t{count});
    table.Load(data);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.push_back(table.GetDomainName(i));
    return names;
  }
  SettingsRecord settings = DefaultSettingsRecord();
  DomainTable table{settings};
};

TEST_F(DomainTableTest, LoadLowerCasesAndLeavesMissingEntriesEmpty) {
  LoadTable(3, DomainEntry("Example.COM", {192, 168, 1, 10}) + DomainEntry("Other.org"));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Allocated(), 3);
  EXPECT_EQ(table.AllocatedBytes(), 288u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"example.com", "other.org", ""}));
  EXPECT_EQ(table.GetDomainBindAddress(0), "192.168.1.10");
  EXPECT_EQ(table.GetDomainBindAddress(1), "");  // 0.0.0.0 reads as none
}

TEST_F(DomainTableTest, DamagedCountIsReadAsZero) {
  for (std::int32_t count : {-1, kMaxDomainCount + 1, 0x7FFFFFFF}) {
    LoadTable(count, DomainEntry("a.com"));
    EXPECT_EQ(table.Count(), 0) << count;
    EXPECT_EQ(table.Allocated(), 0) << count;
    EXPECT_EQ(settings.Get(f::DomainCount), 0) << count;
  }
}

// Bytes that no operation interprets (the rest of a name slot) are written
// back as they were read.
TEST_F(DomainTableTest, SerializeKeepsEntryBytes) {
  std::string first = DomainEntry("a.com", {10, 0, 0, 1});
  first[50] = '\x77';  // behind the name
  const std::string data = first + DomainEntry("b.com");
  LoadTable(2, data);
  EXPECT_EQ(table.Serialize(), data);
}

TEST_F(DomainTableTest, IndexesOutsideTheTable) {
  LoadTable(1, DomainEntry("a.com"));
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(table.GetDomainName(index), "");
    EXPECT_FALSE(table.SetDomainName(index, "x.com"));
    EXPECT_EQ(table.GetDomainBindAddress(index), "");
    EXPECT_FALSE(table.SetDomainBindAddress(index, "1.2.3.4"));
    EXPECT_FALSE(table.RemoveDomain(index));
  }
  // Even when the record's count claims more entries than the table holds.
  settings.Set(f::DomainCount, std::int32_t{50});
  EXPECT_EQ(table.Count(), 1);
  EXPECT_FALSE(table.RemoveDomain(10));
  EXPECT_EQ(table.Serialize().size(), kDomainEntrySize);
}

// A name the slot cannot hold whole is refused, never cut: a cut name
// would be another domain.
TEST_F(DomainTableTest, LongNameIsRefusedWhole) {
  LoadTable(1, DomainEntry("a.com", {1, 2, 3, 4}));
  const std::string fits(91, 'N');
  const std::string too_long(92, 'N');
  EXPECT_FALSE(table.SetDomainName(0, too_long));
  EXPECT_FALSE(table.AddDomain(too_long));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.com"}));
  ASSERT_TRUE(table.SetDomainName(0, fits));
  EXPECT_EQ(table.GetDomainName(0), std::string(91, 'n'));
  EXPECT_EQ(table.GetDomainBindAddress(0), "1.2.3.4");
  ASSERT_TRUE(table.AddDomain(fits));
  EXPECT_EQ(table.GetDomainName(1), std::string(91, 'n'));
  EXPECT_EQ(table.GetDomainBindAddress(1), "");
}

TEST_F(DomainTableTest, BindAddressText) {
  LoadTable(1, DomainEntry("a.com"));
  const struct {
    const char* text;
    bool accepted;
    const char* stored;
  } cases[] = {
      {"10.20.30.40", true, "10.20.30.40"},
      {" 255.255.255.255 ", true, "255.255.255.255"},
      {"", true, ""},
      {"0.0.0.0", true, ""},
      {"1.2.3", false, ""},
      {"1.2.3.256", false, ""},
      {"1.2.3.4;5.6.7.8", false, ""},
      {"a.b.c.d", false, ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(table.SetDomainBindAddress(0, ""));
    EXPECT_EQ(table.SetDomainBindAddress(0, c.text), c.accepted) << c.text;
    EXPECT_EQ(table.GetDomainBindAddress(0), c.stored) << c.text;
  }
  // The address is stored in network byte order.
  ASSERT_TRUE(table.SetDomainBindAddress(0, "10.20.30.40"));
  EXPECT_EQ(table.Serialize().substr(92, 4), std::string("\x0a\x14\x1e\x28", 4));
}

TEST_F(DomainTableTest, AddDomainGrowsTheAllocation) {
  ASSERT_TRUE(table.AddDomain("First.com"));
  ASSERT_TRUE(table.AddDomain("second.com"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"first.com", "second.com"}));
  EXPECT_EQ(settings.Get(f::DomainCount), 2);
  EXPECT_EQ(table.Allocated(), 2);

  ASSERT_TRUE(table.AddDomain("", 3));  // room only
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Allocated(), 5);
  ASSERT_TRUE(table.AddDomain("third.com"));  // fits the room made
  EXPECT_EQ(table.Allocated(), 5);
  EXPECT_EQ(table.GetDomainName(2), "third.com");

  ASSERT_TRUE(table.AddDomain("fourth.com", 0));
  EXPECT_EQ(table.Count(), 4);
  EXPECT_FALSE(table.AddDomain("bad.com", -1));
  EXPECT_EQ(table.Count(), 4);
}

// After a removal the allocation exceeds the count; growing by more than one
// must still cover every entry it claims.
TEST_F(DomainTableTest, AddAfterRemoveKeepsAllocationConsistent) {
  LoadTable(3, DomainEntry("a.com") + DomainEntry("b.com") + DomainEntry("c.com"));
  ASSERT_TRUE(table.RemoveDomain(2));
  ASSERT_TRUE(table.AddDomain("", 2));
  EXPECT_EQ(table.Allocated(), 5);
  for (int i = 2; i < table.Allocated(); ++i) {
    EXPECT_TRUE(table.SetDomainName(i, "x" + std::to_string(i) + ".com"));
  }
  EXPECT_EQ(table.GetDomainName(4), "x4.com");
}

TEST_F(DomainTableTest, RemovePrimaryMovesTheOthersUp) {
  LoadTable(3, DomainEntry("a.com", {1, 1, 1, 1}) + DomainEntry("b.com", {2, 2, 2, 2}) +
                   DomainEntry("c.com"));
  ASSERT_TRUE(table.RemoveDomain(0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.com", "c.com"}));
  EXPECT_EQ(table.GetDomainBindAddress(0), "2.2.2.2");
  EXPECT_EQ(table.GetDomainBindAddress(1), "");
  EXPECT_EQ(settings.Get(f::DomainCount), 2);
  EXPECT_EQ(table.Allocated(), 3);
  EXPECT_EQ(table.GetDomainName(2), "");  // the vacated entry holds no stale copy
  EXPECT_EQ(table.Serialize(), DomainEntry("b.com", {2, 2, 2, 2}) + DomainEntry("c.com"));
}

TEST_F(DomainTableTest, GenerationChangesWithEveryEdit) {
  LoadTable(1, DomainEntry("a.com"));
  std::uint64_t seen = table.Generation();
  const auto changed = [&] {
    const bool moved = table.Generation() != seen;
    seen = table.Generation();
    return moved;
  };
  ASSERT_TRUE(table.SetDomainName(0, "b.com"));
  EXPECT_TRUE(changed());
  ASSERT_TRUE(table.AddDomain("c.com"));
  EXPECT_TRUE(changed());
  ASSERT_TRUE(table.RemoveDomain(0));
  EXPECT_TRUE(changed());
  EXPECT_EQ(table.GetDomainName(0), "c.com");
  EXPECT_FALSE(changed());
}

void SetLegacyName(SettingsRecord& r, int slot, std::string_view name) {
  WriteTextSlot(r.Span().subspan(f::LegacyDomainNames.offset + slot * kLegacyDomainSlotSize,
                                 kLegacyDomainSlotSize),
                name);
}

TEST_F(DomainTableTest, PostLoadRebuildsFromLegacyNames) {
  SetLegacyName(settings, 0, "Alpha.com");
  SetLegacyName(settings, 1, "beta.org");
  SetLegacyName(settings, 2, "gamma.net");
  settings.Set(f::DomainTableConverted, false);  // older files never had the flag
  LoadTable(2, "");
  table.PostLoad();
  // Rebuilt tables are in the wide layout already: widening must not touch them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha.com", "beta.org"}));
  EXPECT_TRUE(settings.Get(f::DomainTableConverted));
}

TEST_F(DomainTableTest, PostLoadLegacyCountCutAndEmptyLegacyList) {
  for (int i = 0; i < kLegacyDomainSlots; ++i) SetLegacyName(settings, i, "d" + std::to_string(i));
  LoadTable(150, "");
  table.PostLoad();
  EXPECT_EQ(table.Count(), 100);
  EXPECT_EQ(table.GetDomainName(99), "d99");

  SettingsRecord empty_legacy = DefaultSettingsRecord();
  DomainTable other(empty_legacy);
  empty_legacy.Set(f::DomainCount, std::int32_t{4});
  other.Load("");
  other.PostLoad();
  EXPECT_EQ(empty_legacy.Get(f::DomainCount), 0);
}

TEST_F(DomainTableTest, PostLoadKeepsAPopulatedTable) {
  SetLegacyName(settings, 0, "legacy.com");
  LoadTable(1, DomainEntry("current.com"));
  table.PostLoad();
  EXPECT_EQ(Names(), (std::vector<std::string>{"current.com"}));
}

// The older table held 32-byte entries; its names move to 96-byte entries
// and nothing of the old bytes becomes a bind address.
TEST_F(DomainTableTest, PostLoadWidensNarrowEntries) {
  std::string narrow;
  for (std::string name : {"One.com", "two.com", "three.com", "four.com"}) {
    std::string e(kNarrowDomainEntrySize, '\0');
    e[0] = static_cast<char>(name.size());
    e.replace(1, name.size(), name);
    e[31] = '\x09';  // the last byte of a full-width old entry
    narrow += e;
  }
  settings.Set(f::DomainTableConverted, false);
  LoadTable(4, narrow);
  table.PostLoad();
  EXPECT_EQ(Names(), (std::vector<std::string>{"one.com", "two.com", "three.com", "four.com"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table.GetDomainBindAddress(i), "") << i;
  EXPECT_EQ(table.Serialize(), DomainEntry("one.com") + DomainEntry("two.com") +
                                   DomainEntry("three.com") + DomainEntry("four.com"));
  EXPECT_TRUE(settings.Get(f::DomainTableConverted));

  table.PostLoad();  // converted once only
  EXPECT_EQ(table.GetDomainName(1), "two.com");
}

TEST(DomainTableBytesTest, DomainsFileOrTheTableBehindTheSettings) {
  testing::TempDir dir;
  const std::string config = dir.Folder();
  std::string settings_file(kLegacyTableOffset, 'S');
  settings_file += ScrambledCopy(DomainEntry("old.com") + DomainEntry("older.com"), 8);

  DomainTableBytes behind = ReadDomainTableBytes(config, settings_file, 2);
  ASSERT_TRUE(behind.status.ok());
  EXPECT_EQ(behind.source, DomainTableSource::SettingsFile);
  EXPECT_EQ(behind.data, DomainEntry("old.com") + DomainEntry("older.com"));
  EXPECT_EQ(ReadDomainTableBytes(config, settings_file, 1).data, DomainEntry("old.com"));
  EXPECT_EQ(ReadDomainTableBytes(config, settings_file.substr(0, 100), 2).data, "");

  dir.Write("domains.cfg", DomainEntry("new.com") + DomainEntry("b.com"));
  DomainTableBytes file = ReadDomainTableBytes(config, settings_file, 2);
  ASSERT_TRUE(file.status.ok());
  EXPECT_EQ(file.source, DomainTableSource::DomainsFile);
  EXPECT_EQ(file.data, DomainEntry("new.com") + DomainEntry("b.com"));
  EXPECT_EQ(file.count, 2);
  EXPECT_EQ(file.repair, "");

  // Without "domains.cfg" a damaged count cannot be settled: nothing is taken.
  std::filesystem::remove(dir.Native() + "/domains.cfg");
  EXPECT_FALSE(ReadDomainTableBytes(config, settings_file, -5).status.ok());
}

// A count that disagrees with "domains.cfg" never empties the table nor
// invents entries: the file's own named entries are taken, and the repair is
// reported. Entries that are no domain names stop the load instead.
TEST(DomainTableBytesTest, TheFileDecidesWhenTheCountDisagrees) {
  const std::string two = DomainEntry("a.com") + DomainEntry("b.org");
  const struct {
    std::string file;
    std::int32_t count;
    std::int32_t taken;  // -1: an error
  } cases[] = {
      {two, 0x7FFFFFFF, 2},
      {two, 1000000000, 2},
      {two, -5, 2},
      {two, 0, 2},
      {two, 100000, 2},
      {two, 1, 2},                                   // a save cut short between the files
      {two + std::string(5 * 96, '\0'), 100000, 2},  // blank entries once invented
      {two + "\x05c.net", 2, 2},                     // a torn last entry
      {"", 3, 0},
      {DomainEntry("a.com") + DomainEntry("") + DomainEntry("b.org"), 1,
       -1},  // a hole is no repair
      {DomainEntry("a.com") + DomainEntry("..") + DomainEntry("b.org"), 1, -1},
      {DomainEntry("a.com") + DomainEntry("a\nb"), 1, -1},
      {DomainEntry("a.com") + std::string(1, '\x70') + std::string(95, 'x'), 1, -1},  // length 112
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    testing::TempDir dir;
    dir.Write("domains.cfg", c.file);
    const DomainTableBytes table = ReadDomainTableBytes(dir.Folder(), "", c.count);
    if (c.taken < 0) {
      EXPECT_FALSE(table.status.ok());
      continue;
    }
    ASSERT_TRUE(table.status.ok()) << table.status.message();
    EXPECT_EQ(table.count, c.taken);
    EXPECT_EQ(table.data, c.file.substr(0, static_cast<std::size_t>(c.taken) * 96));
    EXPECT_NE(table.repair.find("DomainCount"), std::string::npos) << table.repair;
  }
}

TEST(DomainTableBytesTest, UnreadableDomainsFileIsAnError) {
  testing::TempDir dir;
  dir.Write("domains.cfg/inside", "x");  // a folder where the file should be
  const DomainTableBytes result = ReadDomainTableBytes(dir.Folder(), "", 1);
  EXPECT_FALSE(result.status.ok());
}

}  // namespace
}  // namespace corvanta
