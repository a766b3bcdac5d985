// The rules a load applies to the record: list normalisation, range checks,
// replacements of zero, the scan.cfg fallback, DNS servers, cache sizes.
#include <gtest/gtest.h>

#include <string>

#include "store/settings/settings_defaults.h"
#include "store/settings/settings_load_rules.h"

namespace corvanta {
namespace {

namespace f = settings_fields;

// Each case shows one NormaliseList rule: outer spaces are trimmed, commas become semicolons,
// spaces around a separator are dropped (e.g. "a.com , b.com ,c.com" gives "a.com;b.com;c.com"),
// mixed separators end up as semicolons, and a list that is already normal or empty comes back
// unchanged.
TEST(SettingsLoadRules, NormaliseList) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  mail.example.com  ", "mail.example.com"},
      {"a.com, b.com", "a.com;b.com"},
      {"a.com , b.com ,c.com", "a.com;b.com;c.com"},
      {"x,y;z", "x;y;z"},
      {"plain;list", "plain;list"},
      {"", ""},
  };
  // The input is streamed into the failure message, so a failing row names itself.
  for (const auto& c : cases) EXPECT_EQ(NormaliseList(c.in), c.out) << c.in;
}

// NormaliseListFields rewrites only the fields it treats as lists, not every text field.
// BadMailAddress holds the same comma pattern, and it must keep its comma and space.
TEST(SettingsLoadRules, NormaliseListFieldsTouchesOnlyTheListFields) {
  SettingsRecord r;
  r.Set(f::HostName, std::string_view("one.com, two.com"));
  r.Set(f::TrustedIPs, std::string_view(" 127.0.0.1 , 10.*.*.* "));
  r.Set(f::BadMailAddress, std::string_view("bad, mail"));  // not a list field
  NormaliseListFields(r);
  EXPECT_EQ(r.Get(f::HostName), "one.com;two.com");
  // Spaces around each entry are trimmed, but the wildcard parts inside an entry are kept.
  EXPECT_EQ(r.Get(f::TrustedIPs), "127.0.0.1;10.*.*.*");
  EXPECT_EQ(r.Get(f::BadMailAddress), "bad, mail");
}

// A default-constructed SettingsRecord is all zero bytes. Every value checked here is therefore a
// replacement the load rules write over a zero, not a fresh-record default. Compare MaxRecipients,
// which is 32768 in both, with IMThreadCache, which the defaults test finds at 0.
TEST(SettingsLoadRules, ZeroFieldsWithAReplacementGetIt) {
  SettingsRecord r;  // all zero
  ApplyLoadRangeChecks(r);
  EXPECT_EQ(r.Get(f::GroupWarePort), 5229);
  EXPECT_EQ(r.Get(f::IMServerPort), 5269);
  EXPECT_EQ(r.Get(f::IMThreadCache), 40);
  EXPECT_EQ(r.Get(f::IMPort), 5222);
  EXPECT_EQ(r.Get(f::IMSSLPort), 5223);
  EXPECT_EQ(r.Get(f::MemoryModeCache), 10);
  EXPECT_EQ(r.Get(f::SessionTimeout), 300);
  EXPECT_EQ(r.Get(f::LDAPSSLPort), 636);
  EXPECT_EQ(r.Get(f::LDAPPort), 389);
  EXPECT_EQ(r.Get(f::SMTPSecondPort), 366);
  EXPECT_EQ(r.Get(f::POP3SSLPort), 995);
  EXPECT_EQ(r.Get(f::IMAPSSLPort), 993);
  EXPECT_EQ(r.Get(f::IMAPPort), 143);
  EXPECT_EQ(r.Get(f::ControlSSLPort), 32001);
  EXPECT_EQ(r.Get(f::MaxRecipients), 32768);
  EXPECT_EQ(r.Get(f::SMTPSSLPort), 465);
  EXPECT_EQ(r.Get(f::DNSTimeout), 5);
  EXPECT_EQ(r.Get(f::MaxBadCommands), 8);
  EXPECT_EQ(r.Get(f::POP3MaxOut), 1);
  EXPECT_EQ(r.Get(f::SMTPMaxOut), 256);
  EXPECT_EQ(r.Get(f::SMTPThreadCache), 40);
  EXPECT_EQ(r.Get(f::POP3ThreadCache), 40);
  EXPECT_EQ(r.Get(f::ControlThreadCache), 40);
  EXPECT_EQ(r.Get(f::BackLog), 5);
  EXPECT_EQ(r.Get(f::MaxHop), 20);
  EXPECT_EQ(r.Get(f::UndeliverableWarning), 8);
  EXPECT_EQ(r.Get(f::UndeliverableAfter), 4);
  EXPECT_EQ(r.Get(f::GroupWareThreadCache), 40);
  EXPECT_EQ(r.Get(f::FTPPort), 21);
  EXPECT_EQ(r.Get(f::FTPSSLPort), 990);
  // The eight connection limits share one replacement, 256. FTPMaxIn is not among them and stays 0
  // below. Printing limit.offset identifies which field failed.
  for (I32Field limit : {f::SMTPMaxIn, f::POP3MaxIn, f::IMAPMaxIn, f::ControlMaxIn, f::FTPMaxOut,
                         f::LDAPMaxIn, f::IMMaxIn, f::GroupWareMaxIn}) {
    EXPECT_EQ(r.Get(limit), 256) << limit.offset;
  }
  EXPECT_EQ(r.Get(f::FTPThreadCache), 40);
  // Text fields get replacements too: an empty ReportAlias and ReportName are filled with fixed
  // strings.
  EXPECT_EQ(r.Get(f::ReportAlias), "MAILER-DAEMON");
  EXPECT_EQ(r.Get(f::ReportName), "Mail Delivery Subsystem");
}

