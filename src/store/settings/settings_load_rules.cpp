/*
 * Applies the corrections that a load makes to the record once its bytes are in place: list texts
 * normalised, out-of-range numbers zeroed, zeros replaced by defaults, FileNameTag trimmed and
 * AVAction taken from scan.cfg. It also joins name servers and sizes the account cache.
 * ReadSettingsFile runs the list normalisation first and the range checks after path resolution.
 */
#include "store/settings/settings_load_rules.h"

#include <algorithm>
#include <limits>

#include "platform/ansi_text.h"
#include "store/settings/settings_defaults.h"

namespace corvanta {

namespace f = settings_fields;

namespace {

// Writes only when the field reads 0, so any stored non-zero value is kept as it is.
template <typename Field, typename Value>
void ReplaceZero(SettingsRecord& r, Field field, Value replacement) {
  if (r.Get(field) == 0) r.Set(field, replacement);
}

// Cuts the text to the field's capacity before comparing, so a long text is stored truncated, and
// a field that already holds the cut text is not written at all.
void SetTextIfChanged(SettingsRecord& r, TextField field, std::string_view text) {
  const std::string_view cut = text.substr(0, std::min(text.size(), field.Capacity()));
  if (r.Get(field) != cut) r.Set(field, cut);
}

}  // namespace

std::string NormaliseList(std::string_view text) {
  std::string s = Trim(text);
  // Without a comma or space, the trimmed text comes back unchanged; otherwise "a, b,c" becomes
  // "a;b;c". Only the space character is dropped inside the text.
  if (s.find_first_of(", ") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ') continue;
    out.push_back(c == ',' ? ';' : c);
  }
  return out;
}

void NormaliseListFields(SettingsRecord& r) {
  for (TextField field : {f::HostName, f::SMTPServer, f::BindIPs, f::DNSServers,
                          f::AccountDBConnection, f::ReportAddress, f::TrustedIPs}) {
    SetTextIfChanged(r, field, NormaliseList(r.Get(field)));
  }
}

void ApplyLoadRangeChecks(SettingsRecord& r) {
  // A delay or LogCache that is out of range falls to 0 and stays 0, since none of them has a zero
  // replacement below. An ETRNCount of 17 or -1 becomes 0, while 16, one per slot, is kept.
  if (r.Get(f::OutgoingPacketDelay) > 1000) r.Set(f::OutgoingPacketDelay, std::uint32_t{0});
  if (r.Get(f::IncomingPacketDelay) > 1000) r.Set(f::IncomingPacketDelay, std::uint32_t{0});
  if (r.Get(f::LogCache) > 5242880) r.Set(f::LogCache, std::uint32_t{0});
  const std::int32_t etrn_count = r.Get(f::ETRNCount);
  if (etrn_count < 0 || etrn_count > kEtrnSlotCount) r.Set(f::ETRNCount, std::int32_t{0});

  // IMThreadCache, MemoryModeCache, the thread caches of GroupWare and FTP, and the MaxIn limits
  // are not set by DefaultSettingsRecord, so a loaded record gets non-zero values for them only
  // here.
  ReplaceZero(r, f::GroupWarePort, std::uint16_t{5229});
  ReplaceZero(r, f::IMServerPort, std::uint16_t{5269});
  ReplaceZero(r, f::IMThreadCache, std::int32_t{40});
  ReplaceZero(r, f::IMPort, std::uint16_t{5222});
  ReplaceZero(r, f::IMSSLPort, std::uint16_t{5223});
  ReplaceZero(r, f::MemoryModeCache, std::int32_t{10});
  ReplaceZero(r, f::LDAPSSLPort, std::uint16_t{636});
  ReplaceZero(r, f::LDAPPort, std::uint16_t{389});
  ReplaceZero(r, f::SMTPSecondPort, std::uint16_t{366});
  ReplaceZero(r, f::POP3SSLPort, std::uint16_t{995});
  ReplaceZero(r, f::IMAPSSLPort, std::uint16_t{993});
  ReplaceZero(r, f::IMAPPort, std::uint16_t{143});
  ReplaceZero(r, f::ControlSSLPort, std::uint16_t{32001});
  ReplaceZero(r, f::MaxRecipients, std::uint16_t{32768});
  ReplaceZero(r, f::SMTPSSLPort, std::uint16_t{465});
  ReplaceZero(r, f::DNSTimeout, std::uint8_t{5});
  ReplaceZero(r, f::MaxBadCommands, std::int32_t{8});
  ReplaceZero(r, f::POP3MaxOut, std::int32_t{1});
  ReplaceZero(r, f::SMTPMaxOut, std::int32_t{256});
  ReplaceZero(r, f::SMTPThreadCache, std::int32_t{40});
  ReplaceZero(r, f::POP3ThreadCache, std::int32_t{40});
  ReplaceZero(r, f::ControlThreadCache, std::uint16_t{40});
  ReplaceZero(r, f::BackLog, std::uint16_t{5});
  ReplaceZero(r, f::MaxHop, std::uint8_t{20});
  ReplaceZero(r, f::UndeliverableWarning, std::int32_t{8});
  ReplaceZero(r, f::UndeliverableAfter, std::int32_t{4});
  ReplaceZero(r, f::GroupWareThreadCache, std::int32_t{40});
  ReplaceZero(r, f::FTPPort, std::uint16_t{21});
  ReplaceZero(r, f::FTPSSLPort, std::uint16_t{990});
  ReplaceZero(r, f::SMTPMaxIn, std::int32_t{256});
  ReplaceZero(r, f::POP3MaxIn, std::int32_t{256});
  ReplaceZero(r, f::IMAPMaxIn, std::int32_t{256});
  ReplaceZero(r, f::ControlMaxIn, std::int32_t{256});
  ReplaceZero(r, f::FTPMaxOut, std::int32_t{256});
  ReplaceZero(r, f::LDAPMaxIn, std::int32_t{256});
  ReplaceZero(r, f::IMMaxIn, std::int32_t{256});
  ReplaceZero(r, f::GroupWareMaxIn, std::int32_t{256});
  ReplaceZero(r, f::FTPThreadCache, std::int32_t{40});
  ReplaceZero(r, f::SessionTimeout, std::uint16_t{300});

  if (r.Get(f::ReportAlias).empty()) r.Set(f::ReportAlias, kDefaultReportAlias);
  if (r.Get(f::ReportName).empty()) r.Set(f::ReportName, kDefaultReportName);
  if (r.Get(f::ExternalAV) && r.Get(f::AVExternalLegacy)) r.Set(f::AVExternalLegacy, false);
}

std::string NormalisedFileNameTag(std::string_view tag) {
  std::string s = Trim(tag);
  // For example, "xyz" is cut to "xy", the two characters that FileNameTag's 3-byte slot holds.
  if (s.size() > 2) s.resize(2);
  return s;
}

void ResolveAVAction(SettingsRecord& r, std::string_view scan_record) {
  if (r.Get(f::AVAction) != 0) return;
  if (scan_record.size() >= kScanRecordSize) {
    r.Set(f::AVAction, static_cast<std::uint8_t>(scan_record[509] != 0 ? 2 : 1));
    r.Set(f::AVScanAllParts, scan_record[508] != 0);
  } else {
    r.Set(f::AVAction, std::uint8_t{1});
  }
}

std::string JoinDnsServers(const std::vector<std::string>& servers, std::size_t capacity) {
  std::string out;
  for (const std::string& server : servers) {
    if (server.empty()) continue;
    const std::size_t needed = out.size() + (out.empty() ? 0 : 1) + server.size();
    if (needed > capacity) continue;
    if (!out.empty()) out.push_back(';');
    out += server;
  }
  return out;
}

std::int32_t AccountCacheEntries(const SettingsRecord& r) {
  if (r.Get(f::AccountStorage) != kStorageMemory) return 0;
  // The product is formed in 64 bits because MemoryModeCache times 1048576 overflows 32 bits, and
  // the cap can be reached. The default 10 gives 10485760 / 8544 = 1227 entries.
  const std::int64_t megabytes = r.Get(f::MemoryModeCache);
  if (megabytes <= 0) return 0;
  const std::int64_t entries = megabytes * 1048576 / 8544;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(entries, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace corvanta
