#pragma once
// Conversions of AccountRecord fields between what the account editor
// shows and what the record stores.
//
// Rules that hold for every function here:
// - A "Set" or "...ToField" function either stores a value that reads back
//   as the same display value, or refuses with a reason and leaves the
//   record unchanged. Texts are cut to their field's capacity as the
//   document states; nothing else is ever silently changed.
// - A value holding a separator its field uses (";" in a name, comment or
//   list part, "|" in header values, "," in ODBC connection items, the byte
//   255 in a subject prefix) is refused.
// - A number that does not fit its stored bits is refused, never wrapped.
// - Choices that cover two bytes (UserType, MailType) write both bytes for
//   every choice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/records/account_record.h"
#include "store/records/field_result.h"

namespace corvanta::records {

// ---- Common part ---------------------------------------------------------------

// Name: the text before the first ";"; comment: the second ";"-item,
// trimmed, runs of blanks reduced to one.
struct NameAndComment {
  std::string name;
  std::string comment;
  friend bool operator==(const NameAndComment&, const NameAndComment&) = default;
};
NameAndComment SplitNameComment(std::string_view stored);
// The stored Name: `name` as entered and, when a single account is edited
// (comment given), ";" and the comment (trimmed, blanks collapsed, as it
// reads back). Refused when the name or the comment holds ";". The field
// keeps the first 254 characters.
FieldResult<std::string> JoinNameComment(std::string_view name,
                                         std::optional<std::string_view> comment);
NameAndComment GetNameComment(const AccountRecord& record);
Status SetNameComment(AccountRecord& record, std::string_view name,
                      std::optional<std::string_view> comment);

// Alias and Mailbox as saved: every blank becomes "_".
std::string BlanksToUnderscores(std::string_view text);
// The first alias (text before the first ";", trimmed): it names the account.
std::string FirstAlias(std::string_view alias_field);
// First alias, "@", domain.
std::string AccountAddress(std::string_view alias_field, std::string_view domain);

// Character rules checked before saving; the failure text is the editor's
// message "Please, check the entered characters. Some of the characters are
// not allowed." Alias: printable ASCII 33..126 except " ( ) , : < > \ and @.
// Mailbox: the same without the @ rule, and also no ; [ ].
inline constexpr std::string_view kBadCharactersMessage =
    "Please, check the entered characters. Some of the characters are not allowed.";
Status CheckAliasCharacters(std::string_view alias);
Status CheckMailboxCharacters(std::string_view mailbox);
// A mailbox path may not step out of its folder: a "." or ".." folder in it
// is refused (deleting the account with its mail would reach elsewhere).
inline constexpr std::string_view kDotMailboxPathMessage =
    "The mailbox path must not contain \".\" or \"..\" folders.";
Status CheckMailboxPath(std::string_view path);

// Values filled in while the alias of a new account is typed.
// Mailbox path: domain, "\", first alias, "\" with " * / : < > ? | removed.
std::string MailboxPathForAlias(std::string_view domain, std::string_view first_alias);
// Full name: the first alias with its first letter in upper case.
std::string FullNameForAlias(std::string_view first_alias);
// Member list file of a mailing list: domain, "\", first alias, ".txt".
std::string MembersFileForAlias(std::string_view domain, std::string_view first_alias);
// Responder file: first alias + ".txt".
std::string ResponderFileForAlias(std::string_view first_alias);
// MailBoxPath as saved: a trailing "\" added when missing (empty stays empty).
std::string MailboxPathForSave(std::string_view path);

// The header above the editor (UserNamePanel): the name, ", " when the
// name is not empty, and "<" + first alias + "@" + domain + ">".
std::string AccountHeaderText(std::string_view name, std::string_view alias_field,
                              std::string_view domain);

// "Account cannot forward to itself!" when a non-empty forward address
// equals the whole Alias field or the account's address.
Status CheckForwardNotToSelf(std::string_view forward_to, std::string_view alias_field,
                             std::string_view domain);

// ParamButton: the message variable in double quotes appended to the
// executable's parameters, after a blank when they are not empty.
std::string AppendMessageVariable(std::string_view parameters, std::string_view variable);

// BWActive: checked when not 0. Unchecking writes 0; checking writes 1 but
// keeps a value that is already non-zero (the account defaults store an
// anti-spam index there, which an unchanged check box must not reset).
bool BWActiveChecked(std::uint16_t stored);
std::uint16_t BWActiveFromCheck(std::uint16_t stored, bool checked);

// ---- User ----------------------------------------------------------------------

// UserType: 0 Standard, 1 Domain Administrator, 2 Administrator. Display:
// DomainAdmin wins over Administrator. Storing writes both bytes for every
// choice (0: both clear; 1: DomainAdmin only; 2: Administrator only), so a
// demoted administrator loses the Administrator byte.
int UserTypeIndex(const AccountRecord& record);
Status SetUserType(AccountRecord& record, int index);

// AccountDisabled: 0 Enabled, 1 Disabled (Login), 2 Disabled (Login,
// Receive), 3 Disabled (Tarpitting); a stored value above 2 shows as 3.
// Choosing item 3 keeps a stored value above 3 unchanged (the choice did
// not change); other items store their index.
int AccountDisabledIndex(std::uint8_t stored);
FieldResult<std::uint8_t> AccountDisabledFromIndex(std::uint8_t stored, int index);

// True for IMAP & POP3 (1) and IMAP (2): the message conversion and the
// IMAP rules button depend on it.
bool IsImapAccountType(std::uint8_t stored);

// LimitSizeEdit: the signed kB of LimitSize in MB (half to even), and MB
// text back into it (-2097152..2097151 MB; beyond that it would not fit).
std::string LimitSizeText(const AccountRecord& record);
Status SetLimitSizeText(AccountRecord& record, std::string_view megabytes);
// MBSendLimit: 0..65535 MB per day; 70000 is refused, not wrapped.
Status SetMBSendLimitText(AccountRecord& record, std::string_view text);
// ValidTill as yyyy/mm/dd ("" for none); an invalid date is refused.
FieldResult<std::string> ValidTillText(const AccountRecord& record);
Status SetValidTillText(AccountRecord& record, std::string_view text);

// NumberSendLimit: a 32-bit value, high half at 1018, low half at 1024.
std::uint32_t GetNumberSendLimit(const AccountRecord& record);
void SetNumberSendLimit(AccountRecord& record, std::uint32_t limit);
Status SetNumberSendLimitText(AccountRecord& record, std::string_view text);

// ValidityDays: low 16 bits warning days, high 16 bits inactive days.
struct ValidityDays {
  std::uint16_t warning = 0;   // ValidityWarningEdit
  std::uint16_t inactive = 0;  // ExpireInactiveEdit
  friend bool operator==(const ValidityDays&, const ValidityDays&) = default;
};
ValidityDays GetValidityDays(const AccountRecord& record);
void SetValidityDays(AccountRecord& record, ValidityDays days);
// Both edits are refused above 65535 (or below 0).
Status SetValidityDaysText(AccountRecord& record, std::string_view warning_text,
                           std::string_view inactive_text);

// The responder byte: RespondMode in bits 0..1, RespondPeriod in bits 2..7.
struct Responder {
  std::uint8_t mode = 0;    // 0 do not respond, 1 always, 2 once, 3 after a period
  std::uint8_t period = 0;  // 0..63
  friend bool operator==(const Responder&, const Responder&) = default;
};
Responder GetResponder(const AccountRecord& record);
// Refused for a mode above 3 or a period above 63 (it would wrap).
Status SetResponder(AccountRecord& record, int mode, long long period);
Status SetResponderText(AccountRecord& record, int mode, std::string_view period_text);

// RespondWith: responder file, ";", and the reply period from-date, "-",
// to-date (dates as typed); the part after ";" is empty without a from-date.
struct RespondWithParts {
  std::string file;
  std::string from;
  std::string to;
  friend bool operator==(const RespondWithParts&, const RespondWithParts&) = default;
};
RespondWithParts SplitRespondWith(std::string_view stored);
// Refused when the file holds ";", a date holds ";" or "-", or a to-date is
// given without a from-date (it could not be stored).
FieldResult<std::string> JoinRespondWith(const RespondWithParts& parts);

// The user's services list (ServicesAccessList). Items: 0 SMTP, 1 POP3/IMAP,
// 2 Web Mail, 3 Antivirus-Scanning, 4 Anti-Spam, 5 Challenge Response,
// 6 Instant Messaging, 7 GroupWare. Item 3 is AVScanning (checked = 1); the
// others are bits of ServiceFlags where a set bit means unchecked.
inline constexpr int kUserServiceItems = 8;
inline constexpr int kUserServiceAntivirusItem = 3;
// The ServiceFlags bit of an item; 0 for item 3 and for items outside 0..7.
std::uint8_t UserServiceBit(int item);
bool UserServiceChecked(const AccountRecord& record, int item);
Status SetUserServiceChecked(AccountRecord& record, int item, bool checked);
// OnlyLocalDomainsBox: bit 0x01 of ServiceFlags.
bool OnlyLocalDomains(const AccountRecord& record);
void SetOnlyLocalDomains(AccountRecord& record, bool only_local);

// ---- Mailing list ------------------------------------------------------------------

// MailType: 0 Not password protected, 1 Server moderated, 2 Client
// moderated. Display: ServerModerated gives 1, else Moderated 2, else 0.
// Storing writes both bytes for every choice (0: both clear; 1: both set;
// 2: Moderated only).
int MailTypeIndex(const AccountRecord& record);
Status SetMailType(AccountRecord& record, int index);

// MembersSource 5: members from ODBC.
inline constexpr std::uint8_t kMembersFromOdbc = 5;

// ListFile of a mailing list, as the editor shows it.
struct MailingListFile {
  std::string list;        // ListFileEdit (sources other than ODBC)
  std::string connection;  // ODBC connection text "c1;c2;c3" (ODBC source)
  std::string sql;         // SQLQuery (ODBC source)
  std::string allow;       // AllowEdit: the file of allowed subscribers
  friend bool operator==(const MailingListFile&, const MailingListFile&) = default;
};
// Decodes by the record's MembersSource: ODBC form for 5, list form else.
MailingListFile SplitListFile(std::string_view stored, std::uint8_t members_source);
// List form: list, ";", allow. ODBC form: c1, c2, c3 and the SQL joined by
// ",", then ";" and allow. Refused when the list or the allow file holds
// ";"; when the connection has more than three ";"-items or an item holds
// ","; when the SQL holds ";". The allow file is stored as it reads back
// (trimmed, blanks collapsed); a connection of fewer than three items is
// stored with empty items and reads back with them ("dsn" -> "dsn;;").
FieldResult<std::string> JoinListFile(const MailingListFile& parts, std::uint8_t members_source);

// JoinLeaveFiles: the join file, ";", the leave file.
struct JoinLeaveFiles {
  std::string join;
  std::string leave;
  friend bool operator==(const JoinLeaveFiles&, const JoinLeaveFiles&) = default;
};
JoinLeaveFiles SplitJoinLeaveFiles(std::string_view stored);
// Refused when either file holds ";". Both are stored trimmed with blanks
// collapsed, as they read back.
FieldResult<std::string> JoinJoinLeaveFiles(const JoinLeaveFiles& files);

// From: and Reply-To: of a mailing list (FromMailType, ReplyToMailType).
enum class HeaderChoice { Unchanged, SetToSender, SetToValue };
struct ListHeaders {
  HeaderChoice from = HeaderChoice::Unchanged;
  std::string from_value;  // SetFromValue
  HeaderChoice reply_to = HeaderChoice::Unchanged;
  std::string reply_to_value;  // SetReplyToEdit
  friend bool operator==(const ListHeaders&, const ListHeaders&) = default;
};
// Reads HeaderValueMode, HeaderValue, HeaderSenderMode, HeaderOrientation.
// A value setting wins over a sender setting for the same header.
ListHeaders GetListHeaders(const AccountRecord& record);
// Writes the four fields. Refused when a value holds "|". With no header set
// to a value, HeaderValue is left as it was (it is not used).
Status SetListHeaders(AccountRecord& record, const ListHeaders& headers);

// AddToSubject: the subject prefix, the byte 255, the extra headers (lines
// separated by CR LF); each part trimmed with blanks collapsed.
struct SubjectAndHeaders {
  std::string prefix;   // AddToSubject edit
  std::string headers;  // AddHeaders memo
  friend bool operator==(const SubjectAndHeaders&, const SubjectAndHeaders&) = default;
};
SubjectAndHeaders SplitAddToSubject(std::string_view stored);
// Refused when either part holds the byte 255. Cut to 127 characters.
FieldResult<std::string> JoinAddToSubject(const SubjectAndHeaders& parts);

// NotifyOwner bits: 0x01 on join, 0x02 on leave; other bits kept.
inline constexpr std::uint8_t kNotifyOnJoin = 0x01;
inline constexpr std::uint8_t kNotifyOnLeave = 0x02;
std::uint8_t WithBit(std::uint8_t stored, std::uint8_t bit, bool set);

// ---- List server -------------------------------------------------------------------
// RefusedCommands: a set bit means the command is not allowed (unchecked).
inline constexpr std::uint8_t kRefuseBlackList = 0x02;  // ListBL
inline constexpr std::uint8_t kRefuseWhiteList = 0x04;  // ListWL
bool ListServerCommandAllowed(const AccountRecord& record, std::uint8_t bit);
void SetListServerCommandAllowed(AccountRecord& record, std::uint8_t bit, bool allowed);

// ---- Notification --------------------------------------------------------------------
// SplitCount 0 is shown (and kept in the edit buffer) as 1.
std::uint8_t SplitCountShown(std::uint8_t stored);

}  // namespace corvanta::records