// Zero is a meaningful value for these: a port switched off, no limit, a
// check turned off. They have defaults for a fresh record but no
// replacement on load.
TEST(SettingsLoadRules, ZeroFieldsWithoutAReplacementStayZero) {
  SettingsRecord r;
  ApplyLoadRangeChecks(r);
  EXPECT_EQ(r.Get(f::POP3Port), 0);
  EXPECT_EQ(r.Get(f::SMTPPort), 0);
  EXPECT_EQ(r.Get(f::ControlPort), 0);
  EXPECT_EQ(r.Get(f::FTPMaxIn), 0);
  EXPECT_EQ(r.Get(f::TarpitPeriod), 0u);
  EXPECT_EQ(r.Get(f::TarpitCount), 0);
  EXPECT_EQ(r.Get(f::DeleteLogsOlder), 0u);
  EXPECT_EQ(r.Get(f::LoginPolicyAttempts), 0u);
  EXPECT_EQ(r.Get(f::POP3SMTPMinutes), 0);
  EXPECT_EQ(r.Get(f::AVAction), 0);  // resolved from scan.cfg later, not here
  EXPECT_EQ(r.Get(f::AccountStorage), 0);
  // TrustedIPs has a default list in a fresh record, yet an empty value read from a file stays
  // empty.
  EXPECT_EQ(r.Get(f::TrustedIPs), "");
}

// The replacement is applied only on zero and never clamps. The extremes 1, 65535 and -1 all
// survive unchanged, as does a non-empty alias.
TEST(SettingsLoadRules, NonZeroValuesAreKept) {
  SettingsRecord r;
  r.Set(f::MaxRecipients, std::uint16_t{1});
  r.Set(f::SessionTimeout, std::uint16_t{65535});
  r.Set(f::SMTPMaxIn, std::int32_t{-1});
  r.Set(f::ReportAlias, std::string_view("postmaster"));
  ApplyLoadRangeChecks(r);
  EXPECT_EQ(r.Get(f::MaxRecipients), 1);
  EXPECT_EQ(r.Get(f::SessionTimeout), 65535);
  EXPECT_EQ(r.Get(f::SMTPMaxIn), -1);
  EXPECT_EQ(r.Get(f::ReportAlias), "postmaster");
}

