// Loading and saving "settings.cfg" and "domains.cfg" through the settings
// store, with fixtures written byte by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "store/settings/settings_defaults.h"
#include "store/settings/settings_store.h"
#include "store/settings_test_support.h"
#include "support/fake_account_db.h"
#include "support/record_builders.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
using testing::DomainEntry;
using testing::Installation;
using testing::ReadStoredSettings;
using testing::StoredSettings;

// Collects the table's names in index order, so a whole table can be compared in one expectation.
std::vector<std::string> Names(const DomainTable& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.Count(); ++i) names.push_back(table.GetDomainName(i));
  return names;
}

// Each test gets its own Installation folder and a store bound to its layout and locks. inst is
// declared before store, so it is constructed first and its members already exist when store
// receives them.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // required makes a missing settings.cfg an error. skip_runtime defaults to true, so these tests
  // touch only files and never the database, affinity or DNS set-up.
  SettingsLoadResult Load(bool required = false, bool skip_runtime = true) {
    return store.LoadSettings(required, skip_runtime);
  }
  Installation inst;
  SettingsStore store{inst.layout, inst.locks};
};

// From an empty folder the load succeeds and allows saving. The first save then creates the config
// folder, the scrambled record and an empty domains.cfg.
TEST_F(SettingsStoreTest, FreshSaveFromAnEmptyFolder) {
  ASSERT_FALSE(inst.dir.Exists("config"));
  const SettingsLoadResult loaded = Load();
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(store.SaveAllowed());
  ASSERT_TRUE(store.SaveSettings().ok());

  const std::string file = inst.ReadConfig("settings.cfg");
  ASSERT_EQ(file.size(), 21760u);
  // StoredSettings scrambles a record the way the store does. Equality with the default record
  // shows no load rule altered any default.
  EXPECT_EQ(file, StoredSettings(DefaultSettingsRecord()));
  // "mail.example.com": length 16, then 'm', scrambled with the key's first bytes.
  EXPECT_EQ(static_cast<std::uint8_t>(file[0]), 16 ^ 0x5a);
  EXPECT_EQ(static_cast<std::uint8_t>(file[1]), 'm' ^ 0xc3);
  EXPECT_TRUE(inst.ConfigExists("domains.cfg"));
  EXPECT_EQ(inst.ReadConfig("domains.cfg"), "");

  struct stat st;
  ASSERT_EQ(::stat((inst.dir.Native() + "/config/settings.cfg").c_str(), &st), 0);
  // Only the permission bits are compared: owner read and write, nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds passwords
}

// When required, a missing file is reported, but the record stays at defaults. Saving stays
// allowed because a missing file still counts as a fresh installation.
TEST_F(SettingsStoreTest, MissingFileIsAnErrorOnlyWhenRequired) {
  const SettingsLoadResult loaded = Load(/*required=*/true);
  EXPECT_FALSE(loaded.ok);
  EXPECT_FALSE(loaded.error.empty());
  EXPECT_EQ(store.Record(), DefaultSettingsRecord());
  EXPECT_TRUE(store.SaveAllowed());  // still a fresh installation
}

// Saving requires a prior load. Before one, SaveSettings fails without even creating the config
// folder.
TEST_F(SettingsStoreTest, NothingIsSavedBeforeALoad) {
  EXPECT_FALSE(store.SaveAllowed());
  EXPECT_FALSE(store.SaveSettings().ok());
  EXPECT_FALSE(inst.dir.Exists("config"));
}

// A settings file that exists but cannot be read must never turn into
// defaults on disk, and must not cost the domain table.
TEST_F(SettingsStoreTest, UnreadableSettingsFileBlocksSaving) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::HostName, std::string_view("kept.example.net"));
  stored.Set(f::DomainCount, std::int32_t{1});
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  inst.WriteConfig("domains.cfg", DomainEntry("a.com"));
  ASSERT_TRUE(Load().ok);

  // Putting a folder where settings.cfg was makes the file present but unreadable. This differs
  // from missing, which would count as a fresh installation.
  std::filesystem::remove(inst.dir.Native() + "/config/settings.cfg");
  inst.WriteConfig("settings.cfg/inside", "a folder where the file should be");
  const SettingsLoadResult failed = Load();
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(store.Record().Get(f::HostName), "kept.example.net");  // previous values stay
  EXPECT_FALSE(store.SaveAllowed());
  EXPECT_FALSE(store.SaveSettings().ok());
  EXPECT_EQ(inst.ReadConfig("domains.cfg"), DomainEntry("a.com"));
}

