/*
 * Converts the watchdog data between its stored forms: the general settings record with its
 * embedded global schedule block, and one comma-separated line per watched server.
 * ParseWatchedServer and BuildWatchedServer use the same field order; percent-encoding protects
 * the free-text fields and Base64 the schedule block. CheckWatchedServer guards the fields that
 * are written without encoding.
 */
#include "other/watchdog_config.h"

#include "platform/ansi_text.h"
#include "platform/base64.h"
#include "platform/percent_codec.h"

namespace corvanta {

WatchdogRecord WatchdogRecord::FromBytes(std::string_view data) {
  WatchdogRecord record;
  record.Assign(data);
  return record;
}

ScheduleBlock GetGlobalSchedule(const WatchdogRecord& record) {
  return ScheduleBlock::FromBytes(record.Get(watchdog::GlobalSchedule));
}

void SetGlobalSchedule(WatchdogRecord& record, const ScheduleBlock& block) {
  record.Set(watchdog::GlobalSchedule, block.View());
}

std::string WatchdogFileContent(const WatchdogRecord& record) {
  // A record that is neither active nor has a report address yields empty content.
  if (!record.Get(watchdog::Active) && record.Get(watchdog::ReportEmail).empty()) return {};
  return std::string(record.View());
}

namespace {

// A missing field reads as empty, and every field is trimmed.
std::string Field(const std::vector<std::string>& fields, std::size_t i) {
  return i < fields.size() ? Trim(fields[i]) : std::string();
}

// A block from its Base64 text; a zero block when the text is empty or not
// Base64.
ScheduleBlock DecodeSchedule(std::string_view text) {
  if (text.empty()) return {};
  const auto bytes = Base64Decode(text);
  return bytes ? ScheduleBlock::FromBytes(*bytes) : ScheduleBlock{};
}

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

}  // namespace

WatchedServer ParseWatchedServer(std::string_view line) {
  const std::vector<std::string> fields = SplitAll(line, ',');
  WatchedServer server;
  const std::string first = Field(fields, 0);
  // The first field splits at its first colon: "host:80" gives Host "host" and Port "80". Without
  // a colon the whole field is the host and Port keeps its default; the host is decoded after the
  // split, so an encoded colon inside it survives.
  const std::size_t colon = first.find(':');
  server.Host = PercentDecode(Trim(first.substr(0, colon)));
  if (colon != std::string::npos) server.Port = Trim(first.substr(colon + 1));
  server.DownMinutes = Field(fields, 1);
  server.ReportEmail = Field(fields, 2);
  server.SendText = PercentDecode(Field(fields, 3));
  server.RegEx = PercentDecode(Field(fields, 4));
  server.DownloadFile = PercentDecode(Field(fields, 5));
  server.Schedule = DecodeSchedule(Field(fields, 6));
  server.Description = PercentDecode(Field(fields, 7));
  return server;
}

std::string BuildWatchedServer(const WatchedServer& server) {
  // The schedule is written only when it has entries; an empty field parses back as a zero block.
  const std::string schedule =
      EntryCount(server.Schedule) > 0 ? Base64Encode(server.Schedule.View()) : std::string();
  // Port, DownMinutes and ReportEmail are written raw, which is why CheckWatchedServer rejects
  // separators in them.
  return PercentEncode(server.Host) + ":" + server.Port + "," + server.DownMinutes + "," +
         server.ReportEmail + "," + PercentEncode(server.SendText) + "," +
         PercentEncode(server.RegEx) + "," + PercentEncode(server.DownloadFile) + "," + schedule +
         "," + PercentEncode(server.Description);
}

std::optional<std::string> CheckWatchedServer(const WatchedServer& server) {
  // A comma, CR or LF in a raw field would split the line or the file, though the message names
  // only the comma.
  for (const std::string* field : {&server.Port, &server.DownMinutes, &server.ReportEmail})
    if (HasAny(*field, ",\r\n"))
      return "The port, the down minutes and the report address must not contain \",\".";
  return std::nullopt;
}

// The test ignores case and matches the scheme anywhere in the text, not only at its start.
bool IsWatchedUrl(std::string_view host) {
  const std::string lower = LowerAnsi(host);
  return lower.find("http://") != std::string::npos || lower.find("https://") != std::string::npos;
}

}  // namespace corvanta