// These rows are boundary cases. The packet delays up to 1000, LogCache up to 5242880 (5 ×
// 1048576) and ETRNCount up to 16 are kept. One above any limit resets the field to 0 rather than
// to the limit. A negative ETRNCount also gives 0, and 6000 × 1024 = 6144000 exceeds the LogCache
// limit.
TEST(SettingsLoadRules, RangeChecks) {
  const struct {
    std::uint32_t delay, log_cache;
    std::int32_t etrn;
    std::uint32_t delay_after, log_cache_after;
    std::int32_t etrn_after;
  } cases[] = {
      {1000, 5242880, 16, 1000, 5242880, 16},
      {1001, 5242881, 17, 0, 0, 0},
      {0xFFFFFFFF, 6000 * 1024, -1, 0, 0, 0},  // a 6000 kB logging cache is read back as 0
  };
  for (const auto& c : cases) {
    // A fresh record for each row keeps one row's values from leaking into the next.
    SettingsRecord r;
    r.Set(f::OutgoingPacketDelay, c.delay);
    r.Set(f::IncomingPacketDelay, c.delay);
    r.Set(f::LogCache, c.log_cache);
    r.Set(f::ETRNCount, c.etrn);
    ApplyLoadRangeChecks(r);
    EXPECT_EQ(r.Get(f::OutgoingPacketDelay), c.delay_after);
    EXPECT_EQ(r.Get(f::IncomingPacketDelay), c.delay_after);
    EXPECT_EQ(r.Get(f::LogCache), c.log_cache_after);
    EXPECT_EQ(r.Get(f::ETRNCount), c.etrn_after);
  }
}

// AVExternalLegacy is cleared only when ExternalAV is set. With external false the legacy flag
// stays true, and with external true it reads false.
TEST(SettingsLoadRules, LegacyExternalSwitchClearedOnlyWithExternalAV) {
  for (bool external : {false, true}) {
    SettingsRecord r;
    r.Set(f::ExternalAV, external);
    r.Set(f::AVExternalLegacy, true);
    ApplyLoadRangeChecks(r);
    EXPECT_EQ(r.Get(f::AVExternalLegacy), !external);
  }
}

TEST(SettingsLoadRules, AVActionFromScanFile) {
  // One zeroed 512-byte buffer serves every row. Only bytes 508 and 509 are rewritten each time,
  // so no earlier row's bytes linger.
  std::string scan(512, '\0');
  const struct {
    std::uint8_t stored;
    int byte508, byte509;
    std::size_t scan_size;
    std::uint8_t action;
    bool all_parts;
  } cases[] = {
      {0, 0, 1, 512, 2, false},  // byte 509 set: remove infected attachments
      {0, 1, 0, 512, 1, true},   // else reject; all parts from byte 508
      {0, 1, 1, 511, 1, true},   // no complete record: reject, all parts untouched
      {0, 0, 0, 0, 1, true},     // no file
      {3, 0, 1, 512, 3, true},   // a stored action is kept
  };
  for (const auto& c : cases) {
    SettingsRecord r;
    r.Set(f::AVAction, c.stored);
    // AVScanAllParts starts true in every row, so a false result can come only from byte 508 of a
    // complete record.
    r.Set(f::AVScanAllParts, true);
    scan[508] = static_cast<char>(c.byte508);
    scan[509] = static_cast<char>(c.byte509);
    // Passing a view cut to scan_size models files of different lengths. Lengths 0 and 511 show
    // that anything short of 512 bytes counts as no record: the action becomes 1 and
    // AVScanAllParts is left alone.
    ResolveAVAction(r, std::string_view(scan).substr(0, c.scan_size));
    EXPECT_EQ(r.Get(f::AVAction), c.action);
    EXPECT_EQ(r.Get(f::AVScanAllParts), c.all_parts);
  }
}

// The tag is trimmed first and then cut to two characters. So "xyz" gives "xy", and a blank tag
// gives an empty string.
TEST(SettingsLoadRules, FileNameTagTrimmedToTwo) {
  EXPECT_EQ(NormalisedFileNameTag("  AB "), "AB");
  EXPECT_EQ(NormalisedFileNameTag("xyz"), "xy");
  EXPECT_EQ(NormalisedFileNameTag(" "), "");
}