// The load fails as a whole. The new host name is not adopted, no domains are loaded, and saving
// is refused.
TEST_F(SettingsStoreTest, UnreadableDomainsFileChangesNothing) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::HostName, std::string_view("new.example.net"));
  stored.Set(f::DomainCount, std::int32_t{2});
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  inst.WriteConfig("domains.cfg/inside", "x");
  EXPECT_FALSE(Load().ok);
  EXPECT_EQ(store.Record(), DefaultSettingsRecord());
  EXPECT_EQ(store.Domains().Count(), 0);
  EXPECT_FALSE(store.SaveSettings().ok());
}

// Fill every byte with a pattern, as a file the console did not write might
// hold: whatever the load rules change, reserved ranges, the opaque tables
// and every byte behind a text stay as they were.
TEST_F(SettingsStoreTest, LoadAndSaveKeepReservedBytesAndTextTails) {
  for (std::uint32_t seed : {1u, 7u, 1234567u}) {
    SCOPED_TRACE(seed);
    SettingsRecord original;
    // A linear congruential generator fills every byte, taking bits 16 to 23 of each state.
    // DomainCount is then set to 2 to match the two-entry table.
    std::uint32_t x = seed;
    for (std::uint8_t& b : original.bytes) {
      x = x * 1103515245 + 12345;
      b = static_cast<std::uint8_t>(x >> 16);
    }
    original.Set(f::DomainCount, std::int32_t{2});
    const std::string table = DomainEntry("a.com", {1, 2, 3, 4}) + DomainEntry("b.com");
    inst.WriteConfig("settings.cfg", StoredSettings(original));
    inst.WriteConfig("domains.cfg", table);

    // A new store for each seed keeps one seed's record from carrying into the next.
    SettingsStore fresh(inst.layout, inst.locks);
    ASSERT_TRUE(fresh.LoadSettings(false, true).ok);
    ASSERT_TRUE(fresh.SaveSettings().ok());
    const std::string file = inst.ReadConfig("settings.cfg");
    ASSERT_EQ(file.size(), kSettingsRecordSize);
    const SettingsRecord saved = ReadStoredSettings(file);
    // The save writes the record exactly as the load rules left it in memory.
    EXPECT_EQ(saved, fresh.Record());
    EXPECT_EQ(inst.ReadConfig("domains.cfg"), table);

    // Raw fields are compared from byte 0. For a Text field the first byte is its length. Only
    // bytes past the longer of the old and new lengths, each clamped to width - 1, must be
    // unchanged. For a 128-byte field whose length byte reads 200, the clamp gives 127, so from =
    // 128 and nothing is checked. Other kinds are skipped because the load rules may replace them.
    for (const FieldInfo& field : f::kSettingsLayout) {
      std::size_t from = 0;
      if (field.kind == FieldKind::Text) {
        const std::size_t capacity = field.width - 1;
        from =
            1 + std::max<std::size_t>(std::min<std::size_t>(original.bytes[field.offset], capacity),
                                      std::min<std::size_t>(saved.bytes[field.offset], capacity));
      } else if (field.kind != FieldKind::Raw) {
        continue;
      }
      for (std::size_t i = from; i < field.width; ++i) {
        ASSERT_EQ(saved.bytes[field.offset + i], original.bytes[field.offset + i])
            << field.name << " byte " << i;
      }
    }
  }
}

// Saving and loading again gives the same bytes: the load rules settle after
// one load.
TEST_F(SettingsStoreTest, SecondRoundTripIsIdentical) {
  // A zeroed record with a comma list exercises normalisation and zero replacement. The second
  // save must find nothing further to change.
  SettingsRecord zero;
  zero.Set(f::HostName, std::string_view("a.com, b.com"));
  inst.WriteConfig("settings.cfg", StoredSettings(zero));
  ASSERT_TRUE(Load().ok);
  ASSERT_TRUE(store.SaveSettings().ok());
  const std::string first = inst.ReadConfig("settings.cfg");
  ASSERT_TRUE(Load().ok);
  ASSERT_TRUE(store.SaveSettings().ok());
  EXPECT_EQ(inst.ReadConfig("settings.cfg"), first);
}

