#include "services/user_statistics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/ansi_text.h"
#include "platform/beneath_open.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/huge_pages.h"
#include "platform/win_path.h"
#include "services/sessions.h"
#include "services/storage_statistics.h"
#include "store/addressing/wildcard.h"
#include "store/records/account_record.h"
#include "store/storage/store.h"
#include "store/storage/users_file_count.h"

namespace corvanta {
namespace {

// A range longer than this many days is cut: a per-day report of it would
// be larger than anyone reads (and a day count from the link is untrusted).
constexpr int kMaxRangeDays = 366 * 100;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int YearOf(int day) {
  const auto parts = DecodeDayDate(day);
  return parts ? parts->year : 0;
}

std::string FirstAlias(std::string_view aliases) {
  return Trim(aliases.substr(0, aliases.find(';')));
}

void AddInto(UserStatCounters& into, const UserStatCounters& from) {
  for (std::size_t i = 0; i < into.size(); ++i) into[i] += from[i];
}

// Little-endian fields of a record: one load each on a little-endian host.
std::int32_t RecordInt(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    return LoadLE<std::int32_t>(p);
  }
}

double RecordDouble(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    return LoadDoubleLE(p);
  }
}

// A counter: negative ones count as 0.
std::int64_t Counter(const std::uint8_t* p) {
  return std::max<std::int32_t>(RecordInt(p), 0);
}

// The decimal text of a daily value at `out` (room for 20 characters);
// returns its end. Most daily values are small: those take no call.
char* WriteDayValue(char* out, std::int64_t value) {
  if (value >= 0 && value < 1000) {
    const int v = static_cast<int>(value);
    if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
    *out++ = static_cast<char>('0' + v % 10);
    return out;
  }
  return std::to_chars(out, out + 20, value).ptr;
}

void AppendNumber(std::string& out, std::int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

// Counts and amounts (bytes shown as kB) of one line, each with ",".
void AppendPlainFields(std::string& out, const UserStatCounters& c) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    AppendNumber(out, i % 2 == 1 ? c[i] / 1024 : c[i]);
    out += ',';
  }
}

// Adds the records of one statistics file whose day lies in [from, to],
// decoded in place as DecodeUserStatRecords decodes them. `stats.days`
// holds one entry per day of the range when `per_day`.
void TakeRecords(std::string_view bytes, int from, int to, bool per_day,
                 FolderStatistics& stats) {
  for (std::size_t at = 0; at + kUserStatRecordSize <= bytes.size(); at += kUserStatRecordSize) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const double value = RecordDouble(p);
    if (!(value > -1e7 && value < 1e7)) continue;  // no date (NaN included)
    const int day = static_cast<int>(std::floor(value));
    if (day < from || day > to) continue;
    // File order: messages received, sent, sent out; bytes the same.
    const std::int64_t c0 = Counter(p + 8), c1 = Counter(p + 20), c2 = Counter(p + 12),
                       c3 = Counter(p + 24), c4 = Counter(p + 16), c5 = Counter(p + 28);
    const auto add = [&](UserStatCounters& into) {
      into[0] += c0;
      into[1] += c1;
      into[2] += c2;
      into[3] += c3;
      into[4] += c4;
      into[5] += c5;
    };
    add(stats.totals);
    if (per_day) add(stats.days[static_cast<std::size_t>(day - from)]);
  }
}

// Resets `stats` for the range and adds the folder's "userstat.dat" and the
// yearly file of every year of the range. `read` takes a name relative to
// the folder and returns the file's bytes (anything a string_view can be
// made of), nothing when missing or unreadable.
template <class Read>
void CollectFolderStatistics(const UserStatRange& range, FolderStatistics& stats,
                             const Read& read) {
  const int from = range.from;
  const int to = std::min(range.to, range.from + kMaxRangeDays);
  stats.totals = {};
  if (range.per_day && to >= from)
    stats.days.assign(static_cast<std::size_t>(to - from + 1), {});
  else
    stats.days.clear();
  const auto take = [&](const std::string& name) {
    if (const auto bytes = read(name))
      TakeRecords(std::string_view(*bytes), from, to, range.per_day, stats);
  };
  take("userstat.dat");
  if (to < from) return;
  // Every year of the range has its file, not only the first and the last.
  const int first_year = YearOf(from), last_year = YearOf(to);
  for (int year = first_year; year > 0 && year <= last_year; ++year)
    take("~Stat/" + std::to_string(year) + ".dat");
}

