#pragma once
// Names of the files the store knows, and the folder each is resolved in.

#include <string_view>

namespace corvanta::files {

// In ProgramDir.
inline constexpr std::string_view kPathCfg = "path.cfg";
// In ConfigDir.
inline constexpr std::string_view kSettingsCfg = "settings.cfg";
inline constexpr std::string_view kDomainsCfg = "domains.cfg";
inline constexpr std::string_view kRemoteCfg = "remote.cfg";
inline constexpr std::string_view kBindDat = "bind.dat";  // also one per domain folder
inline constexpr std::string_view kSubdomainsDat = "subdomains.dat";
inline constexpr std::string_view kGroupsDat = "groups.dat";
inline constexpr std::string_view kRelayDat = "relay.dat";
inline constexpr std::string_view kDomainShieldDat = "domainshield.dat";
inline constexpr std::string_view kServerTitleDat = "servertitle.dat";
inline constexpr std::string_view kStringsDat = "strings.dat";
inline constexpr std::string_view kMessagesDat = "messages.dat";
inline constexpr std::string_view kDefaultIni = "default.ini";
inline constexpr std::string_view kContentDat = "content.dat";
inline constexpr std::string_view kScanCfg = "scan.cfg";
// In ConfigDir\<domain>\.
inline constexpr std::string_view kDomainCfg = "domain.cfg";
inline constexpr std::string_view kUsersCfg = "users.cfg";
inline constexpr std::string_view kUsersUpd = "users.upd";
inline constexpr std::string_view kRemoteStatePattern = "remote.%s.dat";  // see remote accounts
// In a mailbox folder.
inline constexpr std::string_view kLoginDat = "login.dat";
inline constexpr std::string_view kActiveDat = "active.dat";
inline constexpr std::string_view kRespondDat = "respond.dat";
inline constexpr std::string_view kDomainDat = "domain.dat";
// In SpamDir.
inline constexpr std::string_view kSpamDat = "spam.dat";
// Below ProgramDir.
inline constexpr std::string_view kInfoXml = "xml\\info.xml";
inline constexpr std::string_view kSlapdConf = "ldap\\slapd.conf";

// Log file prefixes in LogDir, one file a day: prefix + "yyyymmdd" + ".log".
namespace log_prefix {
inline constexpr std::string_view kSMTP = "s";
inline constexpr std::string_view kPOP3 = "p";
inline constexpr std::string_view kIMAP = "m";
inline constexpr std::string_view kControl = "c";
inline constexpr std::string_view kInstantMessaging = "i";
inline constexpr std::string_view kGroupWare = "g";
inline constexpr std::string_view kAntiVirus = "antivirus\\";
inline constexpr std::string_view kInstantMessagingArchive = "im\\";
}  // namespace log_prefix

}  // namespace corvanta::files