// A file of zeros: the fields with a replacement for zero get it, the others
// keep their zero.
TEST_F(SettingsStoreTest, ZeroFieldsAreReplacedOrKept) {
  SettingsRecord stored;
  stored.Set(f::HostName, std::string_view("a.com, b.com"));
  stored.Set(f::ETRNCount, std::int32_t{17});
  stored.Set(f::LogCache, std::uint32_t{6000 * 1024});
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  ASSERT_TRUE(Load().ok);
  const SettingsRecord& r = store.Record();
  EXPECT_EQ(r.Get(f::HostName), "a.com;b.com");
  EXPECT_EQ(r.Get(f::MaxRecipients), 32768);
  EXPECT_EQ(r.Get(f::SMTPMaxIn), 256);
  EXPECT_EQ(r.Get(f::ReportName), "Mail Delivery Subsystem");
  // With no scan.cfg, a zero AVAction resolves to 1.
  EXPECT_EQ(r.Get(f::AVAction), 1);  // no scan.cfg
  // Both were out of range (17 > 16 and 6144000 > 5242880), so they read 0.
  EXPECT_EQ(r.Get(f::ETRNCount), 0);
  EXPECT_EQ(r.Get(f::LogCache), 0u);
  EXPECT_EQ(r.Get(f::POP3Port), 0);
  EXPECT_EQ(r.Get(f::LoginPolicyAttempts), 0u);
  EXPECT_EQ(r.Get(f::TarpitPeriod), 0u);
  // SessionTimeoutMs is the replaced 300 seconds in milliseconds: 300 × 1000 = 300000.
  EXPECT_EQ(store.SessionTimeoutMs(), 300000u);
  // Empty folders take their defaults under the program folder.
  EXPECT_EQ(r.Get(f::TempPath), inst.dir.Folder() + "temp\\");
  EXPECT_EQ(r.Get(f::ArchivePath), inst.dir.Folder() + "archive\\");
  // ForwardDir is derived from the resolved mail folder with "forward\\" appended.
  EXPECT_EQ(inst.layout.Paths.ForwardDir, inst.dir.Folder() + "mail\\forward\\");
}

TEST_F(SettingsStoreTest, AVActionFromScanCfg) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::AVAction, std::uint8_t{0});
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  std::string scan(512, '\0');
  scan[509] = 1;
  inst.WriteConfig("scan.cfg", scan);
  ASSERT_TRUE(Load().ok);
  // Byte 509 set gives action 2. Byte 508, which is zero, clears AVScanAllParts.
  EXPECT_EQ(store.Record().Get(f::AVAction), 2);
  EXPECT_FALSE(store.Record().Get(f::AVScanAllParts));
}

// An older, shorter file fills only the beginning of the record; the rest
// keeps what the record held before.
TEST_F(SettingsStoreTest, ShortFileKeepsThePreviousTail) {
  // FTPPort and LoginPolicyAttempts are set in a full-size file. The test relies on both lying
  // past byte 20344, beyond what the shorter file covers.
  SettingsRecord full = DefaultSettingsRecord();
  full.Set(f::FTPPort, std::uint16_t{2121});
  full.Set(f::LoginPolicyAttempts, std::uint32_t{9});
  inst.WriteConfig("settings.cfg", StoredSettings(full));
  ASSERT_TRUE(Load().ok);

  SettingsRecord shorter = DefaultSettingsRecord();
  shorter.Set(f::HostName, std::string_view("short.example.net"));
  // StoredSettings(record, 20344) writes only the first 20344 scrambled bytes.
  inst.WriteConfig("settings.cfg", StoredSettings(shorter, 20344));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::HostName), "short.example.net");
  EXPECT_EQ(store.Record().Get(f::FTPPort), 2121);
  EXPECT_EQ(store.Record().Get(f::LoginPolicyAttempts), 9u);
}