// Reads the regular file `relative` beneath the open folder `folder_fd` as
// ReadFileBytes reads a file (at most 64 MiB) into `data`, reusing its
// storage from file to file; false when it cannot be opened or read.
bool ReadBeneath(int folder_fd, const std::string& relative, std::string& data,
                 std::vector<char>& chunk) {
  constexpr std::size_t kMaxBytes = 64u << 20;
  data.clear();
  if (folder_fd < 0) return false;
  const int fd = OpenPlainFileBeneath(folder_fd, relative, O_RDONLY);
  if (fd < 0) return false;
  while (data.size() < kMaxBytes) {
    const std::size_t want = std::min(chunk.size(), kMaxBytes - data.size());
    const ssize_t n = ::read(fd, chunk.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

double Later(double a, double b) {
  return b > a ? b : a;
}

}  // namespace

std::vector<UserStatDay> DecodeUserStatRecords(std::string_view bytes) {
  std::vector<UserStatDay> out;
  out.reserve(bytes.size() / kUserStatRecordSize);
  for (std::size_t at = 0; at + kUserStatRecordSize <= bytes.size(); at += kUserStatRecordSize) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
    const double day = LoadDoubleLE(p);
    if (!(day > -1e7 && day < 1e7)) continue;  // no date (NaN included)
    UserStatDay d;
    d.day = static_cast<int>(std::floor(day));
    // File order: messages received, sent, sent out; bytes the same.
    const std::int32_t v[6] = {LoadLE<std::int32_t>(p + 8),  LoadLE<std::int32_t>(p + 12),
                               LoadLE<std::int32_t>(p + 16), LoadLE<std::int32_t>(p + 20),
                               LoadLE<std::int32_t>(p + 24), LoadLE<std::int32_t>(p + 28)};
    const int order[6] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i) d.counters[i] = std::max<std::int32_t>(v[order[i]], 0);
    out.push_back(d);
  }
  return out;
}

