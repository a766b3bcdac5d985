/*
 * Converts between the packed fields of account records and the values an account editor shows and
 * accepts. Several stored fields pack more than one value: texts joined by ';', ',', '|' or the
 * character with code 255, and numbers split into bit ranges or two 16-bit halves. The Split and
 * Get functions unpack them, and their Join and Set partners pack them again, refusing input that
 * holds a separator so that splitting the stored form stays unambiguous. Setters that take text
 * parse it with the value_conversions helpers and pass on their refusal reason. The alias, mailbox
 * and path checks return a Status and leave the record alone.
 */
#include "store/records/account_conversions.h"

#include "store/text_conventions.h"

#include <vector>

#include "platform/ansi_text.h"
#include "platform/win_path.h"
#include "store/records/value_conversions.h"

namespace corvanta::records {

namespace {

namespace c = account::common;
namespace u = account::user;
namespace ml = account::mailing_list;
namespace ls = account::list_server;

bool Holds(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

Status Refuse(std::string message) {
  return Status::Error(std::move(message));
}

// The text before the first `separator` (all of it when there is none).
std::string_view Before(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

// Joins items from index `from` onward with `separator`, putting nothing before the first; a
// `from` at or past the end gives an empty string.
std::string JoinItems(const std::vector<std::string>& items, std::size_t from, char separator) {
  std::string out;
  for (std::size_t i = from; i < items.size(); ++i) {
    if (i > from) out += separator;
    out += items[i];
  }
  return out;
}

// Accepts printable ASCII from 33 to 126, so space, control characters and characters above 126
// are refused, as are the address punctuation marks listed below. Callers add their own extra
// exclusions.
bool IsAliasCharacter(unsigned char ch) {
  if (ch < 33 || ch > 126) return false;
  switch (ch) {
    case '"':
    case '(':
    case ')':
    case ',':
    case ':':
    case '<':
    case '>':
    case '\\':
      return false;
    default:
      return true;
  }
}

}  // namespace

// ---- Common part -------------------------------------------------------------------

NameAndComment SplitNameComment(std::string_view stored) {
  // The name is the text before the first ';', so a stored value with no ';' gives the whole text
  // as the name.
  return {std::string(Before(stored, ';')), SplitItem(stored, 1, ';')};
}

FieldResult<std::string> JoinNameComment(std::string_view name,
                                         std::optional<std::string_view> comment) {
  if (Holds(name, ';'))
    return FieldResult<std::string>::Refused(
        "The name cannot contain \";\": it separates the "
        "name from the comment.");
  // With no comment the name is stored bare, without a ';'. A comment that is present but empty
  // still adds the ';'.
  if (!comment) return std::string(name);
  if (Holds(*comment, ';'))
    return FieldResult<std::string>::Refused(
        "The comment cannot contain \";\": it separates the "
        "name from the comment.");
  return std::string(name) + ";" + CollapseBlanks(*comment);
}

NameAndComment GetNameComment(const AccountRecord& record) {
  return SplitNameComment(record.Get(c::Name));
}

Status SetNameComment(AccountRecord& record, std::string_view name,
                      std::optional<std::string_view> comment) {
  // Name and comment are validated together before the record is touched, so a refusal leaves the
  // field as it was.
  auto stored = JoinNameComment(name, comment);
  if (!stored) return Refuse(stored.reason());
  record.Set(c::Name, *stored);
  return Status::Ok();
}

std::string BlanksToUnderscores(std::string_view text) {
  return ReplaceAll(text, " ", "_");
}

std::string FirstAlias(std::string_view alias_field) {
  // The first alias is the text up to the first ';' of the alias field, trimmed; an alias field
  // with no ';' is a single alias.
  return Trim(Before(alias_field, ';'));
}

std::string AccountAddress(std::string_view alias_field, std::string_view domain) {
  return FirstAlias(alias_field) + "@" + std::string(domain);
}

Status CheckAliasCharacters(std::string_view alias) {
  for (char ch : alias) {
    const auto u8 = static_cast<unsigned char>(ch);
    // Aliases use the shared character set and also refuse '@', because AccountAddress adds the
    // domain after an '@'.
    if (!IsAliasCharacter(u8) || ch == '@') return Refuse(std::string(kBadCharactersMessage));
  }
  return Status::Ok();
}

Status CheckMailboxCharacters(std::string_view mailbox) {
  for (char ch : mailbox) {
    const auto u8 = static_cast<unsigned char>(ch);
    // Mailbox names may contain '@' but, besides the shared exclusions, refuse ';' and both square
    // brackets.
    if (!IsAliasCharacter(u8) || ch == ';' || ch == '[' || ch == ']')
      return Refuse(std::string(kBadCharactersMessage));
  }
  return Status::Ok();
}

Status CheckMailboxPath(std::string_view path) {
  if (HasDotComponent(path)) return Refuse(std::string(kDotMailboxPathMessage));
  return Status::Ok();
}

std::string MailboxPathForAlias(std::string_view domain, std::string_view first_alias) {
  std::string path = std::string(domain) + "\\" + std::string(first_alias) + "\\";
  std::string out;
  for (char ch : path)
    if (!Holds("\"*/:<>?|", ch)) out += ch;
  return out;
}

std::string FullNameForAlias(std::string_view first_alias) {
  std::string name(first_alias);
  // Only the first character is raised to upper case; the rest of the alias is kept as typed.
  if (!name.empty()) name[0] = UpperAnsi(name[0]);
  return name;
}

std::string MembersFileForAlias(std::string_view domain, std::string_view first_alias) {
  return std::string(domain) + "\\" + std::string(first_alias) + ".txt";
}

std::string ResponderFileForAlias(std::string_view first_alias) {
  return std::string(first_alias) + ".txt";
}

std::string MailboxPathForSave(std::string_view path) {
  return IncludeTrailingBackslash(path);
}

// Gives "Name, <alias@domain>", or just "<alias@domain>" when the name is empty.
std::string AccountHeaderText(std::string_view name, std::string_view alias_field,
                              std::string_view domain) {
  std::string text(name);
  if (!text.empty()) text += ", ";
  return text + "<" + AccountAddress(alias_field, domain) + ">";
}

Status CheckForwardNotToSelf(std::string_view forward_to, std::string_view alias_field,
                             std::string_view domain) {
  if (!forward_to.empty() &&
      (forward_to == alias_field || forward_to == AccountAddress(alias_field, domain)))
    return Refuse("Account cannot forward to itself!");
  return Status::Ok();
}

// Appends the variable in double quotes, with one space after any existing parameters: parameters
// -v and variable Subject give -v "Subject".
std::string AppendMessageVariable(std::string_view parameters, std::string_view variable) {
  std::string out(parameters);
  if (!out.empty()) out += ' ';
  return out + "\"" + std::string(variable) + "\"";
}

bool BWActiveChecked(std::uint16_t stored) {
  return stored != 0;
}

// Checking keeps a non-zero stored value and turns 0 into 1. Unchecking stores 0, so the earlier
// value is lost.
std::uint16_t BWActiveFromCheck(std::uint16_t stored, bool checked) {
  if (!checked) return 0;
  return stored != 0 ? stored : 1;
}

// ---- User ----------------------------------------------------------------------------

int UserTypeIndex(const AccountRecord& record) {
  // DomainAdmin is tested first, so a record with both flags shows as item 1. SetUserType clears
  // whichever flag the chosen item does not use.
  if (record.Get(u::DomainAdmin)) return 1;
  if (record.Get(u::Administrator)) return 2;
  return 0;
}

Status SetUserType(AccountRecord& record, int index) {
  if (index < 0 || index > 2)
    return Refuse("UserType: item " + IntegerText(index) + " is not in the list (0 to 2).");
  record.Set(u::DomainAdmin, index == 1);
  record.Set(u::Administrator, index == 2);
  return Status::Ok();
}

// Stored values above 2 all show as item 3.
int AccountDisabledIndex(std::uint8_t stored) {
  return stored > 2 ? 3 : stored;
}

FieldResult<std::uint8_t> AccountDisabledFromIndex(std::uint8_t stored, int index) {
  if (index < 0 || index > 3) {
    return FieldResult<std::uint8_t>::Refused("AccountDisabled: item " + IntegerText(index) +
                                              " is not in the list (0 to 3).");
  }
  // Choosing item 3 keeps a stored value above 3 instead of writing 3. Stored 5 with item 3 stays
  // 5; stored 1 with item 3 becomes 3.
  if (index == 3 && stored > 3) return stored;
  return static_cast<std::uint8_t>(index);
}

bool IsImapAccountType(std::uint8_t stored) {
  return stored == 1 || stored == 2;
}

std::string LimitSizeText(const AccountRecord& record) {
  return SignedKilobytesToMegabytesText(record.Get(u::LimitSize));
}

Status SetLimitSizeText(AccountRecord& record, std::string_view megabytes) {
  // The megabyte text becomes the signed kilobyte count the record keeps; a refusal leaves the
  // field untouched.
  auto kb = MegabytesTextToSignedKilobytes(megabytes, "LimitSize");
  if (!kb) return Refuse(kb.reason());
  record.Set(u::LimitSize, *kb);
  return Status::Ok();
}

Status SetMBSendLimitText(AccountRecord& record, std::string_view text) {
  auto mb = U16FromText(text, "MBSendLimit");
  if (!mb) return Refuse(mb.reason());
  record.Set(u::MBSendLimit, *mb);
  return Status::Ok();
}

FieldResult<std::string> ValidTillText(const AccountRecord& record) {
  return DateText(record.Get(u::ValidTill));
}

Status SetValidTillText(AccountRecord& record, std::string_view text) {
  auto date = DateFromText(text);
  if (!date) return Refuse(date.reason());
  record.Set(u::ValidTill, *date);
  return Status::Ok();
}

// The 32-bit limit is kept as two 16-bit fields. 70000 is stored as high 1 and low 4464, since 1 *
// 65536 + 4464 = 70000.
std::uint32_t GetNumberSendLimit(const AccountRecord& record) {
  return (static_cast<std::uint32_t>(record.Get(u::NumberSendLimitHigh)) << 16) |
         record.Get(u::NumberSendLimitLow);
}

void SetNumberSendLimit(AccountRecord& record, std::uint32_t limit) {
  record.Set(u::NumberSendLimitHigh, static_cast<std::uint16_t>(limit >> 16));
  record.Set(u::NumberSendLimitLow, static_cast<std::uint16_t>(limit & 0xFFFF));
}

Status SetNumberSendLimitText(AccountRecord& record, std::string_view text) {
  auto limit = U32FromText(text, "NumberSendLimit");
  if (!limit) return Refuse(limit.reason());
  SetNumberSendLimit(record, *limit);
  return Status::Ok();
}

ValidityDays GetValidityDays(const AccountRecord& record) {
  // Warning days take the low 16 bits and inactive days the high 16. Warning 7 with inactive 30 is
  // stored as 30 * 65536 + 7 = 1966087.
  const std::uint32_t v = record.Get(u::ValidityDays);
  return {static_cast<std::uint16_t>(v & 0xFFFF), static_cast<std::uint16_t>(v >> 16)};
}

void SetValidityDays(AccountRecord& record, ValidityDays days) {
  record.Set(u::ValidityDays, static_cast<std::uint32_t>(days.warning) |
                                  (static_cast<std::uint32_t>(days.inactive) << 16));
}

Status SetValidityDaysText(AccountRecord& record, std::string_view warning_text,
                           std::string_view inactive_text) {
  // Both texts are parsed before anything is stored, so a bad second value leaves the whole field
  // unchanged.
  auto warning = U16FromText(warning_text, "ValidityWarningEdit");
  if (!warning) return Refuse(warning.reason());
  auto inactive = U16FromText(inactive_text, "ExpireInactiveEdit");
  if (!inactive) return Refuse(inactive.reason());
  SetValidityDays(record, {*warning, *inactive});
  return Status::Ok();
}

// The mode takes the low two bits and the period the upper six, so byte 42 is mode 2 with period
// 10.
Responder GetResponder(const AccountRecord& record) {
  const std::uint8_t b = record.Get(u::RespondModePeriod);
  return {static_cast<std::uint8_t>(b & 0x03), static_cast<std::uint8_t>(b >> 2)};
}

Status SetResponder(AccountRecord& record, int mode, long long period) {
  if (mode < 0 || mode > 3)
    return Refuse("RespondMode: item " + IntegerText(mode) + " is not in the list (0 to 3).");
  // The period must fit the six bits left after the mode, so 64 would spill out of the byte.
  // Period 10 with mode 2 stores 2 | 40 = 42.
  if (period < 0 || period > 63) {
    return Refuse("RespondPeriod: " + IntegerText(period) +
                  " does not fit (0 to 63); the period shares one byte with the mode.");
  }
  record.Set(u::RespondModePeriod, static_cast<std::uint8_t>(mode | (period << 2)));
  return Status::Ok();
}

Status SetResponderText(AccountRecord& record, int mode, std::string_view period_text) {
  // The period text goes through LeadingInteger and then the same range checks as in SetResponder.
  return SetResponder(record, mode, LeadingInteger(period_text));
}

// The stored form is file;from-to. The file is the text before the first ';', and the period after
// it is cut at its first '-'; with no '-', only a from-date is set.
RespondWithParts SplitRespondWith(std::string_view stored) {
  RespondWithParts parts;
  parts.file = std::string(Before(stored, ';'));
  const std::string period = SplitItem(stored, 1, ';');
  const std::size_t dash = period.find('-');
  parts.from = period.substr(0, dash);
  if (dash != std::string::npos) parts.to = period.substr(dash + 1);
  return parts;
}

FieldResult<std::string> JoinRespondWith(const RespondWithParts& parts) {
  using R = FieldResult<std::string>;
  if (Holds(parts.file, ';'))
    return R::Refused(
        "The responder file name cannot contain \";\": it separates the file "
        "from the reply period.");
  // Dates may not hold ';' or '-', since either would shift the split in SplitRespondWith.
  for (const std::string* date : {&parts.from, &parts.to}) {
    if (Holds(*date, ';') || Holds(*date, '-'))
      return R::Refused(
          "A reply period date cannot contain \";\" or \"-\": they separate the "
          "period's parts.");
  }
  const std::string from = Trim(parts.from);
  const std::string to = Trim(parts.to);
  if (from.empty() && !to.empty())
    return R::Refused("A reply period needs a from-date when it has a to-date.");
  // With no period, only the file and a ';' are stored. A from-date with an empty to-date still
  // keeps the '-', as in file;from-.
  if (from.empty()) return parts.file + ";";
  return parts.file + ";" + from + "-" + to;
}

// Maps an access-list item to its bit in ServiceFlags. Item 3, and any item outside 0 to 7, gives
// 0.
std::uint8_t UserServiceBit(int item) {
  switch (item) {
    case 0:
      return 0x02;  // SMTP
    case 1:
      return 0x04;  // POP3/IMAP
    case 2:
      return 0x10;  // Web Mail
    case 4:
      return 0x20;  // Anti-Spam
    case 5:
      return 0x80;  // Challenge Response
    case 6:
      return 0x08;  // Instant Messaging
    case 7:
      return 0x40;  // GroupWare
    default:
      return 0;  // 3 is AVScanning
  }
}

bool UserServiceChecked(const AccountRecord& record, int item) {
  if (item == kUserServiceAntivirusItem) return record.Get(c::AVScanning);
  const std::uint8_t bit = UserServiceBit(item);
  // A set bit means the service is off, so an item shows checked when its bit is clear; an item
  // with no bit never shows checked.
  return bit != 0 && (record.Get(u::ServiceFlags) & bit) == 0;
}

Status SetUserServiceChecked(AccountRecord& record, int item, bool checked) {
  if (item == kUserServiceAntivirusItem) {
    record.Set(c::AVScanning, checked);
    return Status::Ok();
  }
  const std::uint8_t bit = UserServiceBit(item);
  if (bit == 0)
    return Refuse("ServicesAccessList: item " + IntegerText(item) +
                  " is not in the list (0 to 7).");
  // Unchecking sets the bit and checking clears it, matching the inverted reading in
  // UserServiceChecked.
  record.Set(u::ServiceFlags, WithBit(record.Get(u::ServiceFlags), bit, !checked));
  return Status::Ok();
}

bool OnlyLocalDomains(const AccountRecord& record) {
  // Unlike the service bits, bit 0x01 is read directly: when it is set, the result is true.
  return (record.Get(u::ServiceFlags) & 0x01) != 0;
}

void SetOnlyLocalDomains(AccountRecord& record, bool only_local) {
  record.Set(u::ServiceFlags, WithBit(record.Get(u::ServiceFlags), 0x01, only_local));
}

// ---- Mailing list ---------------------------------------------------------------------

int MailTypeIndex(const AccountRecord& record) {
  // ServerModerated is tested first, so item 1 needs that flag and item 2 means Moderated alone.
  // SetMailType sets Moderated for item 1 as well.
  if (record.Get(ml::ServerModerated)) return 1;
  if (record.Get(ml::Moderated)) return 2;
  return 0;
}

Status SetMailType(AccountRecord& record, int index) {
  if (index < 0 || index > 2)
    return Refuse("MailType: item " + IntegerText(index) + " is not in the list (0 to 2).");
  record.Set(ml::Moderated, index != 0);
  record.Set(ml::ServerModerated, index == 1);
  return Status::Ok();
}

// For any members source but ODBC, the head before ';' is the list file. For ODBC the head is
// split on ',' and padded to at least three items. The first three are rejoined with ';' as the
// connection and the rest with ',' as the SQL, so commas inside the query survive:
// "dsn,user,pw,select a,b" gives connection "dsn;user;pw" and SQL "select a,b".
MailingListFile SplitListFile(std::string_view stored, std::uint8_t members_source) {
  MailingListFile parts;
  parts.allow = SplitItem(stored, 1, ';');
  const std::string_view head = Before(stored, ';');
  if (members_source != kMembersFromOdbc) {
    parts.list = std::string(head);
    return parts;
  }
  std::vector<std::string> items = SplitAll(head, ',');
  items.resize(std::max<std::size_t>(items.size(), 3));
  parts.connection = items[0] + ";" + items[1] + ";" + items[2];
  parts.sql = JoinItems(items, 3, ',');
  return parts;
}

FieldResult<std::string> JoinListFile(const MailingListFile& parts, std::uint8_t members_source) {
  using R = FieldResult<std::string>;
  if (Holds(parts.allow, ';'))
    return R::Refused(
        "The allowed subscribers file name cannot contain \";\": it separates the "
        "parts of the list file field.");
  const std::string allow = CollapseBlanks(parts.allow);
  if (members_source != kMembersFromOdbc) {
    if (Holds(parts.list, ';'))
      return R::Refused(
          "The list file name cannot contain \";\": it separates the parts of the "
          "list file field.");
    return parts.list + ";" + allow;
  }
  // The connection is split on ';'. Items past the third may only be empty, and missing ones are
  // padded with empty text, so "dsn;user" with query Q gives "dsn,user,,Q;" followed by the
  // allowed file.
  std::vector<std::string> items = SplitAll(parts.connection, ';');
  for (std::size_t i = 3; i < items.size(); ++i) {
    if (!items[i].empty())
      return R::Refused("The ODBC connection can hold only three \";\"-separated items.");
  }
  items.resize(3);
  // Connection items may not hold ',', since SplitListFile splits the head on ','.
  for (const std::string& item : items) {
    if (Holds(item, ','))
      return R::Refused(
          "An ODBC connection item cannot contain \",\": it separates the items "
          "in the list file field.");
  }
  if (Holds(parts.sql, ';'))
    return R::Refused(
        "The SQL query cannot contain \";\": it separates the query from the "
        "allowed subscribers file.");
  return items[0] + "," + items[1] + "," + items[2] + "," + parts.sql + ";" + allow;
}

JoinLeaveFiles SplitJoinLeaveFiles(std::string_view stored) {
  return {SplitItem(stored, 0, ';'), SplitItem(stored, 1, ';')};
}

FieldResult<std::string> JoinJoinLeaveFiles(const JoinLeaveFiles& files) {
  if (Holds(files.join, ';') || Holds(files.leave, ';'))
    return FieldResult<std::string>::Refused(
        "The join and leave file names cannot contain \";\": it separates them.");
  // Both names are written with the ';' between them, even when either is empty.
  return CollapseBlanks(files.join) + ";" + CollapseBlanks(files.leave);
}

// Three fields encode the two header choices. HeaderValueMode counts the headers set to a fixed
// value, HeaderSenderMode counts those set to the sender, and HeaderOrientation picks the header
// when a count is 1. With value mode 2, the value holds both texts split at the first '|', with
// the From text first.
ListHeaders GetListHeaders(const AccountRecord& record) {
  ListHeaders h;
  const std::uint8_t value_mode = record.Get(ml::HeaderValueMode);
  const std::uint8_t sender_mode = record.Get(ml::HeaderSenderMode);
  const bool oriented = record.Get(ml::HeaderOrientation) != 0;
  const std::string value = record.Get(ml::HeaderValue);
  if (value_mode == 1) {
    if (oriented) {
      h.reply_to = HeaderChoice::SetToValue;
      h.reply_to_value = value;
    } else {
      h.from = HeaderChoice::SetToValue;
      h.from_value = value;
    }
  } else if (value_mode == 2) {
    const std::size_t bar = value.find('|');
    h.from = HeaderChoice::SetToValue;
    h.from_value = value.substr(0, bar);
    h.reply_to = HeaderChoice::SetToValue;
    if (bar != std::string::npos) h.reply_to_value = value.substr(bar + 1);
  }
  // A sender mode never overrides a header that is already set to a fixed value.
  const auto sender = [](HeaderChoice& choice) {
    if (choice != HeaderChoice::SetToValue) choice = HeaderChoice::SetToSender;
  };
  if (sender_mode == 1) {
    // With one sender header, orientation 1 gives the sender to From; with one value header,
    // orientation 1 gives the value to Reply-To.
    sender(oriented ? h.from : h.reply_to);
  } else if (sender_mode == 2) {
    sender(h.from);
    sender(h.reply_to);
  }
  return h;
}

Status SetListHeaders(AccountRecord& record, const ListHeaders& headers) {
  if (Holds(headers.from_value, '|') || Holds(headers.reply_to_value, '|'))
    return Refuse("A From: or Reply-To: value cannot contain \"|\": it separates the two values.");
  const bool from_value = headers.from == HeaderChoice::SetToValue;
  const bool reply_value = headers.reply_to == HeaderChoice::SetToValue;
  const int value_mode = int{from_value} + int{reply_value};
  const int sender_mode = int{headers.from == HeaderChoice::SetToSender} +
                          int{headers.reply_to == HeaderChoice::SetToSender};
  // One bit serves both counts. It is 1 when From takes the sender or Reply-To takes a value,
  // which are exactly the cases GetListHeaders reads back as oriented: From as sender with
  // Reply-To as value stores modes 1 and 1 with orientation 1.
  const bool oriented = headers.from == HeaderChoice::SetToSender || reply_value;
  record.Set(ml::HeaderValueMode, static_cast<std::uint8_t>(value_mode));
  record.Set(ml::HeaderSenderMode, static_cast<std::uint8_t>(sender_mode));
  record.Set(ml::HeaderOrientation, static_cast<std::uint8_t>(oriented ? 1 : 0));
  // When no header takes a fixed value, the stored value text is left as it was, and only the zero
  // value mode marks it unused.
  if (from_value && reply_value)
    record.Set(ml::HeaderValue, headers.from_value + "|" + headers.reply_to_value);
  else if (from_value)
    record.Set(ml::HeaderValue, headers.from_value);
  else if (reply_value)
    record.Set(ml::HeaderValue, headers.reply_to_value);
  return Status::Ok();
}

SubjectAndHeaders SplitAddToSubject(std::string_view stored) {
  // The prefix and the extra headers are split at the first character with code 255; without one,
  // the whole text is the prefix.
  const std::size_t mark = stored.find('\xFF');
  if (mark == std::string_view::npos) return {CollapseBlanks(stored), {}};
  return {CollapseBlanks(stored.substr(0, mark)), CollapseBlanks(stored.substr(mark + 1))};
}

FieldResult<std::string> JoinAddToSubject(const SubjectAndHeaders& parts) {
  if (Holds(parts.prefix, '\xFF') || Holds(parts.headers, '\xFF'))
    return FieldResult<std::string>::Refused(
        "The subject prefix and the extra headers cannot contain the character with code 255: "
        "it separates them.");
  // The separator is written even when the extra headers are empty.
  return CollapseBlanks(parts.prefix) + '\xFF' + CollapseBlanks(parts.headers);
}

// Sets or clears `bit` in `stored`: WithBit(0x06, 0x02, false) gives 0x04.
std::uint8_t WithBit(std::uint8_t stored, std::uint8_t bit, bool set) {
  return static_cast<std::uint8_t>(set ? (stored | bit) : (stored & ~bit));
}

// ---- List server ----------------------------------------------------------------------

bool ListServerCommandAllowed(const AccountRecord& record, std::uint8_t bit) {
  // RefusedCommands holds a set bit for each refused command, so a command is allowed when its bit
  // is clear.
  return (record.Get(ls::RefusedCommands) & bit) == 0;
}

void SetListServerCommandAllowed(AccountRecord& record, std::uint8_t bit, bool allowed) {
  record.Set(ls::RefusedCommands, WithBit(record.Get(ls::RefusedCommands), bit, !allowed));
}

// ---- Notification ----------------------------------------------------------------------

std::uint8_t SplitCountShown(std::uint8_t stored) {
  // A stored 0 is shown as 1; any other value is shown as stored.
  return stored == 0 ? 1 : stored;
}

}  // namespace corvanta::records