// Only a missing file is a fresh installation. An empty or cut file is
// damage: it is reported, the record keeps its values, and nothing is saved
// over the domain table until a load succeeds again.
TEST_F(SettingsStoreTest, ImplausiblyShortFileBlocksSaving) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::HostName, std::string_view("kept.example.net"));
  stored.Set(f::DomainCount, std::int32_t{2});
  const std::string table = DomainEntry("a.com") + DomainEntry("b.org");
  // Every size is below the 20344 bytes of the oldest accepted record; 20343 is one byte short.
  // Each round first restores a good pair and loads it, so the damaged load has earlier values to
  // keep.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1024}, std::size_t{20343}}) {
    SCOPED_TRACE(size);
    inst.WriteConfig("settings.cfg", StoredSettings(stored));
    inst.WriteConfig("domains.cfg", table);
    ASSERT_TRUE(Load().ok);
    inst.WriteConfig("settings.cfg", StoredSettings(stored).substr(0, size));
    const SettingsLoadResult damaged = Load();
    EXPECT_FALSE(damaged.ok);
    EXPECT_NE(damaged.error.find("damaged"), std::string::npos) << damaged.error;
    EXPECT_EQ(store.Record().Get(f::HostName), "kept.example.net");
    EXPECT_FALSE(store.SaveAllowed());
    EXPECT_FALSE(store.SaveSettings().ok());
    EXPECT_EQ(inst.ReadConfig("domains.cfg"), table);
    // The damaged file is not rewritten; it keeps exactly the truncated size.
    EXPECT_EQ(inst.ReadConfig("settings.cfg").size(), size);
  }
  // The oldest layout's 20344 bytes are a record.
  inst.WriteConfig("settings.cfg", StoredSettings(stored, 20344));
  EXPECT_TRUE(Load().ok);
}

TEST_F(SettingsStoreTest, LongerFileIsReadUpToTheRecordSize) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::FTPMaxIn, std::int32_t{77});
  // domains.cfg exists, so the 500 trailing bytes are not taken for a table behind the record, and
  // reading stops at the record size.
  inst.WriteConfig("settings.cfg", StoredSettings(stored) + std::string(500, '\xEE'));
  inst.WriteConfig("domains.cfg", "");
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::FTPMaxIn), 77);
}

// The older layout: no "domains.cfg"; the table follows a 20344-byte record
// in "settings.cfg", scrambled on as the record is (phase 8 at its start).
TEST_F(SettingsStoreTest, OlderLayoutWithTheTableBehindTheSettings) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::HostName, std::string_view("old.example.net"));
  stored.Set(f::DomainCount, std::int32_t{3});
  const std::string table = DomainEntry("Primary.COM", {10, 0, 0, 1}) + DomainEntry("second.org") +
                            DomainEntry("third.net");
  // The table starts at file offset 20344, and 20344 mod 16 = 8. So it is scrambled with phase 8,
  // continuing the record's scrambling.
  inst.WriteConfig("settings.cfg", StoredSettings(stored, 20344) + ScrambledCopy(table, 8));
  ASSERT_TRUE(Load().ok);
  // Names are lowercased on load, e.g. "Primary.COM" becomes "primary.com".
  EXPECT_EQ(Names(store.Domains()),
            (std::vector<std::string>{"primary.com", "second.org", "third.net"}));
  // The bind address comes from the four bytes given to the first entry.
  EXPECT_EQ(store.Domains().GetDomainBindAddress(0), "10.0.0.1");
  EXPECT_EQ(store.Record().Get(f::HostName), "old.example.net");
  // The table's bytes are not settings: the fields behind byte 20344 come
  // out as from a 20344-byte file with nothing behind it.
  Installation plain;
  // A second installation holds the same record with no table behind it. Its bytes from 20344 on
  // are what the first store must match.
  plain.WriteConfig("settings.cfg", StoredSettings(stored, 20344));
  SettingsStore reference(plain.layout, plain.locks);
  ASSERT_TRUE(reference.LoadSettings(false, true).ok);
  for (std::size_t i = 20344; i < kSettingsRecordSize; ++i) {
    ASSERT_EQ(store.Record().bytes[i], reference.Record().bytes[i]) << i;
  }
  // 5 is the default, so the tail came from the store's starting record and not from the table's
  // bytes.
  EXPECT_EQ(store.Record().Get(f::LoginPolicyAttempts), 5u);

  // Saving converts to the current layout: a separate domains.cfg with the lowercased names and a
  // full-size settings.cfg.
  ASSERT_TRUE(store.SaveSettings().ok());
  EXPECT_EQ(inst.ReadConfig("domains.cfg"), DomainEntry("primary.com", {10, 0, 0, 1}) +
                                                DomainEntry("second.org") +
                                                DomainEntry("third.net"));
  EXPECT_EQ(inst.ReadConfig("settings.cfg").size(), kSettingsRecordSize);

  // A new store reading the converted files finds the same domains, so the conversion holds across
  // loads.
  SettingsStore again(inst.layout, inst.locks);
  ASSERT_TRUE(again.LoadSettings(false, true).ok);
  EXPECT_EQ(Names(again.Domains()), Names(store.Domains()));
}

