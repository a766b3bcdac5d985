#pragma once
// The sessions of the mail services: the 351-byte SessionRecord the
// services report, the history of ended sessions, its filter and the
// transcript of one session from the service log.
//
// SessionRecord (little-endian, back to back in a reply):
//   0 u8 result (1 success, 0 warning, 2 error)   1 double start
//   9 double end (0 while open)                   17 i32 connection number
//   21 i32 session ID                             25 u8 1 = server session
//   26 u8 protocol (0 SMTP, 1 POP3, 2 IMAP)       27 i32 amount in bytes
//   31 text[63] client IP                         95 text[63] "<<<"
//   159 text[63] ">>>"                            223 text[124] value
//   348 u16, 350 u8: not interpreted (carried through)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/bytes.h"

namespace corvanta {

inline constexpr std::size_t kSessionRecordSize = 351;

enum class SessionResult : std::uint8_t { Warning = 0, Success = 1, Error = 2 };

struct SessionRecord {
  std::uint8_t result = 1;
  double start = 0, end = 0;
  std::int32_t connection = 0;
  std::int32_t id = 0;
  bool server = true;
  std::uint8_t protocol = 0;
  std::int32_t amount = 0;
  std::string ip, received, sent, value;  // received: "<<<", sent: ">>>"
  std::uint8_t tail[3] = {0, 0, 0};

  // A session is known by its connection number, protocol and ID.
  bool SameSession(const SessionRecord& other) const {
    return connection == other.connection && protocol == other.protocol && id == other.id;
  }
};

// The records of a reply; a trailing piece shorter than a record is
// ignored. Text lengths above their slot are clamped to it.
std::vector<SessionRecord> DecodeSessionRecords(std::string_view bytes);
// One record (texts cut to their slots).
Bytes EncodeSessionRecord(const SessionRecord& record);

// "SMTP", "POP3", "IMAP"; "" for other protocol bytes.
std::string_view ProtocolName(std::uint8_t protocol);
// The ID as eight upper-case hexadecimal digits.
std::string SessionIdText(std::int32_t id);
// Seconds as "h:nn:ss" (negative counts as 0).
std::string DurationText(std::int64_t seconds);
// Whole seconds from `from` to `to` (day dates), never negative.
std::int64_t SecondsBetween(double from, double to);
// The history's duration: end - start - 5 seconds, never negative.
std::int64_t HistorySeconds(const SessionRecord& record);
// A day date as "yyyy/mm/dd hh:nn:ss"; "" for 0 or no date.
std::string DateTimeText(double day_date);
// The time of day of a day date as "hh:nn:ss".
std::string TimeOfDayText(double day_date);

// The history filter's settings (the "History Filter" dialog).
struct SessionFilterOptions {
  bool success = true, warning = true, error = true;
  bool smtp = true, pop3 = true, imap = true;
  bool server = true, client = true;
  std::string ip, value, duration, amount;
};

// A filter, its regular expressions compiled once (POSIX extended). An
// expression that does not compile matches nothing.
class SessionFilter {
 public:
  explicit SessionFilter(SessionFilterOptions options);
  ~SessionFilter();
  SessionFilter(const SessionFilter&) = delete;
  SessionFilter& operator=(const SessionFilter&) = delete;

  bool Passes(const SessionRecord& record) const;
  const SessionFilterOptions& options() const { return options_; }

 private:
  struct Regex;
  SessionFilterOptions options_;
  std::string value_lower_;
  std::unique_ptr<Regex> ip_regex_, value_regex_;
};

// A number filter ("<n", "<=n", ">n", ">=n", "=n", or n meaning > n);
// an empty filter passes everything.
bool CompareNumberFilter(std::string_view filter, std::int64_t value);

// The ended sessions, oldest first, at most `max` of them, each session
// once.
class SessionHistory {
 public:
  explicit SessionHistory(int max = 1000) : max_(max) {}
  // An ended session (end not 0 and not negative) not in the history yet
  // is appended (the oldest goes when the history is full): true then.
  bool Offer(const SessionRecord& record);
  void Clear();
  void SetMax(int max);
  int max() const { return max_; }
  const std::deque<SessionRecord>& entries() const { return entries_; }

 private:
  struct KeyHash {
    std::size_t operator()(const std::uint64_t& key) const noexcept {
      return std::hash<std::uint64_t>()(key);
    }
  };
  static std::uint64_t KeyOf(const SessionRecord& record);
  void DropOldest();

  int max_;
  std::deque<SessionRecord> entries_;
  // Keys of the sessions in entries_ (count per key, for the rare clash of
  // two keys that differ only in the protocol's high bits).
  std::unordered_multiset<std::uint64_t, KeyHash> keys_;
};

// The transcript of `record` from the text of its service log: the first
// line whose second word is "[" + ID + "]", whose first word is the IP or
// "SYSTEM" and whose seventh word is `start_time` begins it; the following
// lines of the same ID follow, CR LF between them, up to and including a
// line containing "Disconnected", "Service started" or "Service stopped"
// (letter case aside). "" when there is none.
std::string ExtractTranscript(std::string_view log_text, const SessionRecord& record,
                              std::string_view start_time);

// The log file of a session's start day: LogDir + "s" (SMTP) or "p"
// (POP3, IMAP) + prefix + "yyyymmdd.log"; nothing for a start that is no
// date.
std::optional<std::string> SessionLogFileName(std::string_view log_dir, std::string_view prefix,
                                              const SessionRecord& record);

// The request block of a remote transcript (144 bytes): 0 double start,
// 8 i32 ID, 12 text[63] IP, 76 u8 protocol, 77 text[63] start time of day,
// 141 three unused bytes.
inline constexpr std::size_t kTranscriptRequestSize = 144;
Bytes EncodeTranscriptRequest(const SessionRecord& record, std::string_view start_time);
struct TranscriptRequest {
  SessionRecord record;  // start, id, ip, protocol
  std::string start_time;
};
std::optional<TranscriptRequest> DecodeTranscriptRequest(std::string_view block);

}  // namespace corvanta
