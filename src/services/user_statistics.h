#pragma once
// The user statistics report: per-account message and data counters from
// the statistics files the server keeps in each mailbox folder.
//
// "userstat.dat" and the yearly files "~Stat\<yyyy>.dat" beside it: 32-byte
// records, one per day with traffic (little-endian):
//   0 double day   8 i32 received messages   12 i32 sent messages
//   16 i32 sent-out messages   20 i32 received bytes   24 i32 sent bytes
//   28 i32 sent-out bytes
// "useraccess.dat": three doubles, last sent, last received, last login
// (0 = never).
//
// The report is CR LF text: the header line, one line per account
// ("domain,alias," and 11 fields, each followed by ","), with the filter
// "*" a "-" line for the mail folder's own files, and the "*" totals line.
// In the per-day form an account's six counter fields are lists of daily
// values, each followed by ";".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace corvanta {

class Store;

inline constexpr std::size_t kUserStatRecordSize = 32;
inline constexpr std::size_t kUserAccessSize = 24;
inline constexpr std::string_view kUserStatHeader =
    "[Domain],[Alias],[Received Messages],[Received Amount],[Sent Messages],[Sent Amount],"
    "[Sent Out Messages],[Sent Out Amount],[Last Sent],[Last Received],[Last Login],"
    "[Messages Count][Messages Amount]";

// The six counters in report order: received messages, received bytes,
// sent messages, sent bytes, sent-out messages, sent-out bytes.
using UserStatCounters = std::array<std::int64_t, 6>;

struct UserStatDay {
  int day = 0;  // whole days since 1899-12-30
  UserStatCounters counters{};
};

// The records of a statistics file; a torn tail and records whose day is no
// number are ignored; negative counters count as 0.
std::vector<UserStatDay> DecodeUserStatRecords(std::string_view bytes);
Bytes EncodeUserStatRecord(const UserStatDay& day);

struct UserAccessTimes {
  double last_sent = 0, last_received = 0, last_login = 0;
};
// Nothing when shorter than 24 bytes.
std::optional<UserAccessTimes> DecodeUserAccess(std::string_view bytes);

// "yyyy/mm/dd" as a day number; nothing when it is no date.
std::optional<int> ParseReportDate(std::string_view text);

struct UserStatRange {
  int from = 0, to = 0;  // day numbers, both inclusive
  bool per_day = false;
};

// The statistics of one folder over a range: every day's counters (per
// day) and their sums. The folder's "userstat.dat" and the yearly file of
// every year from the range's first to its last are read.
struct FolderStatistics {
  UserStatCounters totals{};
  std::vector<UserStatCounters> days;  // per day only: one per day of the range
};
// `read` returns a file's bytes (nothing when missing or unreadable);
// `folder` is a native path ending in '/'.
using StatFileReader = std::function<std::optional<Bytes>(const std::string& native_path)>;
FolderStatistics ReadFolderStatistics(const std::string& folder, const UserStatRange& range,
                                      const StatFileReader& read);

// Writes the report line by line.
class UserStatReport {
 public:
  explicit UserStatReport(UserStatRange range);
  // About how many account lines will follow: once the first line shows
  // their length, the text is reserved for all of them, so a per-day report
  // (tens of megabytes) is not copied again and again as it grows.
  void ExpectAccounts(std::size_t count) { expected_ = count; }
  // One account line; `access` nothing leaves the times empty.
  void AddAccount(std::string_view domain, std::string_view alias, const FolderStatistics& stats,
                  const std::optional<UserAccessTimes>& access, std::int64_t message_count,
                  std::int64_t message_bytes);
  // The "-" line of the mail folder's own statistics.
  void AddMailFolder(const FolderStatistics& stats);
  // The text with its "*" totals line.
  std::string Finish();

 private:
  UserStatRange range_;
  std::string text_;
  std::string scratch_;  // the per-day lists of one account
  UserStatCounters totals_{};
  UserAccessTimes latest_;
  std::int64_t count_ = 0, bytes_ = 0;
  std::size_t expected_ = 0;
};

// The filter: "*" (everything) or ";"-separated entries, each lower-cased
// without one leading "@": an entry without "@" is a domain pattern, one
// with "@" an alias pattern and a domain pattern.
class UserStatFilter {
 public:
  explicit UserStatFilter(std::string_view text);
  bool everything() const { return everything_; }
  bool DomainMatches(std::string_view domain) const;
  // `aliases` is the account's ";"-separated alias list.
  bool AccountMatches(std::string_view domain, std::string_view aliases) const;

 private:
  struct Entry {
    std::string alias, domain;  // alias empty: a domain entry
  };
  bool everything_ = false;
  std::vector<Entry> entries_;
};

// The report over the installation: every user account of every domain
// the filter admits. Nothing when a date is no date.
std::optional<std::string> BuildUserStatistics(Store& store, std::string_view from,
                                               std::string_view to, std::string_view filter,
                                               bool per_day);

// The chart's reading of a per-day report: the daily sums of one category
// column (2 to 7) and the "*" line's columns.
struct UserStatChartData {
  std::vector<std::int64_t> days;
  std::vector<std::string> totals;  // the "*" line split at ","; empty when none
};
UserStatChartData ReadUserStatChart(std::string_view report, int column, int day_count);

}  // namespace corvanta