// With DomainTableConverted false, each entry here is 32 bytes: a length byte and then the name.
// Such entries carry no bind address. After the load the flag reads true.
TEST_F(SettingsStoreTest, OlderLayoutWithNarrowEntries) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::DomainCount, std::int32_t{2});
  stored.Set(f::DomainTableConverted, false);
  std::string narrow(64, '\0');
  narrow[0] = 5;
  narrow.replace(1, 5, "A.com");
  narrow[32] = 5;
  narrow.replace(33, 5, "b.com");
  inst.WriteConfig("settings.cfg", StoredSettings(stored, 20344) + ScrambledCopy(narrow, 8));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(Names(store.Domains()), (std::vector<std::string>{"a.com", "b.com"}));
  EXPECT_EQ(store.Domains().GetDomainBindAddress(1), "");
  EXPECT_TRUE(store.Record().Get(f::DomainTableConverted));
}

// A current record without its "domains.cfg" and no domains: every byte of
// the file is settings.
TEST_F(SettingsStoreTest, CurrentFileWithoutDomainsKeepsItsTail) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::FTPPort, std::uint16_t{2121});
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::FTPPort), 2121);
  EXPECT_EQ(store.Domains().Count(), 0);
}

TEST_F(SettingsStoreTest, LegacyDomainNamesRebuildTheTable) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::DomainCount, std::int32_t{2});
  stored.Set(f::DomainTableConverted, false);
  // With no table behind the record, the names come from the LegacyDomainNames slots 128 bytes
  // apart, lowercased on load.
  WriteTextSlot(stored.Span().subspan(f::LegacyDomainNames.offset, 128), "One.com");
  WriteTextSlot(stored.Span().subspan(f::LegacyDomainNames.offset + 128, 128), "two.com");
  inst.WriteConfig("settings.cfg", StoredSettings(stored, 20344));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(Names(store.Domains()), (std::vector<std::string>{"one.com", "two.com"}));
}

