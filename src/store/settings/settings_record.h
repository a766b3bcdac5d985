/*
 * Describes the settings record as one X-macro table of (kind, name, offset, width) rows. From
 * that table come the field objects in settings_fields that loaders pass to Get and Set, and the
 * table kSettingsLayout. A SettingsRecord is a FixedRecord of the record's size. A second table
 * describes one ETRN slot in the same way. The constants that follow give the meaning of values in
 * log, processing-mode and storage bytes, and the slot geometry behind the widths of ETRNEntries
 * and LegacyDomainNames.
 */
#pragma once
// The server's global settings record, "settings.cfg" in ConfigDir.
//
// 21760 bytes, packed: fields follow each other with no alignment gaps, so
// 16- and 32-bit fields may start at odd offsets. Integers are
// little-endian, booleans one byte (any non-zero is on), texts are text[N]
// slots (a length byte and N bytes). The file has no header, version or
// checksum: it is this record, scrambled with phase 0 (scramble.h).
//
// Reserved ranges are not interpreted here; they are carried through every
// load and save byte for byte, as are the bytes after a text's length.
//
// The same 21760 bytes travel in the settings commands of the remote link.

#include <cstddef>
#include <cstdint>

#include "platform/record_field.h"

namespace corvanta {

// The last row, FTPMaxIn at 21756 with width 4, ends exactly here. ReadSettingsFile takes at most
// this many bytes of a file as the record image, and it treats a file of exactly this size as a
// current record. The oldest layout stops at 20344, inside Reserved20040. Every field from
// IMProcessingMode at 20416 onward is therefore one that such a file cannot supply, and when that
// file carries a domain table, the load keeps those bytes from the previous record.
inline constexpr std::size_t kSettingsRecordSize = 21760;

// One row per field, in file order: X(Kind, Name, offset, width). The rows
// tile the record exactly (settings_record_layout_test proves it).
// clang-format off
#define CORVANTA_SETTINGS_LAYOUT(X) \
  X(Text, HostName, 0, 128) \
  X(Raw, Reserved128, 128, 20) \
  X(Bool, AVRejectPassword, 148, 1) \
  X(Bool, IDNSupport, 149, 1) \
  X(Bool, WatchDogGroupWare, 150, 1) \
  X(Bool, SSLTLSDisabled, 151, 1) \
  X(Bool, MultiThreadODBC, 152, 1) \
  X(U8, GroupWareLogging, 153, 1) \
  X(Bool, RelayTarpit, 154, 1) \
  X(Bool, DomainLiterals, 155, 1) \
  X(Bool, EnableIPv6, 156, 1) \
  X(U8, ChallengeProcessingMode, 157, 1) \
  X(Bool, RejectLocalUnauthorized, 158, 1) \
  X(Bool, PassUserAlias, 159, 1) \
  X(U16, GroupWarePort, 160, 2) \
  X(Bool, GroupWareDisabled, 162, 1) \
  X(U16, ArchiveDeleteDays, 163, 2) \
  X(Bool, AVLastFilter, 165, 1) \
  X(U8, SpamProcessingMode, 166, 1) \
  X(U16, IMServerPort, 167, 2) \
  X(Bool, NoRetryQueue, 169, 1) \
  X(Bool, CloseRBLConn, 170, 1) \
  X(U16, BlockIPCount, 171, 2) \
  X(Bool, BlockIP, 173, 1) \
  X(Bool, DeliverOnce, 174, 1) \
  X(Bool, OverrideGlobalLimits, 175, 1) \
  X(U16, IMArchiveDeleteDays, 176, 2) \
  X(Bool, IMMessageArchiving, 178, 1) \
  X(Bool, ExternalDelivery, 179, 1) \
  X(Bool, MXReconnect, 180, 1) \
  X(Bool, TimeServerProt, 181, 1) \
  X(Raw, Reserved182, 182, 1) \
  X(U8, AVUpdateEveryHours, 183, 1) \
  X(Bool, TunnelActive, 184, 1) \
  X(Bool, ChangePassProt, 185, 1) \
  X(Raw, Reserved186, 186, 1) \
  X(Bool, ODBCPasswordEncryption, 187, 1) \
  X(Raw, Reserved188, 188, 8) \
  X(Bool, SpamEngineActive, 196, 1) \
  X(Bool, SessionMonitorPermanent, 197, 1) \
  X(Bool, WatchDogIM, 198, 1) \
  X(Bool, RequireAuthentication, 199, 1) \
  X(Bool, IMServerTransfer, 200, 1) \
  X(Text, FileNameTag, 201, 3) \
  X(U8, MailboxSizeWarning, 204, 1) \
  X(Bool, SMTPLFDotLF, 205, 1) \
  X(Bool, IMDisabled, 206, 1) \
  X(Bool, LDAPSharedAddressBook, 207, 1) \
  X(Bool, IMNoUnknownDomainRedirect, 208, 1) \
  X(Raw, Reserved209, 209, 1) \
  X(Bool, AVQuarantineAttachments, 210, 1) \
  X(Bool, IMUntrusted, 211, 1) \
  X(Bool, IMAccountRegister, 212, 1) \
  X(Bool, IMServerOSReport, 213, 1) \
  X(Raw, Reserved214, 214, 8) \
  X(I32, IMThreadCache, 222, 4) \
  X(Raw, Reserved226, 226, 1) \
  X(U8, IMLogging, 227, 1) \
  X(U16, IMPort, 228, 2) \
  X(U16, IMSSLPort, 230, 2) \
  X(Bool, DomainIPShielding, 232, 1) \
  X(I32, MemoryModeCache, 233, 4) \
  X(Bool, AVInternal, 237, 1) \
  X(Bool, DNSCache, 238, 1) \
  X(U8, AVProcessingMode, 239, 1) \
  X(Raw, Reserved240, 240, 2) \
  X(U16, SessionTimeout, 242, 2) \
  X(U8, ResponseDelay, 244, 1) \
  X(U8, AVAction, 245, 1) \
  X(Bool, AVScanAllParts, 246, 1) \
  X(Bool, UseAVPlugin, 247, 1) \
  X(U16, LDAPSSLPort, 248, 2) \
  X(U16, LDAPPort, 250, 2) \
  X(U16, SMTPSecondPort, 252, 2) \
  X(Bool, HostNameChanged, 254, 1) \
  X(Raw, Reserved255, 255, 1) \
  X(Text, TempPath, 256, 256) \
  X(Text, MailPath, 512, 256) \
  X(Text, LogPath, 768, 256) \
  X(U16, POP3Port, 1024, 2) \
  X(U16, POP3SSLPort, 1026, 2) \
  X(U16, SMTPPort, 1028, 2) \
  X(U16, IMAPSSLPort, 1030, 2) \
  X(U32, TarpitPeriod, 1032, 4) \
  X(U16, ControlPort, 1036, 2) \
  X(U16, IMAPPort, 1038, 2) \
  X(U16, ControlSSLPort, 1040, 2) \
  X(U16, DialMinOlder, 1042, 2) \
  X(Raw, Reserved1044, 1044, 3) \
  X(U8, TarpitCount, 1047, 1) \
  X(Text, SMTPServer, 1048, 128) \
  X(Text, BindIPs, 1176, 128) \
  X(Text, DNSServers, 1304, 128) \
  X(Bool, UseDNS, 1432, 1) \
  X(Bool, DenyESMTP, 1433, 1) \
  X(Bool, DenyVRFY, 1434, 1) \
  X(Bool, DenyEXPN, 1435, 1) \
  X(Bool, DenyTelnet, 1436, 1) \
  X(Bool, WatchdogSMTP, 1437, 1) \
  X(Bool, WatchdogPOP3, 1438, 1) \
  X(Bool, RejectNoRDNS, 1439, 1) \
  X(I32, WatchDogInterval, 1440, 4) \
  X(Bool, AVExternalLegacy, 1444, 1) \
  X(Bool, AVQuarantine, 1445, 1) \
  X(Raw, Reserved1446, 1446, 2) \
  X(U32, DeleteLogsOlder, 1448, 4) \
  X(Bool, SystemMonitorActive, 1452, 1) \
  X(Bool, GreetingRequired, 1453, 1) \
  X(Raw, Reserved1454, 1454, 4) \
  X(U16, MaxRecipients, 1458, 2) \
  X(Bool, ShowDomainDescription, 1460, 1) \
  X(U16, SMTPSSLPort, 1461, 2) \
  X(Bool, HeaderFooterActive, 1463, 1) \
  X(Bool, ExternalAV, 1464, 1) \
  X(Bool, UseRBL, 1465, 1) \
  X(Bool, DomainDiskQuota, 1466, 1) \
  X(Bool, SafeConfirm, 1467, 1) \
  X(Raw, Reserved1468, 1468, 4) \
  X(Bool, ClockSync, 1472, 1) \
  X(Bool, UseWelcomeBox, 1473, 1) \
  X(Bool, BindToIPs, 1474, 1) \
  X(Bool, VirusInfoAdmin, 1475, 1) \
  X(U8, DNSTimeout, 1476, 1) \
  X(Text, ReportAlias, 1477, 32) \
  X(Text, ReportName, 1509, 32) \
  X(Bool, VirusInfoRecipient, 1541, 1) \
  X(Bool, MultiCPUDisabled, 1542, 1) \
  X(Bool, UseAccountDefaults, 1543, 1) \
  X(I32, MaxBadCommands, 1544, 4) \
  X(I32, POP3MaxOut, 1548, 4) \
  X(I32, SMTPMaxOut, 1552, 4) \
  X(I32, SMTPThreadCache, 1556, 4) \
  X(I32, POP3ThreadCache, 1560, 4) \
  X(U16, ControlThreadCache, 1564, 2) \
  X(U16, BackLog, 1566, 2) \
  X(U32, MinimalDisk, 1568, 4) \
  X(Bool, MaxMailSizeActive, 1572, 1) \
  X(Raw, Reserved1573, 1573, 3) \
  X(I32, MaxMailSize, 1576, 4) \
  X(Bool, SearchAlias, 1580, 1) \
  X(Bool, SendReceipt, 1581, 1) \
  X(Raw, Reserved1582, 1582, 258) \
  X(Bool, FirewallActive, 1840, 1) \
  X(Bool, SMTPAccessGrant, 1841, 1) \
  X(Text, SMTPAccessList, 1842, 256) \
  X(Bool, POP3AccessGrant, 2098, 1) \
  X(Text, POP3AccessList, 2099, 256) \
  X(Bool, VirusInfoSender, 2355, 1) \
  X(Text, AccountDBConnection, 2356, 256) \
  X(Bool, ControlAccessGrant, 2612, 1) \
  X(Text, ControlAccessList, 2613, 256) \
  X(U8, SMTPLogging, 2869, 1) \
  X(U32, OutgoingPacketDelay, 2870, 4) \
  X(U32, IncomingPacketDelay, 2874, 4) \
  X(U32, LogCache, 2878, 4) \
  X(U32, DialMaxOutgoing, 2882, 4) \
  X(Raw, Reserved2886, 2886, 240) \
  X(U8, POP3Logging, 3126, 1) \
  X(Text, BadMailAddress, 3127, 128) \
  X(Text, LogODBCConnection, 3255, 126) \
  X(Bool, LogODBC, 3381, 1) \
  X(Bool, LDAPActive, 3382, 1) \
  X(U8, ControlLogging, 3383, 1) \
  X(Bool, BackupActive, 3384, 1) \
  X(Text, ArchivePath, 3385, 241) \
  X(Bool, OutgoingArchive, 3626, 1) \
  X(Bool, ArchiveActive, 3627, 1) \
  X(Bool, DialOnMessageHeader, 3628, 1) \
  X(Bool, DialOnDemand, 3629, 1) \
  X(Raw, Reserved3630, 3630, 1) \
  X(Bool, EmailLogin, 3631, 1) \
  X(Bool, UserStatistics, 3632, 1) \
  X(U8, AccountStorage, 3633, 1) \
  X(Bool, SMTPAuthAllowed, 3634, 1) \
  X(U8, AVLogging, 3635, 1) \
  X(Bool, ContentFilterActive, 3636, 1) \
  X(Bool, HideIP, 3637, 1) \
  X(Bool, ConvertAuth, 3638, 1) \
  X(Raw, Reserved3639, 3639, 1) \
  X(Bool, OutputDebug, 3640, 1) \
  X(Text, ReportAddress, 3641, 128) \
  X(Text, AVQuarantineTo, 3769, 128) \
  X(Raw, Reserved3897, 3897, 3) \
  X(Bool, DialUp, 3900, 1) \
  X(Text, DialEntry, 3901, 128) \
  X(Text, DialUser, 4029, 128) \
  X(Text, DialPassword, 4157, 128) \
  X(Raw, Reserved4285, 4285, 3) \
  X(I32, DialDisconnectAfter, 4288, 4) \
  X(Raw, DialSchedule, 4292, 284) \
  X(Bool, ClosedRelay, 4576, 1) \
  X(Text, TrustedIPs, 4577, 256) \
  X(Bool, UseETRN, 4833, 1) \
  X(Raw, Reserved4834, 4834, 2) \
  X(I32, ETRNCount, 4836, 4) \
  X(Raw, ETRNEntries, 4840, 2048) \
  X(Bool, UseTLSSSL, 6888, 1) \
  X(Bool, TarpittingActive, 6889, 1) \
  X(Bool, RetryWithSMTP, 6890, 1) \
  X(Raw, Reserved6891, 6891, 103) \
  X(Bool, DomainUserLimits, 6994, 1) \
  X(Bool, CrossTarpit, 6995, 1) \
  X(Bool, CloseSessionTarpit, 6996, 1) \
  X(Bool, AVCleanPossible, 6997, 1) \
  X(Bool, PasswordPolicy, 6998, 1) \
  X(U8, PassLength, 6999, 1) \
  X(U8, PassDigitCount, 7000, 1) \
  X(Bool, DomainTableConverted, 7001, 1) \
  X(Bool, SSLBugFix, 7002, 1) \
  X(Bool, RejectMX, 7003, 1) \
  X(U8, POP3SMTPMinutes, 7004, 1) \
  X(Bool, POP3SMTPRelay, 7005, 1) \
  X(Bool, GlobalAntiSpam, 7006, 1) \
  X(Bool, UndeliverableInfoAdmin, 7007, 1) \
  X(U8, MaxHop, 7008, 1) \
  X(Bool, FromLocalDomain, 7009, 1) \
  X(Raw, Reserved7010, 7010, 2) \
  X(I32, UndeliverableWarning, 7012, 4) \
  X(I32, UndeliverableAfter, 7016, 4) \
  X(I32, DomainCount, 7020, 4) \
  X(Raw, LegacyDomainNames, 7024, 12800) \
  X(Raw, Reserved19824, 19824, 160) \
  X(U8, AVUpdateDays, 19984, 1) \
  X(U8, AVUpdateMode, 19985, 1) \
  X(Bool, AVUpdateTrigger, 19986, 1) \
  X(U16, AVUpdateTime, 19987, 2) \
  X(Text, AVUpdateTriggerText, 19989, 51) \
  X(Raw, Reserved20040, 20040, 376) \
  X(U8, IMProcessingMode, 20416, 1) \
  X(U8, GroupWareProcessingMode, 20417, 1) \
  X(Raw, Reserved20418, 20418, 2) \
  X(I32, CPUThreshold, 20420, 4) \
  X(U32, CPUPeriod, 20424, 4) \
  X(U32, MemoryAlert, 20428, 4) \
  X(Bool, UseDomainExpiration, 20432, 1) \
  X(Bool, LoginPolicy, 20433, 1) \
  X(Raw, Reserved20434, 20434, 2) \
  X(U32, LoginPolicyAttempts, 20436, 4) \
  X(U32, LoginPolicyMinutes, 20440, 4) \
  X(Bool, CloseMaxMessageSize, 20444, 1) \
  X(U8, PassNonAlphaCount, 20445, 1) \
  X(Bool, LDAPAccessGrant, 20446, 1) \
  X(Text, LDAPAccessList, 20447, 256) \
  X(Raw, Reserved20703, 20703, 145) \
  X(Bool, BanPassRetrieval, 20848, 1) \
  X(Bool, AdminPassRetrieval, 20849, 1) \
  X(Bool, PassExpire, 20850, 1) \
  X(Raw, Reserved20851, 20851, 1) \
  X(U32, PassExpireDays, 20852, 4) \
  X(Bool, EnableLocalDel, 20856, 1) \
  X(Bool, BackupMailSettings, 20857, 1) \
  X(Bool, IMAccessGrant, 20858, 1) \
  X(Text, IMAccessList, 20859, 256) \
  X(Bool, GroupWareAccessGrant, 21115, 1) \
  X(Text, GroupWareAccessList, 21116, 256) \
  X(I32, GroupWareThreadCache, 21372, 4) \
  X(Bool, SMTPTrafficLogOff, 21376, 1) \
  X(Bool, POP3TrafficLogOff, 21377, 1) \
  X(Bool, IMAPTrafficLogOff, 21378, 1) \
  X(Bool, IMTrafficLogOff, 21379, 1) \
  X(Bool, GroupWareTrafficLogOff, 21380, 1) \
  X(Bool, ControlTrafficLogOff, 21381, 1) \
  X(Bool, NoTruncatedMessage, 21382, 1) \
  X(Bool, AVBlockFiles, 21383, 1) \
  X(U16, FTPPort, 21384, 2) \
  X(U16, FTPSSLPort, 21386, 2) \
  X(Bool, FTPActive, 21388, 1) \
  X(U8, FTPLogging, 21389, 1) \
  X(U8, IMAPLogging, 21390, 1) \
  X(U8, LDAPLogging, 21391, 1) \
  X(I32, MaxConcurrentScans, 21392, 4) \
  X(I32, SMTPMaxIn, 21396, 4) \
  X(I32, POP3MaxIn, 21400, 4) \
  X(I32, IMAPMaxIn, 21404, 4) \
  X(I32, ControlMaxIn, 21408, 4) \
  X(I32, FTPMaxOut, 21412, 4) \
  X(I32, LDAPMaxIn, 21416, 4) \
  X(I32, IMMaxIn, 21420, 4) \
  X(I32, GroupWareMaxIn, 21424, 4) \
  X(Text, InterfaceMode, 21428, 64) \
  X(Bool, FTPTrafficLogOff, 21492, 1) \
  X(Text, FTPAccessList, 21493, 256) \
  X(Bool, FTPAccessGrant, 21749, 1) \
  X(Raw, Reserved21750, 21750, 2) \
  X(I32, FTPThreadCache, 21752, 4) \
  X(I32, FTPMaxIn, 21756, 4)

// clang-format on

namespace settings_fields {
// Each row becomes a field in settings_fields, named as in the table and of the kind in its first
// column. A text row holds a length byte plus width - 1 characters: FileNameTag, width 3, holds 2,
// and TrustedIPs, width 256, holds 255. Because the record is packed, ArchiveDeleteDays sits at
// 163-164 and MemoryModeCache at 233-236 with no padding. The file carries no version, so a new
// field has to take its bytes from a Reserved row, keeping every later offset and the 21760 total
// unchanged.
CORVANTA_DECLARE_FIELDS(CORVANTA_SETTINGS_LAYOUT)
CORVANTA_FIELD_TABLE(kSettingsLayout, CORVANTA_SETTINGS_LAYOUT)
}  // namespace settings_fields

using SettingsRecord = FixedRecord<kSettingsRecordSize>;

// Log flags byte (SMTPLogging, POP3Logging, ...).
inline constexpr std::uint8_t kLogDebug = 0x01;
// A log byte of 0 sets neither flag. AVLogging's default sets kLogSummary alone (0x02), while
// SMTPLogging's sets both.
inline constexpr std::uint8_t kLogSummary = 0x02;

// Processing mode byte (AVProcessingMode, SpamProcessingMode, ...).
inline constexpr std::uint8_t kProcessSelected = 0x01;     // 0 = process all
// Bit 1 is independent of bits 0, 2 and 3, so kSkipOutgoing combines with any selection value.
inline constexpr std::uint8_t kSkipOutgoing = 0x02;        // outgoing messages not processed
// A mode byte of 0x07 decodes as follows: bit 0 is set, so a selection applies; bit 1 is set, so
// outgoing messages are skipped; and 0x07 & 0x0C = 0x04, selected domains only.
inline constexpr std::uint8_t kSelectionMask = 0x0C;       // bits 2-3:
// This value is 0, so the selection must be tested as (mode & kSelectionMask) == value, not as a
// single bit.
inline constexpr std::uint8_t kSelectionAllExcept = 0x00;  //   all except selected
inline constexpr std::uint8_t kSelectionDomains = 0x04;    //   selected domains only
// With both bits 2 and 3 set, the selection bits give 0x0C, which is none of the three named
// values.
inline constexpr std::uint8_t kSelectionAccounts = 0x08;   //   selected accounts only

// AccountStorage values.
inline constexpr std::uint8_t kStorageMemory = 0;    // "Professional memory file system"
// Because this value is zero, an AccountStorage byte that was never written reads as memory
// storage. AccountCacheEntries sizes a cache only for this value.
inline constexpr std::uint8_t kStorageFiles = 1;     // "Standard file system"
// This value, or LogODBC, makes SetUpRuntime load the account database library from ProgramDir and
// connect with AccountDBConnection. A failed library load only adds kAccountDbLibraryError to the
// messages.
inline constexpr std::uint8_t kStorageDatabase = 2;  // account database library

// ETRNEntries: kEtrnSlotCount slots of kEtrnSlotSize bytes; slots 0 to
// ETRNCount - 1 are in use.
inline constexpr int kEtrnSlotCount = 16;
// 16 slots of 128 bytes give the 2048-byte width of ETRNEntries at 4840. Slot k starts at 4840 +
// 128k, and slot 15 ends at 6888, where UseTLSSSL begins.
inline constexpr std::size_t kEtrnSlotSize = 128;

// One ETRN slot. HostAndDescription is the host name, ",", and the
// percent-encoded description.
// clang-format off
#define CORVANTA_ETRN_SLOT_LAYOUT(X) \
  X(Text, HostAndDescription, 0, 64) \
  X(Text, Parameters, 64, 63) \
  X(Bool, UseATRN, 127, 1)
// clang-format on

namespace etrn_slot_fields {
// Offsets count from the slot's start. The two texts hold 63 and 62 characters after their length
// bytes, and UseATRN is the last byte, so the rows fill 64 + 63 + 1 = 128 bytes, one EtrnSlot.
CORVANTA_DECLARE_FIELDS(CORVANTA_ETRN_SLOT_LAYOUT)
CORVANTA_FIELD_TABLE(kEtrnSlotLayout, CORVANTA_ETRN_SLOT_LAYOUT)
}  // namespace etrn_slot_fields

using EtrnSlot = FixedRecord<kEtrnSlotSize>;

// LegacyDomainNames: the older domain list, kLegacyDomainSlots text[127]
// names of kLegacyDomainSlotSize bytes each.
inline constexpr int kLegacyDomainSlots = 100;
// 100 slots of 128 bytes make the 12800-byte width of LegacyDomainNames at 7024. Slot k starts at
// 7024 + 128k, and the last slot ends at 19824, where Reserved19824 begins.
inline constexpr std::size_t kLegacyDomainSlotSize = 128;

}  // namespace corvanta
