/*
 * Reads account defaults text and applies it to account and domain records. Entries splits the
 * text into lower-case key and trimmed value pairs. ApplyAccountKey or ApplyDomainKey then maps
 * each known key onto a record field in file order, so later lines overwrite earlier ones, and
 * unknown keys are passed over. Numeric values go through Number and As, which clamp rather than
 * overflow. ReadAccountDefaults picks the file through the injected reader, and
 * ReadLocalDefaultsFile is the reader backed by the file system.
 */
#include "store/account_defaults.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/records/account_conversions.h"
#include "store/text_conventions.h"

namespace corvanta {
namespace {

namespace u = account::user;
namespace c = account::common;
namespace d = domain;

// One parsed line; the key is already lower case, so the appliers compare it against lower-case
// literals.
struct Entry {
  std::string key;  // lower case
  std::string value;
};

// The "key=value" lines of the text with a value, in file order.
std::vector<Entry> Entries(std::string_view text) {
  std::vector<Entry> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Advance past the newline before any continue, so skipped lines do not stall the loop.
    start = end + 1;
    // CR LF files leave a trailing CR that would otherwise end up in the value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string stripped = StripComments(line);
    // Only the first "=" splits, so a value may itself contain "=", as in "AuthModeValue=a=b".
    const std::size_t equals = stripped.find('=');
    if (equals == std::string::npos) continue;
    Entry entry{LowerAnsi(Trim(std::string_view(stripped).substr(0, equals))),
                Trim(std::string_view(stripped).substr(equals + 1))};
    // A key with nothing after "=" is dropped, so "Key=" cannot clear a field.
    if (entry.value.empty() || entry.key.empty()) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The leading integer of the value (0 without one), kept within int32.
std::int64_t Number(std::string_view value) {
  std::size_t i = 0;
  bool negative = false;
  // Only one sign is taken: "-12x" gives -12 and "x12" gives 0.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  std::int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Clamping inside the loop keeps n from overflowing on long digit strings: "99999999999" reads
    // as 2147483647.
    if (n > std::numeric_limits<std::int32_t>::max()) n = std::numeric_limits<std::int32_t>::max();
  }
  return negative ? -n : n;
}

template <typename T>
T As(std::string_view value) {
  // Clamps to T's range instead of wrapping: As<std::uint8_t>("300") is 255 and
  // As<std::uint16_t>("-1") is 0.
  const std::int64_t n = Number(value);
  if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(n);
}

// Only the exact text "1" is true; "01", "yes" and "true" are all false.
bool Flag(std::string_view value) {
  return value == "1";
}

// Counts whole days from the start of today: with today 45000.7 and "30" the result is 45030.
double DaysFrom(double today, std::string_view value) {
  return std::floor(today) + static_cast<double>(Number(value));
}

void ApplyAccountKey(const Entry& e, AccountRecord& r, double today) {
  const std::string& k = e.key;
  const std::string& v = e.value;
  // The deny bits of ServiceFlags, by key.
  static constexpr std::pair<std::string_view, std::uint8_t> kDenyBits[] = {
      {"servicesaccesssmtp", 0x02},
      {"servicesaccesspop3imap", 0x04},
      {"servicesaccessim", 0x08},
      {"servicesaccesswebmail", 0x10},
      {"servicesaccessinstantantispam", 0x20},
      {"servicesaccesscalendar", 0x40},
      {"servicesaccesschallengeresponse", 0x80},
  };
  // Each deny key is handled here and returns, never reaching the chain below; any value but "1",
  // "0" included, sets the bit, and no value clears it.
  for (const auto& [key, bit] : kDenyBits) {
    if (k != key) continue;
    // 1 grants nothing back: it only leaves the bit as it is.
    if (v != "1") r.Set(u::ServiceFlags, static_cast<std::uint8_t>(r.Get(u::ServiceFlags) | bit));
    return;
  }
  if (k == "antispamindex") {
    r.Set(c::BWActive, As<std::uint16_t>(v));
  } else if (k == "spamfilter") {
    // SpamFilter=1 sets BWActive to 2, and any other value leaves it alone; AntiSpamIndex writes
    // the same field, so the later line wins.
    if (Flag(v)) r.Set(c::BWActive, std::uint16_t{2});
  } else if (k == "imap4") {
    r.Set(u::AccountType, As<std::uint8_t>(v));
  } else if (k == "mailboxtype") {
    // Maps MailboxType 0, 1, 2 onto AccountType 0, 2, 1; values outside 0..2 leave AccountType
    // alone, while IMAP4 writes the same field directly.
    static constexpr std::uint8_t kTypes[] = {0, 2, 1};
    const std::int64_t n = Number(v);
    if (n >= 0 && n <= 2) r.Set(u::AccountType, kTypes[n]);
  } else if (k == "respondwith" || k == "responder") {
    r.Set(u::RespondModePeriod, As<std::uint8_t>(v));
  } else if (k == "respondwithfile") {
    r.Set(u::RespondWith, v);
  } else if (k == "validitywarningfile") {
    r.Set(u::ValidityFile, v);
  } else if (k == "limitmailboxsize") {
    r.Set(u::LimitMailBox, Flag(v));
  } else if (k == "limitmailboxsizevalue") {
    r.Set(u::LimitSize, As<std::int32_t>(v));
  } else if (k == "megabytesendlimit") {
    r.Set(u::MBSendLimit, As<std::uint16_t>(v));
  } else if (k == "numbersendlimit") {
    records::SetNumberSendLimit(r, static_cast<std::uint32_t>(As<std::int32_t>(v)));
  } else if (k == "maxmessagesize") {
    r.Set(u::MaxMessageSize, As<std::int32_t>(v));
  } else if (k == "localmailonly") {
    // LocalMailOnly=1 sets bit 0x01 of ServiceFlags; no value clears it.
    if (Flag(v)) r.Set(u::ServiceFlags, static_cast<std::uint8_t>(r.Get(u::ServiceFlags) | 0x01));
  } else if (k == "deletemailolder") {
    r.Set(u::DeleteMailOlder, Flag(v));
  } else if (k == "deletemailoldervalue") {
    r.Set(u::DeleteMailDays, As<std::int32_t>(v));
  } else if (k == "incomingcopy") {
    r.Set(u::CopyIncomingTo, v);
  } else if (k == "outgoingcopy") {
    r.Set(u::CopyOutgoingTo, v);
  } else if (k == "expiresifinactive") {
    // The inactivity days sit in the high half; the warning days become 0.
    r.Set(u::ValidityDays, static_cast<std::uint32_t>(As<std::uint16_t>(v)) << 16);
  } else if (k == "deleteaccountwhenexpired") {
    r.Set(u::DeleteExpire, Flag(v));
  } else if (k == "expiresindays") {
    r.Set(u::ValidTill, DaysFrom(today, v));
    // ExpiresInDays also turns AccountValid on, whatever the number.
    r.Set(u::AccountValid, true);
  } else if (k == "xenvelopeto") {
    r.Set(u::XEnvelopeTo, Flag(v));
  } else if (k == "nomailinglist") {
    r.Set(u::NoMailList, Flag(v));
  } else if (k == "authmode") {
    r.Set(u::AuthMode, As<std::uint8_t>(v));
  } else if (k == "authmodevalue") {
    r.Set(u::AuthModeValue, v);
  } else if (k == "servicesaccessav") {
    r.Set(c::AVScanning, Flag(v));
  } else if (k == "spamfoldermode") {
    r.Set(u::SpamFolderMode, As<std::uint8_t>(v));
  }
}

void ApplyDomainKey(const Entry& e, DomainRecord& r, double today) {
  const std::string& k = e.key;
  const std::string& v = e.value;
  // Flag and number keys are looked up in these tables and return on a match; the remaining keys
  // follow in the chain.
  static constexpr std::pair<std::string_view, BoolField> kFlags[] = {
      {"infotoadmin", d::InfoToAdmin},
      {"domainmias", d::AntiSpamAccess},
      {"domainav", d::AntiVirusAccess},
      {"domaingw", d::GroupWareAccess},
      {"domainim", d::InstantMessagingAccess},
      {"domainchallengeresponse", d::ChallengeResponseAccess},
      {"deletedomainwhenexpired", d::DomainDeleteWhenExpires},
      {"domainnotifybeforeexpiration", d::DomainNotifyBefore},
  };
  static constexpr std::pair<std::string_view, I32Field> kNumbers[] = {
      {"domaindiskquota", d::DiskQuota},
      {"domainmailboxsize", d::DomainMailboxSize},
      {"domainmblimit", d::DomainMBLimit},
      {"domainnumberlimit", d::DomainNumberLimit},
      {"domainmaxmessagesize", d::DomainMaxMsgLimit},
      {"domainnotifybeforeexpirationvalue", d::DomainNotifyDays},
  };
  for (const auto& [key, field] : kFlags)
    if (k == key) return r.Set(field, Flag(v));
  for (const auto& [key, field] : kNumbers)
    if (k == key) return r.Set(field, As<std::int32_t>(v));
  if (k == "administratoralias") {
    r.Set(d::DefaultAlias, v);
  } else if (k == "administratoremail") {
    r.Set(d::AdminForward, v);
  } else if (k == "forwardunknown") {
    r.Set(d::UnknownUsersType, As<std::uint8_t>(v));
  } else if (k == "forwardunknownto") {
    r.Set(d::ForwardTo, v);
  } else if (k == "domainadminlimit") {
    r.Set(d::AccountLimit, As<std::uint16_t>(v));
  } else if (k == "domainexpiresindays") {
    // As with ExpiresInDays for accounts, this sets the date and also turns DomainExpires on.
    r.Set(d::ExpiresOn, DaysFrom(today, v));
    r.Set(d::DomainExpires, true);
  }
}

// A domain name that can be a folder name of its own.
bool PlainFolderName(std::string_view name) {
  // Rejects names that would step out of ConfigDir or break the joined path: ".", "..",
  // separators, colons and control characters.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == '\\' || ch == '/' || ch == ':') return false;
  return true;
}

}  // namespace

// The record is changed in place; fields whose keys the text does not name keep their values.
void ApplyAccountDefaults(std::string_view text, AccountRecord& record, double today) {
  for (const Entry& entry : Entries(text)) ApplyAccountKey(entry, record, today);
}

void ApplyDomainDefaults(std::string_view text, DomainRecord& record, double today) {
  for (const Entry& entry : Entries(text)) ApplyDomainKey(entry, record, today);
}

std::string ReadAccountDefaults(const ServerLayout& layout, std::string_view template_name,
                                std::string_view domain, const DefaultsFileReader& read) {
  const std::string config = layout.Paths.ConfigDir;
  // A named template is read alone: when it is missing the result is empty, and neither the domain
  // file nor the global file is tried.
  if (!Trim(template_name).empty())
    return read(layout.ResolveConfigFile(Trim(template_name))).value_or(std::string());
  // Lowercasing makes the folder name the same however the domain was written.
  const std::string name = LowerAnsi(Trim(domain));
  if (PlainFolderName(name)) {
    // A missing or unreadable domain file falls through to the global ConfigDir file.
    if (auto own = read(config + name + "\\" + std::string(kAccountDefaultsFile))) return *own;
  }
  return read(config + std::string(kAccountDefaultsFile)).value_or(std::string());
}

std::optional<std::string> ReadLocalDefaultsFile(const std::string& path) {
  // Asking for one byte more than the cap tells an oversized file apart from one exactly at the
  // cap; a file that is too large or unreadable gives nothing.
  FileContent content = ReadFileBytes(NativePath(path), kMaxAccountDefaultsSize + 1);
  if (content.outcome != ReadOutcome::Read || content.data.size() > kMaxAccountDefaultsSize)
    return std::nullopt;
  return std::move(content.data);
}

}  // namespace corvanta