// A damaged count neither sizes memory nor costs the table: the domains
// are those "domains.cfg" holds, the repair is reported, and the next save
// writes them back with the count that describes them.
TEST_F(SettingsStoreTest, DamagedDomainCountIsRepairedFromTheTable) {
  const std::string table = DomainEntry("a.com") + DomainEntry("b.org");
  // The counts cover negative, zero, too small, too large and huge values, none equal to the two
  // entries in the table. Allocated() staying 2 shows the count never sizes the table. After one
  // save the count reads 2 and the next load reports nothing.
  for (std::int32_t count : {-7, 0, 1, 3, 100000, 0x40000000, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    SettingsRecord stored = DefaultSettingsRecord();
    stored.Set(f::DomainCount, count);
    inst.WriteConfig("settings.cfg", StoredSettings(stored));
    inst.WriteConfig("domains.cfg", table);
    const SettingsLoadResult loaded = Load();
    ASSERT_TRUE(loaded.ok) << loaded.error;
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_NE(loaded.messages[0].find("DomainCount"), std::string::npos) << loaded.messages[0];
    EXPECT_EQ(Names(store.Domains()), (std::vector<std::string>{"a.com", "b.org"}));
    EXPECT_EQ(store.Domains().Allocated(), 2);
    ASSERT_TRUE(store.SaveSettings().ok());
    EXPECT_EQ(inst.ReadConfig("domains.cfg"), table);
    const SettingsLoadResult again = Load();
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(store.Record().Get(f::DomainCount), 2);
  }
}

// path.cfg line 10 (bind addresses | outgoing address) and line 11 (host
// name) replace the settings at every load, also after an edit.
TEST_F(SettingsStoreTest, PathCfgLinesTenAndEleven) {
  const std::string long_host(140, 'h');
  inst.dir.Write("path.cfg",
                 "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                 " 10.0.0.1;10.0.0.2 | 192.168.1.1 \r\n"
                 "override.example.net\r\n");
  inst.Resolve();
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::HostName, std::string_view("file.example.net"));
  stored.Set(f::BindIPs, std::string_view("9.9.9.9"));
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::HostName), "override.example.net");
  EXPECT_EQ(store.Record().Get(f::BindIPs), "10.0.0.1;10.0.0.2");
  EXPECT_EQ(inst.layout.Text.OutgoingBindAddress, "192.168.1.1");

  // The edited name is what gets saved, so the override is applied in memory at load and never
  // written. The next load applies it again.
  store.Record().Set(f::HostName, std::string_view("edited.example.net"));
  ASSERT_TRUE(store.SaveSettings().ok());
  EXPECT_EQ(ReadStoredSettings(inst.ReadConfig("settings.cfg")).Get(f::HostName),
            "edited.example.net");
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::HostName), "override.example.net");

  // A long line 11 is cut to the field; an empty first part of line 10
  // leaves BindIPs alone.
  inst.dir.Write("path.cfg", "\n\n\n\n\n\n\n\n\n|192.168.1.1\n" + long_host + "\n");
  inst.Resolve();
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  ASSERT_TRUE(Load().ok);
  EXPECT_EQ(store.Record().Get(f::HostName), std::string(127, 'h'));
  EXPECT_EQ(store.Record().Get(f::BindIPs), "9.9.9.9");
}

TEST_F(SettingsStoreTest, FoldersResolvedFromTheRecord) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::TempPath, std::string_view("D:\\work\\tmp"));
  stored.Set(f::MailPath, std::string_view(""));
  // 3 + 252 = 255 characters fill the field, so no trailing backslash fits in the record.
  const std::string full_log_path = "L:\\" + std::string(252, 'L');  // 255 characters
  stored.Set(f::LogPath, std::string_view(full_log_path));
  stored.Set(f::ArchivePath, std::string_view(std::string(240, 'A')));
  stored.Set(f::FileNameTag, std::string_view(" Q "));
  inst.WriteConfig("settings.cfg", StoredSettings(stored));
  // With ProgramDir empty, the load derives it as the config folder plus "..\\".
  inst.layout.Paths.ProgramDir.clear();  // taken from ConfigDir then
  ASSERT_TRUE(Load().ok);
  const SettingsRecord& r = store.Record();
  const std::string program = inst.dir.Folder() + "config\\..\\";
  EXPECT_EQ(inst.layout.Paths.ProgramDir, program);
  // A folder without a trailing backslash gets one, both in the record and in the layout.
  EXPECT_EQ(r.Get(f::TempPath), "D:\\work\\tmp\\");
  EXPECT_EQ(inst.layout.Paths.TempDir, "D:\\work\\tmp\\");
  // An empty MailPath becomes the program folder plus "mail\\".
  EXPECT_EQ(r.Get(f::MailPath), program + "mail\\");
  EXPECT_EQ(inst.layout.Paths.ForwardDir, program + "mail\\forward\\");
  // A full path keeps its stored value; only the folder gets the backslash.
  EXPECT_EQ(r.Get(f::LogPath), full_log_path);
  EXPECT_EQ(inst.layout.Paths.LogDir, full_log_path + "\\");
  // The tag is trimmed and then used as the unique-name prefix.
  EXPECT_EQ(r.Get(f::FileNameTag), "Q");
  EXPECT_EQ(inst.layout.UniqueNamePrefix, "Q");
}

