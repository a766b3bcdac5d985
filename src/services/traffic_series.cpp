#include "services/traffic_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_object.h"
#include "shell/xml/xml_tag.h"

namespace corvanta {
namespace {

constexpr const char* kStatAttributes[kTrafficStatCount] = {
    "SERVERVOLUME", "CLIENTVOLUME", "CONNECTIONS", "RECEIVED", "SENT",   "FAILED",
    "RBL",          "VIRUS",        "CF",          "SPAM",     "TARPIT", "FILTER"};
// ChartCategory index -> TrafficStat.
constexpr int kStatOfCategory[12] = {2, 0, 1, 3, 4, 5, 9, 7, 8, 6, 10, 11};
// Bounds of the dates a series is computed for, and of its length: a
// request from the link never makes the server walk centuries.
constexpr double kLastDay = 2958465;  // 9999-12-31
constexpr std::size_t kMaxBuckets = 400 * kSlotsPerDay;

// The value of the leading optional sign and digits, saturated to 64 bits.
std::int64_t LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (INT64_MAX - 9) / 10) return negative ? INT64_MIN + 1 : INT64_MAX;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::uint32_t Saturated32(std::int64_t value) {
  const std::uint64_t magnitude = value < 0 ? static_cast<std::uint64_t>(-value) : value;
  return magnitude > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(magnitude);
}

// Whole day number and whole minute of the day of a date-time.
struct DayMinute {
  std::int64_t day;
  int minute;
};
DayMinute SplitDayMinute(double t) {
  const double day = std::floor(t);
  // A few microseconds of slack so that 10:30:00 encoded as a double is not
  // read as 10:29.
  int minute = static_cast<int>(std::floor((t - day) * 1440.0 + 1e-6));
  if (minute > 1439) minute = 1439;
  return {static_cast<std::int64_t>(day), minute};
}

// The value TXMLObject::GetAttribute(name) gives for an element parsed from
// a start tag whose text after the element name is `rest`: the attributes
// are split as TXMLObject reads them, one whose unescaped value is empty is
// not kept, and the value is cut to kMaxAttributeLength. Plain ASCII without
// "&" is its own value and is returned as a view into `rest`; anything else
// goes through the same unescape and escape steps into `scratch`.
std::string_view TagAttribute(std::string_view rest, std::string_view name, std::string& scratch) {
  std::string_view result;
  xml_tag::ForEachAttribute(rest, [&](std::string_view found, std::string_view value) {
    if (found != name) return true;
    const bool plain = std::none_of(value.begin(), value.end(), [](char v) {
      return v == '&' || static_cast<unsigned char>(v) >= 0x80;
    });
    if (plain) {
      if (value.empty()) return true;
      result = value.substr(0, TXMLObject::kMaxAttributeLength);
      return false;
    }
    scratch = UnescapeText(value);
    if (scratch.empty()) return true;
    scratch = UnescapeText(EscapeText(scratch));
    if (scratch.size() > TXMLObject::kMaxAttributeLength)
      scratch.resize(TXMLObject::kMaxAttributeLength);
    result = scratch;
    return false;
  });
  return result;
}

}  // namespace

const TrafficService* FindTrafficService(int code) {
  for (const TrafficService& service : kTrafficServices)
    if (service.code == code) return &service;
  return nullptr;
}

const char* TrafficStatAttribute(int stat) {
  return stat >= 0 && stat < kTrafficStatCount ? kStatAttributes[stat] : nullptr;
}

int TrafficStatOfCategory(int category_index) {
  return category_index >= 0 && category_index < 12 ? kStatOfCategory[category_index] : 2;
}

const ChartPeriod& ChartPeriodAt(int index) {
  return kChartPeriods[index >= 0 && index < 3 ? index : 0];
}

std::string StatusDayFileName(std::string_view program_dir, char letter, int day) {
  const auto parts = DecodeDayDate(day);
  if (!parts) return {};
  char name[32];
  std::snprintf(name, sizeof name, "status\\%04d\\%c%04d%02d%02d.xml", parts->year, letter,
                parts->year, parts->month, parts->day);
  return JoinPath(program_dir, name);
}

