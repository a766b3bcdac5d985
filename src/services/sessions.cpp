/*
 * Converts the services' packed session records and remote transcript requests to and from
 * structs, formats their IDs, times and durations, and cuts one session's transcript out of a
 * service log. The byte offsets here must match the layouts described in the header. SessionFilter
 * compiles its regular expressions once in its constructor, and Passes applies its checks in a
 * fixed order, stopping at the first that fails. SessionHistory keeps the ended sessions in
 * arrival order in a deque beside a multiset of their keys, so a record whose key is absent is
 * taken without scanning the deque.
 */
#include "services/sessions.h"

#include <regex.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "platform/text_slot.h"
#include "platform/win_path.h"
#include "store/addressing/address_list.h"
#include "store/addressing/wildcard.h"

namespace corvanta {
namespace {

constexpr std::size_t kIpSlot = 31, kReceivedSlot = 95, kSentSlot = 159, kValueSlot = 223;
constexpr std::size_t kShortSlot = 64, kValueSlotSize = 125;
constexpr double kSecondsPerDay = 86400.0;

std::string ReadSlot(const std::uint8_t* record, std::size_t offset, std::size_t size) {
  return ReadTextSlot(std::span<const std::uint8_t>(record + offset, size));
}

void WriteSlot(std::uint8_t* record, std::size_t offset, std::size_t size, std::string_view text) {
  WriteTextSlot(std::span<std::uint8_t>(record + offset, size), text);
}

// Only ASCII A-Z are lowered; other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Runs of blanks separate words; scanning stops once `wanted` words are found, so the rest of the
// line is never split.
std::vector<std::string_view> Words(std::string_view line, std::size_t wanted) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size() && words.size() < wanted) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A case-insensitive substring search, so the phrases may sit anywhere in the line.
bool EndsTranscript(std::string_view line) {
  const std::string lower = Lower(line);
  return lower.find("disconnected") != std::string::npos ||
         lower.find("service started") != std::string::npos ||
         lower.find("service stopped") != std::string::npos;
}

}  // namespace

struct SessionFilter::Regex {
  regex_t compiled{};
  bool ok = false;
  explicit Regex(const std::string& expression) {
    // REG_NOSUB asks only for yes or no; `ok` records whether compiling worked.
    ok = regcomp(&compiled, expression.c_str(), REG_EXTENDED | REG_NOSUB) == 0;
  }
  ~Regex() {
    // Only a compiled expression is freed; after a failed regcomp there is nothing to free.
    if (ok) regfree(&compiled);
  }
  bool Match(const std::string& subject) const {
    // A failed compile makes every match false, so such a filter passes no record.
    return ok && regexec(&compiled, subject.c_str(), 0, nullptr, 0) == 0;
  }
};

std::vector<SessionRecord> DecodeSessionRecords(std::string_view bytes) {
  std::vector<SessionRecord> out;
  out.reserve(bytes.size() / kSessionRecordSize);
  // Only whole records are read: 710 bytes give two records of 351 and the last 8 bytes are
  // ignored.
  for (std::size_t at = 0; at + kSessionRecordSize <= bytes.size(); at += kSessionRecordSize) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    SessionRecord r;
    r.result = p[0];
    r.start = LoadDoubleLE(p + 1);
    r.end = LoadDoubleLE(p + 9);
    r.connection = LoadLE<std::int32_t>(p + 17);
    r.id = LoadLE<std::int32_t>(p + 21);
    r.server = p[25] != 0;
    r.protocol = p[26];
    r.amount = LoadLE<std::int32_t>(p + 27);
    r.ip = ReadSlot(p, kIpSlot, kShortSlot);
    r.received = ReadSlot(p, kReceivedSlot, kShortSlot);
    r.sent = ReadSlot(p, kSentSlot, kShortSlot);
    r.value = ReadSlot(p, kValueSlot, kValueSlotSize);
    // The three bytes at 348 are kept as they are so that encoding writes them back unchanged.
    std::copy(p + 348, p + 351, r.tail);
    out.push_back(std::move(r));
  }
  return out;
}

Bytes EncodeSessionRecord(const SessionRecord& r) {
  // The buffer starts zeroed, so slot bytes past each text stay 0.
  Bytes out(kSessionRecordSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  p[0] = r.result;
  StoreDoubleLE(p + 1, r.start);
  StoreDoubleLE(p + 9, r.end);
  StoreLE<std::int32_t>(p + 17, r.connection);
  StoreLE<std::int32_t>(p + 21, r.id);
  p[25] = r.server ? 1 : 0;
  p[26] = r.protocol;
  StoreLE<std::int32_t>(p + 27, r.amount);
  WriteSlot(p, kIpSlot, kShortSlot, r.ip);
  WriteSlot(p, kReceivedSlot, kShortSlot, r.received);
  WriteSlot(p, kSentSlot, kShortSlot, r.sent);
  WriteSlot(p, kValueSlot, kValueSlotSize, r.value);
  std::copy(r.tail, r.tail + 3, p + 348);
  return out;
}

std::string_view ProtocolName(std::uint8_t protocol) {
  switch (protocol) {
    case 0:
      return "SMTP";
    case 1:
      return "POP3";
    case 2:
      return "IMAP";
    default:
      return "";
  }
}

std::string SessionIdText(std::int32_t id) {
  char text[16];
  // The ID is cast to unsigned, so negative IDs print as their two's-complement bit pattern.
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(id));
  return text;
}