// A failed save is reported, leaves the record as it was, and a failed
// table write leaves "settings.cfg" untouched.
TEST_F(SettingsStoreTest, FailedWritesAreReported) {
  SettingsRecord stored = DefaultSettingsRecord();
  stored.Set(f::DomainCount, std::int32_t{1});
  const std::string stored_file = StoredSettings(stored);
  inst.WriteConfig("settings.cfg", stored_file);
  inst.WriteConfig("domains.cfg", DomainEntry("a.com"));
  ASSERT_TRUE(Load().ok);
  // b.com exists only in memory, so a written table is recognisable by holding it.
  ASSERT_TRUE(store.Domains().AddDomain("b.com"));
  const SettingsRecord before = store.Record();

  std::filesystem::remove(inst.dir.Native() + "/config/domains.cfg");
  // domains.cfg becomes a folder, so the table write fails.
  inst.WriteConfig("domains.cfg/inside", "x");
  EXPECT_FALSE(store.SaveSettings().ok());
  EXPECT_EQ(store.Record(), before);
  EXPECT_EQ(inst.ReadConfig("settings.cfg"), stored_file);

  std::filesystem::remove_all(inst.dir.Native() + "/config/domains.cfg");
  std::filesystem::remove(inst.dir.Native() + "/config/settings.cfg");
  // Now only settings.cfg is blocked. domains.cfg already holds b.com, so the table is written
  // before the settings and stays written when the settings write fails.
  inst.WriteConfig("settings.cfg/inside", "x");
  EXPECT_FALSE(store.SaveSettings().ok());
  EXPECT_EQ(store.Record(), before);
  EXPECT_EQ(inst.ReadConfig("domains.cfg"), DomainEntry("a.com") + DomainEntry("b.com"));

  // The path runs through "inside", which is a file, so the config folder cannot be created.
  inst.layout.Paths.ConfigDir = inst.dir.Folder() + "config\\settings.cfg\\inside\\sub\\";
  EXPECT_FALSE(store.SaveSettings().ok());  // the folder cannot be made
}

// ---- run-time set-up ------------------------------------------------------

class FakeAffinity final : public ProcessorAffinity {
 public:
  // Records each requested mode and reports success without changing the process's affinity.
  bool Restrict(bool single) override {
    calls.push_back(single);
    return true;
  }
  std::vector<bool> calls;
};

// No store is a member here. Each test builds stores with the dependencies it needs.
class SettingsRuntimeTest : public ::testing::Test {
 protected:
  void WriteSettings(const SettingsRecord& r) {
    inst.WriteConfig("settings.cfg", StoredSettings(r));
  }
  Installation inst;
  FakeAffinity affinity;
};

TEST_F(SettingsRuntimeTest, MissingLibraryReportedOnlyWhenTheDatabaseIsNeeded) {
  // The library error appears when database storage, or LogODBC with files storage, needs it. It
  // is never reported when skip_runtime is set, and neither files nor memory storage needs it
  // otherwise.
  const struct {
    std::uint8_t storage;
    bool log_odbc;
    bool skip_runtime;
    bool reported;
  } cases[] = {
      {kStorageDatabase, false, false, true}, {kStorageFiles, true, false, true},
      {kStorageFiles, false, false, false},   {kStorageMemory, false, false, false},
      {kStorageDatabase, false, true, false},
  };
  for (const auto& c : cases) {
    SettingsRecord r = DefaultSettingsRecord();
    r.Set(f::AccountStorage, c.storage);
    r.Set(f::LogODBC, c.log_odbc);
    WriteSettings(r);
    // The two-argument constructor provides no account database, so the library is absent.
    SettingsStore store(inst.layout, inst.locks);  // no library installed
    const SettingsLoadResult loaded = store.LoadSettings(false, c.skip_runtime);
    EXPECT_TRUE(loaded.ok);  // the settings themselves were read
    const std::vector<std::string> expected =
        c.reported ? std::vector<std::string>{"ODBC library error."} : std::vector<std::string>{};
    EXPECT_EQ(loaded.messages, expected) << int{c.storage} << c.log_odbc << c.skip_runtime;
  }
}