// The day file is scanned in place rather than built into a TXMLObject tree:
// a month chart reads 31 files of 288 samples, and the tree's per-element and
// per-attribute strings cost several times the file read. The scan follows
// TXMLObject::Parse step by step (tag ends, closing tags, depth bound, end of
// parsing on damage) and reads values as GetAttribute gives them, so both
// ways give the same slots.
DaySlots ParseDaySlots(std::string_view document, int stat) {
  DaySlots slots{};
  const char* attribute = TrafficStatAttribute(stat);
  if (!attribute) return slots;
  const bool on_messages = stat >= 3;
  std::string scratch;
  std::size_t depth = 0;  // elements open, the day element outermost
  int sample_slot = -1;   // slot of the open sample; -1 when it counts nowhere
  bool messages_seen = false;
  std::size_t i = 0;
  while (i < document.size()) {
    const std::size_t lt = document.find('<', i);
    if (lt == std::string_view::npos) break;
    const std::size_t gt = document.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    const std::string_view tag = document.substr(lt + 1, gt - lt - 1);
    i = gt + 1;

    if (!tag.empty() && tag.front() == '/') {
      if (depth == 0) break;
      if (--depth == 0) break;  // the day element is complete
      if (depth == 1) sample_slot = -1;
      continue;
    }

    std::size_t name_length = 0;
    while (name_length < tag.size() && xml_tag::IsNameChar(tag[name_length])) ++name_length;
    if (name_length == 0) continue;
    if (depth >= TXMLObject::kMaxDepth) break;

    const bool self_closing = tag.back() == '/';
    const std::size_t rest_end = self_closing ? tag.size() - 1 : tag.size();
    const std::string_view rest = rest_end > name_length
                                      ? tag.substr(name_length, rest_end - name_length)
                                      : std::string_view();
    if (depth == 0) {
      if (self_closing) break;  // a day without samples
    } else if (depth == 1) {
      sample_slot = -1;
      messages_seen = false;
      const std::int64_t time = LeadingInteger(TagAttribute(rest, "TIME", scratch));
      if (time >= 0) {  // no slot before midnight
        const int slot = static_cast<int>(time % kSlotsPerDay);
        slots[slot] =
            on_messages ? 0 : Saturated32(LeadingInteger(TagAttribute(rest, attribute, scratch)));
        if (on_messages && !self_closing) sample_slot = slot;
      }
    } else if (depth == 2 && sample_slot >= 0 && !messages_seen &&
               tag.substr(0, name_length) == "MESSAGES") {
      // The first MESSAGES child of the sample holds its message counters.
      messages_seen = true;
      slots[sample_slot] = Saturated32(LeadingInteger(TagAttribute(rest, attribute, scratch)));
    }
    if (!self_closing) ++depth;
  }
  return slots;
}

DaySlots LoadDaySlots(std::string_view path, int stat) {
  FileContent file = ReadFileBytes(path, 64 << 20);
  if (file.outcome != ReadOutcome::Read) return DaySlots{};
  return ParseDaySlots(file.data, stat);
}

TTrafficData LoadTrafficSeries(std::string_view program_dir, int service_code, int stat,
                               int step_minutes, double from, double to) {
  TTrafficData data;
  const TrafficService* service = FindTrafficService(service_code);
  if (!service || !TrafficStatAttribute(stat) || step_minutes < 5 || 1440 % step_minutes != 0 ||
      step_minutes % 5 != 0 || !std::isfinite(from) || !std::isfinite(to) || from < 1 ||
      to > kLastDay || to < from)
    return data;
  const DayMinute first = SplitDayMinute(from);
  const DayMinute last = SplitDayMinute(to);
  const std::int64_t per_day = 1440 / step_minutes;
  const std::int64_t count =
      (last.day - first.day) * per_day + last.minute / step_minutes - first.minute / step_minutes;
  if (count <= 0 || static_cast<std::size_t>(count) > kMaxBuckets) return data;
  data.reserve(count);
  const int slots_per_bucket = step_minutes / 5;
  std::int64_t day = first.day;
  std::int64_t bucket_of_day = first.minute / step_minutes;
  std::int64_t loaded_day = -1;
  DaySlots slots{};
  for (std::int64_t k = 0; k < count; ++k) {
    if (day != loaded_day) {
      slots = LoadDaySlots(StatusDayFileName(program_dir, service->letter, static_cast<int>(day)),
                           stat);
      loaded_day = day;
    }
    std::uint64_t sum = 0;
    const std::int64_t first_slot = bucket_of_day * slots_per_bucket;
    for (int s = 0; s < slots_per_bucket; ++s) sum += slots[first_slot + s];
    const double start =
        static_cast<double>(day) + static_cast<double>(bucket_of_day * step_minutes) / 1440.0;
    data.push_back({start, sum > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(sum)});
    if (++bucket_of_day == per_day) {
      bucket_of_day = 0;
      ++day;
    }
  }
  return data;
}

Bytes EncodeTrafficData(const TTrafficData& data) {
  Bytes bytes(data.size() * kTrafficSampleSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (const TrafficSample& sample : data) {
    StoreDoubleLE(p, sample.start);
    StoreLE<std::uint32_t>(p + 8, sample.value);
    p += kTrafficSampleSize;
  }
  return bytes;
}

TTrafficData DecodeTrafficData(std::string_view bytes) {
  TTrafficData data(bytes.size() / kTrafficSampleSize);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (TrafficSample& sample : data) {
    sample.start = LoadDoubleLE(p);
    sample.value = LoadLE<std::uint32_t>(p + 8);
    p += kTrafficSampleSize;
  }
  return data;
}

ChartTotals ComputeChartTotals(const TTrafficData& data) {
  ChartTotals totals;
  for (const TrafficSample& sample : data) {
    totals.total += sample.value;
    if (sample.value > totals.peak) totals.peak = sample.value;
  }
  const std::uint64_t axis = (static_cast<std::uint64_t>(totals.peak) * 10 + 8) / 9;
  totals.axis_max = static_cast<std::uint32_t>(
      std::max<std::uint64_t>(std::min<std::uint64_t>(axis, UINT32_MAX), 4));
  if (!data.empty()) {
    const std::uint64_t n = data.size();
    std::uint64_t q = totals.total / n;
    const std::uint64_t r = totals.total % n;
    // Half to even: round up above the half, and at the half when q is odd.
    if (r * 2 > n || (r * 2 == n && (q & 1))) ++q;
    totals.average = q;
  }
  return totals;
}

std::string TrafficChartTitle(std::string_view service, std::string_view category,
                              std::string_view period) {
  std::string title(9, ' ');
  title.append(service).append(" / ").append(category).append(" - ").append(period);
  return title;
}

}  // namespace corvanta