std::string DurationText(std::int64_t seconds) {
  // 3725 seconds print as "1:02:05"; hours are not limited to two digits.
  seconds = std::max<std::int64_t>(seconds, 0);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::int64_t SecondsBetween(double from, double to) {
  const double seconds = (to - from) * kSecondsPerDay;
  // The negated comparison catches NaN as well as zero and negative spans.
  if (!(seconds > 0)) return 0;  // NaN and negative spans count as 0
  // The cap keeps the value far inside the int64 range before rounding.
  if (seconds > 9.0e15) return static_cast<std::int64_t>(9.0e15);
  return static_cast<std::int64_t>(std::llround(seconds));
}

std::int64_t HistorySeconds(const SessionRecord& record) {
  // Five seconds are taken off the span: 65 seconds between start and end give 60, and spans under
  // 5 seconds give 0.
  return std::max<std::int64_t>(SecondsBetween(record.start, record.end) - 5, 0);
}

std::string DateTimeText(double day_date) {
  if (day_date == 0) return {};
  const auto parts = DecodeDayDate(day_date);
  if (!parts) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts->year, parts->month,
                parts->day, parts->hour, parts->minute, parts->second);
  return text;
}

std::string TimeOfDayText(double day_date) {
  const auto parts = DecodeDayDate(day_date);
  if (!parts) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts->hour, parts->minute, parts->second);
  return text;
}

bool CompareNumberFilter(std::string_view filter, std::int64_t value) {
  while (!filter.empty() && filter.front() == ' ') filter.remove_prefix(1);
  // A filter of only blanks passes every value.
  if (filter.empty()) return true;
  // Without an operator the filter stays Greater: "10" passes values above 10.
  enum { Less, AtMost, Greater, AtLeast, Equal } op = Greater;
  // Two-character operators are tested before their one-character prefixes, so "<=5" is not read
  // as "<" then "=5".
  if (filter.starts_with("<=")) {
    op = AtMost;
    filter.remove_prefix(2);
  } else if (filter.starts_with(">=")) {
    op = AtLeast;
    filter.remove_prefix(2);
  } else if (filter.starts_with("<")) {
    op = Less;
    filter.remove_prefix(1);
  } else if (filter.starts_with(">")) {
    op = Greater;
    filter.remove_prefix(1);
  } else if (filter.starts_with("=")) {
    op = Equal;
    filter.remove_prefix(1);
  }
  const long long n = LeadingInteger(filter);
  switch (op) {
    case Less:
      return value < n;
    case AtMost:
      return value <= n;
    case Greater:
      return value > n;
    case AtLeast:
      return value >= n;
    case Equal:
      return value == n;
  }
  return false;
}

SessionFilter::SessionFilter(SessionFilterOptions options) : options_(std::move(options)) {
  // A leading '^' marks a regular expression; the marker is dropped and the rest is compiled.
  if (options_.ip.starts_with('^')) ip_regex_ = std::make_unique<Regex>(options_.ip.substr(1));
  if (options_.value.starts_with('^'))
    value_regex_ = std::make_unique<Regex>(options_.value.substr(1));
  value_lower_ = Lower(options_.value);
}

SessionFilter::~SessionFilter() = default;

bool SessionFilter::Passes(const SessionRecord& r) const {
  const SessionFilterOptions& o = options_;
  // Result and protocol bytes outside 0 to 2 are not filtered by these switches.
  switch (r.result) {
    case 0:
      if (!o.warning) return false;
      break;
    case 1:
      if (!o.success) return false;
      break;
    case 2:
      if (!o.error) return false;
      break;
    default:
      break;
  }
  switch (r.protocol) {
    case 0:
      if (!o.smtp) return false;
      break;
    case 1:
      if (!o.pop3) return false;
      break;
    case 2:
      if (!o.imap) return false;
      break;
    default:
      break;
  }
  // Server sessions need the server option, all others the client option.
  if (!(r.server ? o.server : o.client)) return false;
  if (!o.ip.empty()) {
    if (ip_regex_) {
      if (!ip_regex_->Match(r.ip)) return false;
    } else if (!MatchAddressList(o.ip, r.ip)) {
      return false;
    }
  }
  if (!o.value.empty()) {
    // The record's value is lowered for both paths; the wildcard pattern was lowered once in the
    // constructor.
    const std::string value = Lower(r.value);
    if (value_regex_) {
      if (!value_regex_->Match(value)) return false;
    } else if (!WildcardMatch(value, value_lower_)) {
      return false;
    }
  }
  if (!CompareNumberFilter(o.duration, HistorySeconds(r))) return false;
  // Amounts are compared in whole kilobytes: 3000 bytes count as 2.
  if (!CompareNumberFilter(o.amount, r.amount / 1024)) return false;
  return true;
}