TEST_F(SettingsRuntimeTest, DatabaseConnectedAndDomainTableRefreshed) {
  // The fake database lists the same entry twice, so the count must come from the list's length,
  // not from distinct names.
  testing::FakeAccountDb db;
  DomainListEntry entry;
  entry.Set(domain_entry_fields::EntryName, std::string_view("db.example.com"));
  db.domain_list = std::vector<DomainListEntry>{entry, entry};
  SettingsRecord r = DefaultSettingsRecord();
  r.Set(f::AccountStorage, kStorageDatabase);
  r.Set(f::AccountDBConnection, std::string_view("MailDSN, admin, secret"));
  WriteSettings(r);
  SettingsStore store(inst.layout, inst.locks, {&db, &affinity, {}});
  const SettingsLoadResult loaded = store.LoadSettings(false, false);
  ASSERT_TRUE(loaded.ok);
  EXPECT_TRUE(loaded.messages.empty());
  EXPECT_EQ(db.load_calls, std::vector<std::string>{inst.dir.Folder()});
  // The connection string's comma list is normalised like any list: "a, b, c" becomes "a;b;c".
  EXPECT_EQ(db.connections, std::vector<std::string>{"MailDSN;admin;secret"});
  // The file table stays empty. The database's two entries show through DomainCountNow and the
  // record's DomainCount instead.
  EXPECT_EQ(store.Domains().Count(), 0);
  EXPECT_EQ(store.DomainCountNow(), 2);
  EXPECT_EQ(store.Domains().GetDomainName(1), "db.example.com");
  EXPECT_EQ(store.Record().Get(f::DomainCount), 2);
}

TEST_F(SettingsRuntimeTest, AffinityDnsAndCaches) {
  const std::vector<std::string> system_dns = {"10.0.0.53", "10.0.0.54"};
  // For both modes, Restrict is called exactly once with the MultiCPUDisabled value. The empty
  // stored DNSServers is filled from the provider, joined with ';', into both the record and the
  // resolver.
  for (bool single : {true, false}) {
    SettingsRecord r = DefaultSettingsRecord();
    r.Set(f::MultiCPUDisabled, single);
    r.Set(f::AccountStorage, kStorageMemory);
    r.Set(f::EnableIPv6, true);
    r.Set(f::SessionTimeout, std::uint16_t{120});
    WriteSettings(r);
    FakeAffinity calls;
    SettingsStore store(inst.layout, inst.locks, {nullptr, &calls, [&] { return system_dns; }});
    // A cached bind result set before the load must be discarded by it.
    store.CacheAnyDomainBind(true);
    ASSERT_TRUE(store.LoadSettings(false, false).ok);
    EXPECT_EQ(calls.calls, std::vector<bool>{single});
    EXPECT_EQ(store.Record().Get(f::DNSServers), "10.0.0.53;10.0.0.54");
    EXPECT_EQ(store.Resolver().dns_servers, "10.0.0.53;10.0.0.54");
    EXPECT_TRUE(store.Resolver().enable_ipv6);
    // 10 MB gives 10485760 / 8544 = 1227 entries, rounded down.
    EXPECT_EQ(store.Caches().account_entries, 1227);  // MemoryModeCache 0 read as 10 MB
    EXPECT_EQ(store.Caches().domain_entries, 0);
    // 120 seconds becomes 120 × 1000 = 120000 ms.
    EXPECT_EQ(store.SessionTimeoutMs(), 120000u);
    EXPECT_FALSE(store.AnyDomainBindCached().has_value());
  }
}

// A stored DNSServers value is used as is, so the system provider is never asked. With
// skip_runtime set, affinity is untouched, yet the subdomains file is still detected.
TEST_F(SettingsRuntimeTest, StoredDnsServersWinAndSkippedSetUpTouchesNothing) {
  SettingsRecord r = DefaultSettingsRecord();
  r.Set(f::DNSServers, std::string_view("8.8.8.8"));
  WriteSettings(r);
  inst.WriteConfig("subdomains.dat", "sub.a.com=a.com\r\n");
  bool asked = false;
  SettingsStore store(inst.layout, inst.locks, {nullptr, &affinity, [&] {
                                                  asked = true;
                                                  return std::vector<std::string>{"1.1.1.1"};
                                                }});
  ASSERT_TRUE(store.LoadSettings(false, true).ok);
  EXPECT_FALSE(asked);
  EXPECT_EQ(store.Resolver().dns_servers, "8.8.8.8");
  EXPECT_TRUE(affinity.calls.empty());
  EXPECT_TRUE(store.SubdomainsFileExists());
}

}  // namespace
}  // namespace corvanta
