#pragma once
// The traffic chart's data: the services' per-day status files and the
// series of bucket sums drawn from them.
//
// A status file, ProgramDir + "status\" + yyyy + "\" + letter + yyyymmdd +
// ".xml", holds one element whose children are the five-minute samples of
// one day: attributes TIME (slot 0..287), SERVERVOLUME, CLIENTVOLUME,
// CONNECTIONS, and a child MESSAGES with RECEIVED, SENT, FAILED, RBL,
// VIRUS, CF, SPAM, TARPIT and FILTER. Every value counts its slot alone.
//
// TTrafficData travels as 12-byte samples back to back (little-endian):
//   0  8  double  start of the bucket, days since 1899-12-30
//   8  4  u32     sum of the counter over the bucket

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/service_kinds.h"

namespace corvanta {

inline constexpr int kSlotsPerDay = 288;
inline constexpr std::size_t kTrafficSampleSize = 12;

struct TrafficSample {
  double start = 0;  // days since 1899-12-30
  std::uint32_t value = 0;
  friend bool operator==(const TrafficSample&, const TrafficSample&) = default;
};
using TTrafficData = std::vector<TrafficSample>;

// One service of the chart (the ChartService items, in order).
struct TrafficService {
  const char* caption;
  int code;            // TrafficServiceCode
  char letter;         // status file prefix
  ServiceKind notify;  // the service told to write its counters before a local read
};
inline constexpr std::array<TrafficService, 6> kTrafficServices{{
    {"SMTP", 0, 's', ServiceKind::SMTP},
    {"POP3", 1, 'p', ServiceKind::POP3},
    {"IMAP", 8, 'm', ServiceKind::POP3},
    {"Instant Messaging", 9, 'i', ServiceKind::InstantMessaging},
    {"GroupWare", 10, 'g', ServiceKind::GroupWare},
    {"Web / Control", 3, 'c', ServiceKind::Control},
}};
// The entry of a TrafficServiceCode; null for an unknown code.
const TrafficService* FindTrafficService(int code);

// TrafficStat 0..11 and the ChartCategory items.
inline constexpr int kTrafficStatCount = 12;
// The attribute of `stat` (nothing beyond 0..11) and whether it sits on
// the MESSAGES child.
const char* TrafficStatAttribute(int stat);
// The ChartCategory items in their order, and the stat each selects.
inline constexpr std::array<const char*, 12> kChartCategories{
    "Connections",         "Server Data",           "Client Data",
    "Messages / Received", "Messages / Sent",       "Messages / Failed ",
    "Messages / Spam",     "Messages / Virus",      "Messages / Content Filter",
    "Messages / RBL",      "Messages / Tarpitting", "Messages / External Filter"};
int TrafficStatOfCategory(int category_index);

// The ChartView periods.
struct ChartPeriod {
  const char* caption;
  int step_minutes;
  int days;
  const char* legend;
  const char* axis_format;  // Qt date-time format of the time axis
};
inline constexpr std::array<ChartPeriod, 3> kChartPeriods{{
    {"1 Day", 5, 1, "Count (5 minutes)", "h:mm dd.MM."},
    {"1 Week", 30, 7, "Count (30 minutes)", "h:mm dd.MM."},
    {"1 Month", 120, 30, "Count (2 hours)", "d.MM.yyyy"},
}};
// Index 0 for anything outside 0..2.
const ChartPeriod& ChartPeriodAt(int index);

// The status file of service `letter` for day number `day`, Windows form.
std::string StatusDayFileName(std::string_view program_dir, char letter, int day);

// The 288 slot counters of one day file for `stat`: slot = TIME mod 288
// (negative TIME values are skipped), the later sample of a slot wins, the
// value is the absolute value of the attribute's leading integer (0 when
// missing). A missing or unreadable file gives zeros.
using DaySlots = std::array<std::uint32_t, kSlotsPerDay>;
DaySlots ParseDaySlots(std::string_view document, int stat);
DaySlots LoadDaySlots(std::string_view path, int stat);

// The buckets of `step_minutes` (a divisor of 1440) from the one holding
// `from` up to, not including, the one holding `to`; each day file is read
// once. `program_dir` is the installation folder. An unknown service or
// stat, a bad step or to < from gives no samples.
TTrafficData LoadTrafficSeries(std::string_view program_dir, int service_code, int stat,
                               int step_minutes, double from, double to);

Bytes EncodeTrafficData(const TTrafficData& data);
// floor(length / 12) samples; extra bytes are ignored.
TTrafficData DecodeTrafficData(std::string_view bytes);

// What the chart shows beside its line.
struct ChartTotals {
  std::uint64_t total = 0;
  std::uint32_t peak = 0;
  std::uint64_t average = 0;   // rounded half to even; 0 without samples
  std::uint32_t axis_max = 4;  // max(ceil(peak * 10 / 9), 4)
};
ChartTotals ComputeChartTotals(const TTrafficData& data);

// The chart's title: nine blanks, service, " / ", category, " - ", period.
std::string TrafficChartTitle(std::string_view service, std::string_view category,
                              std::string_view period);

}  // namespace corvanta