std::uint64_t SessionHistory::KeyOf(const SessionRecord& r) {
  // Connection fills the high 32 bits and ID the low 32; the protocol is XORed in at bit 56, over
  // the connection's top byte, so different sessions can share a key and SameSession settles it.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.connection)) << 32) ^
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.id))) ^
         (static_cast<std::uint64_t>(r.protocol) << 56);
}

bool SessionHistory::Offer(const SessionRecord& record) {
  // Zero, negative and NaN end times are all rejected, so open sessions never enter.
  if (record.end == 0 || !(record.end > 0)) return false;
  const std::uint64_t key = KeyOf(record);
  // A key hit alone proves nothing; the deque is scanned for the same session.
  if (keys_.count(key) != 0) {
    for (const SessionRecord& held : entries_)
      if (held.SameSession(record)) return false;
  }
  // A maximum of 0 or less stores nothing.
  if (max_ <= 0) return false;
  while (static_cast<int>(entries_.size()) >= max_) DropOldest();
  entries_.push_back(record);
  keys_.insert(key);
  return true;
}

void SessionHistory::DropOldest() {
  if (entries_.empty()) return;
  // Only one copy of the key is erased, leaving those of other sessions that share it.
  const auto found = keys_.find(KeyOf(entries_.front()));
  if (found != keys_.end()) keys_.erase(found);
  entries_.pop_front();
}

void SessionHistory::Clear() {
  entries_.clear();
  keys_.clear();
}

void SessionHistory::SetMax(int max) {
  // Negative maximums become 0, which empties the history.
  max_ = std::max(max, 0);
  while (static_cast<int>(entries_.size()) > max_) DropOldest();
}

std::string ExtractTranscript(std::string_view log_text, const SessionRecord& record,
                              std::string_view start_time) {
  const std::string id_word = "[" + SessionIdText(record.id) + "]";
  std::string out;
  bool started = false;
  std::size_t at = 0;
  while (at < log_text.size()) {
    std::size_t end = log_text.find('\n', at);
    if (end == std::string_view::npos) end = log_text.size();
    std::string_view line = log_text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Words(line, 7);
    // Lines whose second word is not this bracketed ID are skipped, before and after the start.
    if (words.size() < 2 || words[1] != id_word) continue;
    if (!started) {
      // The first line must also carry the start time as its seventh word and the IP or "SYSTEM"
      // as its first.
      if (words.size() < 7 || words[6] != start_time) continue;
      if (words[0] != record.ip && words[0] != "SYSTEM") continue;
      started = true;
    } else {
      // CR LF goes between lines only, never after the last.
      out += "\r\n";
    }
    out += line;
    // The closing line is included before stopping.
    if (EndsTranscript(line)) break;
  }
  return out;
}

std::optional<std::string> SessionLogFileName(std::string_view log_dir, std::string_view prefix,
                                              const SessionRecord& record) {
  const auto parts = DecodeDayDate(record.start);
  // Starts of 0 or below give no file even when they decode.
  if (!parts || record.start <= 0) return std::nullopt;
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", parts->year, parts->month, parts->day);
  // Protocol 0 uses the "s" log; every other protocol uses the "p" log.
  const char* letter = record.protocol == 0 ? "s" : "p";
  return JoinPath(log_dir, std::string(letter) + std::string(prefix) + date + ".log");
}

Bytes EncodeTranscriptRequest(const SessionRecord& record, std::string_view start_time) {
  // Bytes 141 to 143 stay 0 from the zeroed buffer.
  Bytes out(kTranscriptRequestSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  StoreDoubleLE(p, record.start);
  StoreLE<std::int32_t>(p + 8, record.id);
  WriteSlot(p, 12, 64, record.ip);
  p[76] = record.protocol;
  WriteSlot(p, 77, 64, start_time);
  return out;
}

std::optional<TranscriptRequest> DecodeTranscriptRequest(std::string_view block) {
  // Shorter blocks are rejected; extra bytes after 144 are ignored.
  if (block.size() < kTranscriptRequestSize) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(block.data());
  TranscriptRequest request;
  request.record.start = LoadDoubleLE(p);
  request.record.id = LoadLE<std::int32_t>(p + 8);
  request.record.ip = ReadSlot(p, 12, 64);
  request.record.protocol = p[76];
  request.start_time = ReadSlot(p, 77, 64);
  return request;
}

}  // namespace corvanta
