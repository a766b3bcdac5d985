#pragma once
// The rules a local settings load applies to the record after reading
// "settings.cfg": pure changes of the record, kept apart from the file work
// so that each can be tested on its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings/settings_record.h"

namespace corvanta {

// A list text as the server reads it: trimmed; when it holds a "," or a
// space, every "," becomes ";" and every space is removed.
std::string NormaliseList(std::string_view text);

// NormaliseList applied to HostName, SMTPServer, BindIPs, DNSServers,
// AccountDBConnection, ReportAddress and TrustedIPs, each cut to its
// capacity. Fields that come out unchanged are not rewritten.
void NormaliseListFields(SettingsRecord& record);

// The range checks and replacements of zero, in order: packet delays above
// 1000 and a LogCache above 5242880 become 0; an ETRNCount outside 0..16
// becomes 0; every field with a replacement for 0 receives it (SessionTimeout
// 300, the ports, thread caches, connection limits, ...); empty ReportAlias
// and ReportName get their defaults; AVExternalLegacy is cleared when
// ExternalAV is set.
void ApplyLoadRangeChecks(SettingsRecord& record);

// FileNameTag trimmed and cut to 2 characters.
std::string NormalisedFileNameTag(std::string_view tag);

// Resolves an AVAction of 0 from the older file "scan.cfg": when its first
// 512-byte record could be read (`scan_record` holds at least 512 bytes),
// AVAction becomes 2 when byte 509 is non-zero, else 1, and AVScanAllParts
// follows byte 508; otherwise AVAction becomes 1. Other values stay.
void ResolveAVAction(SettingsRecord& record, std::string_view scan_record);

inline constexpr std::size_t kScanRecordSize = 512;

// Joins name servers with ";" into a text of at most `capacity` characters,
// leaving out whole entries that would not fit.
std::string JoinDnsServers(const std::vector<std::string>& servers, std::size_t capacity);

// Number of account cache entries: 0 unless AccountStorage is 0 and
// MemoryModeCache (MB) is positive; then MemoryModeCache x 1048576 / 8544,
// rounded down (capped at the int range).
std::int32_t AccountCacheEntries(const SettingsRecord& record);

}  // namespace corvanta