Bytes EncodeUserStatRecord(const UserStatDay& d) {
  Bytes out(kUserStatRecordSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  StoreDoubleLE(p, d.day);
  const int order[6] = {0, 2, 4, 1, 3, 5};  // file slot i holds report counter order[i]
  for (int i = 0; i < 6; ++i)
    StoreLE<std::int32_t>(p + 8 + 4 * i, static_cast<std::int32_t>(d.counters[order[i]]));
  return out;
}

std::optional<UserAccessTimes> DecodeUserAccess(std::string_view bytes) {
  if (bytes.size() < kUserAccessSize) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  UserAccessTimes t;
  t.last_sent = LoadDoubleLE(p);
  t.last_received = LoadDoubleLE(p + 8);
  t.last_login = LoadDoubleLE(p + 16);
  return t;
}

std::optional<int> ParseReportDate(std::string_view text) {
  text = std::string_view(text).substr(0, 10);
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return std::nullopt;
  DateTimeParts parts;
  parts.year = static_cast<int>(LeadingInteger(text.substr(0, 4)));
  parts.month = static_cast<int>(LeadingInteger(text.substr(5, 2)));
  parts.day = static_cast<int>(LeadingInteger(text.substr(8, 2)));
  const auto day = EncodeDayDate(parts);
  if (!day) return std::nullopt;
  return static_cast<int>(*day);
}

FolderStatistics ReadFolderStatistics(const std::string& folder, const UserStatRange& range,
                                      const StatFileReader& read) {
  FolderStatistics stats;
  CollectFolderStatistics(range, stats,
                          [&](const std::string& name) { return read(folder + name); });
  return stats;
}

UserStatReport::UserStatReport(UserStatRange range) : range_(range) {
  text_ = std::string(kUserStatHeader) + "\r\n";
}

void UserStatReport::AddAccount(std::string_view domain, std::string_view alias,
                                const FolderStatistics& stats,
                                const std::optional<UserAccessTimes>& access,
                                std::int64_t message_count, std::int64_t message_bytes) {
  const std::size_t line_start = text_.size();
  text_.append(domain);
  text_ += ',';
  text_.append(alias);
  text_ += ',';
  if (range_.per_day) {
    // Each of the six lists is written into one scratch buffer (a number
    // takes at most 20 characters and its ";") and appended at once.
    const std::size_t most = 6 * (stats.days.size() * 21 + 1);
    if (scratch_.size() < most) scratch_.resize(most);
    char* out = scratch_.data();
    for (std::size_t i = 0; i < 6; ++i) {
      for (const UserStatCounters& day : stats.days) {
        out = WriteDayValue(out, i % 2 == 1 ? day[i] / 1024 : day[i]);
        *out++ = ';';
      }
      *out++ = ',';
    }
    text_.append(scratch_.data(), out);
  } else {
    AppendPlainFields(text_, stats.totals);
  }
  UserAccessTimes times = access.value_or(UserAccessTimes{});
  text_ += DateTimeText(times.last_sent);
  text_ += ',';
  text_ += DateTimeText(times.last_received);
  text_ += ',';
  text_ += DateTimeText(times.last_login);
  text_ += ',';
  AppendNumber(text_, message_count);
  text_ += ',';
  AppendNumber(text_, message_bytes / 1024);
  text_ += ",\r\n";
  if (expected_ > 1) {
    // Lines differ in their numbers' lengths: a quarter more leaves room.
    const std::size_t line = text_.size() - line_start;
    text_.reserve(text_.size() + line * (expected_ - 1) / 4 * 5 + 4096);
    AdviseHugePages(text_.data(), text_.capacity());
    expected_ = 0;
  }
  AddInto(totals_, stats.totals);
  latest_.last_sent = Later(latest_.last_sent, times.last_sent);
  latest_.last_received = Later(latest_.last_received, times.last_received);
  latest_.last_login = Later(latest_.last_login, times.last_login);
  count_ += message_count;
  bytes_ += message_bytes;
}

void UserStatReport::AddMailFolder(const FolderStatistics& stats) {
  text_ += "-,-,";
  AppendPlainFields(text_, stats.totals);
  text_ += ",,,,,\r\n";
  AddInto(totals_, stats.totals);
}

std::string UserStatReport::Finish() {
  std::string text = std::move(text_);
  text += "*,*,";
  AppendPlainFields(text, totals_);
  text += DateTimeText(latest_.last_sent) + "," +
          DateTimeText(latest_.last_received) + "," + DateTimeText(latest_.last_login) + "," +
          std::to_string(count_) + "," + std::to_string(bytes_ / 1024) + ",\r\n";
  return text;
}

UserStatFilter::UserStatFilter(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed == "*") {
    everything_ = true;
    return;
  }
  for (const std::string& item : SplitAll(trimmed, ';')) {
    std::string entry = Lower(Trim(item));
    if (entry.starts_with('@')) entry.erase(0, 1);
    if (entry.empty()) continue;
    const auto at = entry.find('@');
    if (at == std::string::npos)
      entries_.push_back({{}, entry});
    else
      entries_.push_back({entry.substr(0, at), entry.substr(at + 1)});
  }
}

bool UserStatFilter::DomainMatches(std::string_view domain) const {
  if (everything_) return true;
  const std::string lower = Lower(domain);
  for (const Entry& entry : entries_)
    if (WildcardMatch(lower, entry.domain)) return true;
  return false;
}

bool UserStatFilter::AccountMatches(std::string_view domain, std::string_view aliases) const {
  if (everything_) return true;
  const std::string lower_domain = Lower(domain);
  for (const Entry& entry : entries_) {
    if (!WildcardMatch(lower_domain, entry.domain)) continue;
    if (entry.alias.empty()) return true;
    for (const std::string& alias : SplitAll(Lower(aliases), ';'))
      if (WildcardMatch(Trim(alias), entry.alias)) return true;
  }
  return false;
}

namespace {

// The number of account records in the users.cfg files of the domains the
// filter takes, from the files' sizes alone; nothing for a database.
std::size_t ExpectedAccounts(Store& store, const UserStatFilter& filter) {
  if (store.UsesDatabase()) return 0;
  std::size_t records = 0;
  const int domains = store.Domains().Count();
  for (int index = 0; index < domains; ++index) {
    const std::string domain = store.Domains().GetDomainName(index);
    if (domain.empty() || !filter.DomainMatches(domain)) continue;
    records += static_cast<std::size_t>(UsersFileRecordCount(store, domain));
  }
  return records;
}

}  // namespace