TEST(SettingsLoadRules, DnsServersJoinedWithinCapacity) {
  // Empty entries are skipped rather than producing ";;". The capacity 127 is the DNSServers
  // field's 128-byte width less its length byte.
  EXPECT_EQ(JoinDnsServers({"10.0.0.53", "", "fd00::1"}, 127), "10.0.0.53;fd00::1");
  // An entry that does not fit is left out whole, never cut in the middle.
  EXPECT_EQ(JoinDnsServers({"1.2.3.4", "5.6.7.8"}, 10), "1.2.3.4");
  EXPECT_EQ(JoinDnsServers({}, 127), "");
}

// Only memory storage yields cache entries, at megabytes × 1048576 / 8544 rounded down. For 10 MB,
// 10485760 / 8544 = 1227.2, giving 1227. Zero or negative sizes give 0. 0x7FFFFFFF MB would
// overflow 32-bit arithmetic, so the expected result is capped at 0x7FFFFFFF. Files and database
// storage give 0 whatever the size.
TEST(SettingsLoadRules, AccountCacheEntries) {
  const struct {
    std::uint8_t storage;
    std::int32_t megabytes;
    std::int32_t entries;
  } cases[] = {
      {kStorageMemory, 10, 1227},  // 10 x 1048576 / 8544
      {kStorageMemory, 0, 0},
      {kStorageMemory, -5, 0},
      {kStorageMemory, 0x7FFFFFFF, 0x7FFFFFFF},  // capped, never overflowing
      {kStorageFiles, 10, 0},
      {kStorageDatabase, 10, 0},
  };
  for (const auto& c : cases) {
    SettingsRecord r;
    r.Set(f::AccountStorage, c.storage);
    r.Set(f::MemoryModeCache, c.megabytes);
    // int{c.storage} prints the uint8_t as a number rather than as a character.
    EXPECT_EQ(AccountCacheEntries(r), c.entries) << int{c.storage} << " " << c.megabytes;
  }
}

// DefaultSettingsRecord is what a fresh installation starts from, unlike the zero record above.
// Its folders are relative and end in a backslash, and ArchivePath is empty.
TEST(SettingsDefaults, FreshRecordHoldsTheBuiltInValues) {
  const SettingsRecord r = DefaultSettingsRecord();
  EXPECT_EQ(r.Get(f::HostName), kDefaultHostName);
  EXPECT_EQ(r.Get(f::TempPath), "temp\\");
  EXPECT_EQ(r.Get(f::MailPath), "mail\\");
  EXPECT_EQ(r.Get(f::LogPath), "logs\\");
  EXPECT_EQ(r.Get(f::ArchivePath), "");
  EXPECT_EQ(r.Get(f::POP3Port), 110);
  EXPECT_EQ(r.Get(f::SMTPPort), 25);
  EXPECT_EQ(r.Get(f::ControlPort), 32000);
  EXPECT_EQ(r.Get(f::MaxRecipients), 32768);
  EXPECT_EQ(r.Get(f::SMTPLogging), 3);
  EXPECT_EQ(r.Get(f::AVLogging), 2);
  EXPECT_EQ(r.Get(f::AccountStorage), kStorageFiles);
  EXPECT_TRUE(r.Get(f::MultiCPUDisabled));
  EXPECT_TRUE(r.Get(f::DomainTableConverted));
  EXPECT_EQ(r.Get(f::TrustedIPs), "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*");
  EXPECT_EQ(r.Get(f::LoginPolicyAttempts), 5u);
  EXPECT_EQ(r.Get(f::FTPSSLPort), 990);
  // Fields without a default, and every reserved byte, are zero.
  EXPECT_EQ(r.Get(f::IMThreadCache), 0);
  EXPECT_EQ(r.Get(f::SMTPMaxIn), 0);
  EXPECT_EQ(r.Get(f::DomainCount), 0);
  // Reserved ranges are found by their name prefix, and each of their raw bytes is checked through
  // the bytes array.
  for (const FieldInfo& field : f::kSettingsLayout) {
    if (!field.name.starts_with("Reserved")) continue;
    for (std::size_t i = 0; i < field.width; ++i) EXPECT_EQ(r.bytes[field.offset + i], 0);
  }
}

}  // namespace
}  // namespace corvanta
