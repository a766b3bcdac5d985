/*
 * Builds the record that holds before any file is read. Each listed field gets its built-in value,
 * passed in the width that its layout row gives (U16 fields get std::uint16_t, I32 fields
 * std::int32_t, and so on). Every field not listed stays zero.
 */
#include "store/settings/settings_defaults.h"

namespace corvanta {

SettingsRecord DefaultSettingsRecord() {
  namespace f = settings_fields;
  // Starts from a default-constructed record, whose bytes are zero. Fields not set below, such as
  // IMThreadCache, MemoryModeCache or the MaxIn limits, read 0 until ApplyLoadRangeChecks replaces
  // them during a load.
  SettingsRecord r;
  r.Set(f::HostName, kDefaultHostName);
  // The port and limit values here match the zero replacements in ApplyLoadRangeChecks, so a
  // record comes out the same whether a field started at its default or was zero in the file.
  r.Set(f::GroupWarePort, std::uint16_t{5229});
  r.Set(f::IMServerPort, std::uint16_t{5269});
  r.Set(f::SpamEngineActive, true);
  r.Set(f::IMPort, std::uint16_t{5222});
  r.Set(f::IMSSLPort, std::uint16_t{5223});
  r.Set(f::AVInternal, true);
  r.Set(f::DNSCache, true);
  r.Set(f::SessionTimeout, std::uint16_t{300});
  r.Set(f::AVScanAllParts, true);
  r.Set(f::UseAVPlugin, true);
  r.Set(f::LDAPSSLPort, std::uint16_t{636});
  r.Set(f::LDAPPort, std::uint16_t{389});
  r.Set(f::SMTPSecondPort, std::uint16_t{366});
  r.Set(f::HostNameChanged, true);
  r.Set(f::TempPath, std::string_view("temp\\"));
  r.Set(f::MailPath, std::string_view("mail\\"));
  r.Set(f::LogPath, std::string_view("logs\\"));
  // POP3Port 110, SMTPPort 25 and ControlPort 32000 have no zero replacement at load, so these
  // lines are their only default.
  r.Set(f::POP3Port, std::uint16_t{110});
  r.Set(f::POP3SSLPort, std::uint16_t{995});
  r.Set(f::SMTPPort, std::uint16_t{25});
  r.Set(f::IMAPSSLPort, std::uint16_t{993});
  r.Set(f::TarpitPeriod, std::uint32_t{60});
  r.Set(f::ControlPort, std::uint16_t{32000});
  r.Set(f::IMAPPort, std::uint16_t{143});
  r.Set(f::ControlSSLPort, std::uint16_t{32001});
  r.Set(f::TarpitCount, std::uint8_t{1});
  r.Set(f::UseDNS, true);
  r.Set(f::DeleteLogsOlder, std::uint32_t{7});
  // 32768 fits the 16-bit field, whose largest value is 65535.
  r.Set(f::MaxRecipients, std::uint16_t{32768});
  r.Set(f::SMTPSSLPort, std::uint16_t{465});
  r.Set(f::ExternalAV, true);
  r.Set(f::ClockSync, true);
  r.Set(f::DNSTimeout, std::uint8_t{5});
  r.Set(f::ReportAlias, kDefaultReportAlias);
  r.Set(f::ReportName, kDefaultReportName);
  r.Set(f::MultiCPUDisabled, true);
  r.Set(f::MaxBadCommands, std::int32_t{8});
  r.Set(f::POP3MaxOut, std::int32_t{1});
  r.Set(f::SMTPMaxOut, std::int32_t{256});
  r.Set(f::SMTPThreadCache, std::int32_t{40});
  r.Set(f::POP3ThreadCache, std::int32_t{40});
  r.Set(f::ControlThreadCache, std::uint16_t{40});
  r.Set(f::BackLog, std::uint16_t{5});
  // kLogDebug | kLogSummary is 0x03, so both log flags are on.
  r.Set(f::SMTPLogging, std::uint8_t{kLogDebug | kLogSummary});
  // Files storage (1): AccountCacheEntries yields 0, and SetUpRuntime loads the database library
  // only if LogODBC is also set.
  r.Set(f::AccountStorage, kStorageFiles);
  r.Set(f::SMTPAuthAllowed, true);
  r.Set(f::AVLogging, kLogSummary);
  r.Set(f::ClosedRelay, true);
  r.Set(f::TrustedIPs, kDefaultTrustedIPs);
  r.Set(f::UseTLSSSL, true);
  r.Set(f::RetryWithSMTP, true);
  r.Set(f::DomainTableConverted, true);
  r.Set(f::SSLBugFix, true);
  r.Set(f::POP3SMTPMinutes, std::uint8_t{45});
  r.Set(f::POP3SMTPRelay, true);
  r.Set(f::MaxHop, std::uint8_t{20});
  r.Set(f::UndeliverableWarning, std::int32_t{8});
  r.Set(f::UndeliverableAfter, std::int32_t{4});
  r.Set(f::LoginPolicyAttempts, std::uint32_t{5});
  r.Set(f::LoginPolicyMinutes, std::uint32_t{10});
  r.Set(f::FTPPort, std::uint16_t{21});
  r.Set(f::FTPSSLPort, std::uint16_t{990});
  return r;
}

}  // namespace corvanta