std::optional<std::string> BuildUserStatistics(Store& store, std::string_view from,
                                               std::string_view to, std::string_view filter_text,
                                               bool per_day) {
  const auto first = ParseReportDate(from);
  const auto last = ParseReportDate(to);
  if (!first || !last) return std::nullopt;
  const UserStatRange range{*first, *last, per_day};
  const UserStatFilter filter(filter_text);
  const StatFileReader read = [](const std::string& path) -> std::optional<Bytes> {
    FileContent content = ReadFileBytes(path, 64u << 20);
    if (content.outcome != ReadOutcome::Read) return std::nullopt;
    return std::move(content.data);
  };
  const ServerLayout& layout = store.Layout();
  UserStatReport report(range);
  report.ExpectAccounts(ExpectedAccounts(store, filter));
  // Reused for every account: the statistics, a file's bytes, the read buffer.
  FolderStatistics stats;
  std::string file;
  std::vector<char> chunk(65536);
  const int domains = store.Domains().Count();
  for (int index = 0; index < domains; ++index) {
    const std::string domain = store.Domains().GetDomainName(index);
    if (domain.empty() || !filter.DomainMatches(domain)) continue;
    AccountCursor cursor;
    if (!store.BeginAccounts(cursor, domain, 0, "")) continue;
    while (!store.NextAccount(cursor)) {
      const AccountRecord& account = cursor.Record();
      if (account.Get(account::common::AccountKind) != 0) continue;
      const std::string aliases = account.Get(account::common::Alias);
      if (!filter.AccountMatches(domain, aliases)) continue;
      const std::string mailbox = account.Get(account::user::MailBoxPath);
      std::optional<UserAccessTimes> access;
      MessageFileCount messages;
      if (!HasDotComponent(mailbox)) {
        std::string folder = NativePath(layout.MailboxFolder(mailbox, false, {}));
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // The mailbox folder is opened once, as ReadFileBytes opens the
        // folder of each of its files, and its files are opened beneath it.
        std::string name;
        const int folder_fd = OpenParentFolder(folder + "userstat.dat", name);
        const auto read_beneath = [&](const std::string& relative) -> std::optional<std::string_view> {
          if (!ReadBeneath(folder_fd, relative, file, chunk)) return std::nullopt;
          return std::string_view(file);
        };
        CollectFolderStatistics(range, stats, read_beneath);
        if (const auto bytes = read_beneath("useraccess.dat")) access = DecodeUserAccess(*bytes);
        // The walk takes the descriptor over and closes it.
        if (folder_fd >= 0) messages = CountMessageFilesAt(folder_fd);
      } else {
        stats.totals = {};
        stats.days.clear();
        if (per_day)
          stats.days.assign(static_cast<std::size_t>(std::max(0, range.to - range.from + 1)), {});
      }
      report.AddAccount(domain, FirstAlias(aliases), stats, access, messages.files, messages.bytes);
    }
    store.EndAccounts(cursor);
  }
  if (filter.everything()) {
    std::string mail = NativePath(IncludeTrailingBackslash(layout.Paths.MailDir));
    if (!mail.empty() && mail.back() != '/') mail += '/';
    report.AddMailFolder(ReadFolderStatistics(mail, range, read));
  }
  return report.Finish();
}

UserStatChartData ReadUserStatChart(std::string_view report, int column, int day_count) {
  UserStatChartData data;
  data.days.assign(static_cast<std::size_t>(std::max(day_count, 0)), 0);
  bool header = true;
  for (const std::string& raw : SplitTextLines(report)) {
    if (header) {
      header = false;
      continue;
    }
    if (raw.starts_with('-')) continue;
    const std::vector<std::string> fields = SplitAll(raw, ',');
    if (raw.starts_with('*')) {
      data.totals = fields;
      continue;
    }
    if (column < 0 || static_cast<std::size_t>(column) >= fields.size()) continue;
    const std::vector<std::string> values = SplitAll(fields[static_cast<std::size_t>(column)], ';');
    for (std::size_t day = 0; day < values.size() && day < data.days.size(); ++day)
      data.days[day] += LeadingInteger(values[day]);
  }
  return data;
}

}  // namespace corvanta
