/*
 * Holds both ends of the monitoring requests: the *Path functions build the console's pseudo
 * paths, and MonitorServer answers them on admind's side. Download switches on the first two bytes
 * it is given, a line feed or 0x10 and then a request letter, which are the bytes after the root
 * "0" in the built paths. Each handler splits the rest into comma fields, parses them strictly,
 * runs the engine the console would run locally and returns its encoded result. A malformed
 * request gives nothing, while a well-formed request that finds no file gives empty bytes.
 */
#include "services/monitor_requests.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "link/frame_codec.h"
#include "link/server/confined_path.h"
#include "platform/base64.h"
#include "platform/channel_protocol.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "services/log_extract.h"
#include "services/session_operations.h"
#include "services/sessions.h"
#include "services/traffic_series.h"
#include "services/user_statistics.h"

namespace corvanta {
namespace {

// Doubles travel as the Base64 text of their 8 little-endian bytes, so the exact value round-trips
// and the text holds no comma to break the field split.
std::string DoubleText(double value) {
  std::uint8_t bytes[8];
  StoreDoubleLE(bytes, value);
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes), 8));
}

std::optional<double> DoubleOf(std::string_view text) {
  const auto bytes = Base64Decode(text);
  // Anything that does not decode to exactly 8 bytes is rejected.
  if (!bytes || bytes->size() != 8) return std::nullopt;
  return LoadDoubleLE(reinterpret_cast<const std::uint8_t*>(bytes->data()));
}

template <typename T>
std::optional<T> NumberOf(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be a number: "12x", an empty field or a value out of range for T gives
  // nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The first `count` comma-separated fields; the last one takes the rest
// (an address may hold commas).
std::optional<std::vector<std::string_view>> SplitFields(std::string_view text, std::size_t count) {
  std::vector<std::string_view> fields;
  // Example: "5,1,a,b" with count 3 gives "5", "1" and "a,b". A text with fewer than count - 1
  // commas gives nothing.
  while (fields.size() + 1 < count) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(0, comma));
    text.remove_prefix(comma + 1);
  }
  fields.push_back(text);
  return fields;
}

// What fits in one reply frame.
constexpr std::size_t kMaxQueueEntries = (kMaxCommandBuffer - 4) / TMessageQueue::kSize;

}  // namespace

std::string TrafficSeriesPath(int service_code, int stat, double from, double to, int step) {
  return "0\n1" + std::to_string(service_code) + "," + std::to_string(stat) + "," +
         DoubleText(from) + "," + DoubleText(to) + "," + std::to_string(step);
}

// The listing and the actions share the "\x10." prefix; the server tells them apart as download or
// upload.
std::string QueueListPath(int limit, std::uint8_t code, std::string_view address) {
  return "0\x10." + std::to_string(limit) + "," + std::to_string(code) + "," + std::string(address);
}

std::string QueueActionsPath(std::string_view address) {
  return "0\x10." + std::string(address);
}

std::string QueueFolderPath(std::uint8_t code, std::string_view address) {
  return "0\n2" + std::to_string(code) + "," + std::string(address);
}

std::string MessageStartPath(std::string_view encoded_full_path) {
  return "0\n/" + std::string(encoded_full_path);
}

std::string LogExtractPath(int code, int day, std::string_view from, std::string_view to,
                           std::int64_t skip, bool strip_date) {
  return "0\n0" + std::to_string(code) + "," + std::to_string(day) + "," + std::string(from) + "," +
         std::string(to) + "," + std::to_string(skip) + "," + (strip_date ? "1" : "0");
}

// queue_ is built from the member lookup_, which is declared before it and so already holds the
// moved lookup when queue_ is constructed.
MonitorServer::MonitorServer(Store& store, ServiceChannel& services, QueueAccountLookup lookup,
                             std::function<bool(std::string_view)> inside_roots)
    : store_(store),
      services_(services),
      lookup_(std::move(lookup)),
      inside_roots_(std::move(inside_roots)),
      queue_(store.Layout(), lookup_) {}

std::optional<Bytes> MonitorServer::Download(std::string_view path) {
  if (path.size() < 2) return std::nullopt;
  const std::string_view rest = path.substr(2);
  if (path[0] == '\x10') {
    switch (path[1]) {
      case '.':
        return QueueList(rest);
      case '!':
        return SessionList();
      case '"':
        return Transcript(rest);
      default:
        return std::nullopt;
    }
  }
  if (path[0] != '\n') return std::nullopt;
  switch (path[1]) {
    case '1':
      return TrafficSeries(rest);
    case '2':
      return QueueFolder(rest);
    case '/':
      return MessageStart(rest);
    case '0':
      return LogExtract(rest);
    default:
      return std::nullopt;
  }
}

bool MonitorServer::Upload(std::string_view path, std::string_view data) {
  if (path.size() < 2 || path[0] != '\x10' || path[1] != '.') return false;
  // Every upload to this path counts as done. Trailing bytes short of a whole entry are dropped,
  // and failed actions are skipped inside ApplyQueueActions.
  queue_.ApplyQueueActions(DecodeQueueEntries(data), path.substr(2));
  return true;
}

std::optional<Bytes> MonitorServer::StorageStatistics(std::string_view domain,
                                                      std::string_view address) {
  const auto record = ComputeStorageStatistics(store_, domain, address, lookup_);
  if (!record) return std::nullopt;
  return record->Encode();
}

std::optional<Bytes> MonitorServer::TrafficSeries(std::string_view text) {
  const auto fields = SplitFields(text, 5);
  if (!fields) return std::nullopt;
  const auto service = NumberOf<int>((*fields)[0]);
  const auto stat = NumberOf<int>((*fields)[1]);
  const auto from = DoubleOf((*fields)[2]);
  const auto to = DoubleOf((*fields)[3]);
  const auto step = NumberOf<int>((*fields)[4]);
  if (!service || !stat || !from || !to || !step) return std::nullopt;
  const TrafficService* known = FindTrafficService(*service);
  if (!known) return std::nullopt;
  // The service is told to write its counters before the files are read. An unknown service code
  // gives nothing, without notifying any service.
  services_.SendServiceMessage(known->notify, 1280, 256, 0);
  return EncodeTrafficData(
      LoadTrafficSeries(store_.Layout().Paths.ProgramDir, *service, *stat, *step, *from, *to));
}

std::optional<Bytes> MonitorServer::QueueList(std::string_view text) {
  const auto fields = SplitFields(text, 3);
  if (!fields) return std::nullopt;
  const auto limit = NumberOf<int>((*fields)[0]);
  const auto code = NumberOf<int>((*fields)[1]);
  if (!limit || !code || *code < 0 || *code > 5) return std::nullopt;
  // The client's limit is capped so the encoded entries fit in one reply frame; codes outside 0 to
  // 5 were already rejected.
  const int capped = std::min<int>(*limit, static_cast<int>(kMaxQueueEntries));
  return EncodeQueueEntries(
      queue_.ListQueue(capped, static_cast<std::uint8_t>(*code), (*fields)[2]));
}

std::optional<Bytes> MonitorServer::QueueFolder(std::string_view text) {
  const auto fields = SplitFields(text, 2);
  if (!fields) return std::nullopt;
  const auto code = NumberOf<int>((*fields)[0]);
  if (!code || *code < 0 || *code > 5) return std::nullopt;
  return queue_.QueueFolder(static_cast<std::uint8_t>(*code), (*fields)[1]);
}

std::optional<Bytes> MonitorServer::MessageStart(std::string_view encoded) {
  const ServerPaths& paths = store_.Layout().Paths;
  const auto path = ConfineServerPath(encoded, paths);
  // ConfineServerPath decodes the link's path. The file name must then be a plain queue name, and
  // the folder checks that follow keep the read to message folders.
  if (!path || !IsQueueFileName(ExtractFileName(*path))) return std::nullopt;
  // Only messages: files below the mail folder or the temporary folder.
  const bool in_queues = (!paths.MailDir.empty() && ResolvesInside(*path, paths.MailDir)) ||
                         (!paths.TempDir.empty() && ResolvesInside(*path, paths.TempDir));
  // An empty inside_roots function skips that last check; an empty folder setting never matches.
  if (!in_queues || (inside_roots_ && !inside_roots_(*path))) return std::nullopt;
  return ReadMessageStart(*path);
}

std::optional<Bytes> MonitorServer::SessionList() {
  Bytes joined;
  for (ServiceKind kind : {ServiceKind::SMTP, ServiceKind::POP3}) {
    const auto list = services_.ChannelRequest(kind, BuildSessionListRequest());
    if (!list) continue;
    // Whole records only, so one service's torn tail cannot shift the next.
    joined.append(*list, 0, list->size() - list->size() % kSessionRecordSize);
  }
  // Gives empty bytes, not nothing, when neither service answered.
  return joined;
}

std::optional<Bytes> MonitorServer::Transcript(std::string_view block) {
  const auto request = DecodeTranscriptRequest(block);
  if (!request) return std::nullopt;
  const ServerLayout& layout = store_.Layout();
  const auto file =
      SessionLogFileName(layout.Paths.LogDir, layout.UniqueNamePrefix, request->record);
  // A record with no session log file name gives empty bytes.
  if (!file) return Bytes();
  if (inside_roots_ && !inside_roots_(*file)) return std::nullopt;
  // LocalTranscript is given a callback that sends message 1280 to both the SMTP and the POP3
  // service.
  return LocalTranscript(layout, request->record, request->start_time, [this] {
    services_.SendServiceMessage(ServiceKind::SMTP, 1280, 0, 0);
    services_.SendServiceMessage(ServiceKind::POP3, 1280, 0, 0);
  });
}

std::optional<Bytes> MonitorServer::UserStatistics(std::string_view from, std::string_view to,
                                                   std::string_view filter, bool per_day) {
  return BuildUserStatistics(store_, from, to, filter, per_day);
}

std::optional<Bytes> MonitorServer::LogExtract(std::string_view text) {
  const auto fields = SplitFields(text, 6);
  if (!fields) return std::nullopt;
  const auto code = NumberOf<int>((*fields)[0]);
  const auto day = NumberOf<int>((*fields)[1]);
  const auto skip = NumberOf<std::int64_t>((*fields)[4]);
  const std::string_view strip = (*fields)[5];
  if (!code || !day || !skip || (strip != "0" && strip != "1")) return std::nullopt;
  const auto file = LogFileName(store_.Layout().Paths.LogDir, *code, *day);
  if (!file) return Bytes();
  if (inside_roots_ && !inside_roots_(*file)) return std::nullopt;
  std::string extract =
      ReadLogExtract(NativePath(*file), *code, (*fields)[2], (*fields)[3], strip == "1", *skip);
  // More than one reply holds: whole lines up to the limit; the console's
  // next Refresh skips the lines it has and brings the rest.
  constexpr std::size_t kLimit = kMaxCommandBuffer - 4;
  // With a limit L, rfind looks for the last "\r\n" starting at or before L - 2, so the break
  // itself fits. The text is cut just before that break, dropping the partial line, and a text
  // with no break in range becomes empty.
  if (extract.size() > kLimit) {
    const auto cut = extract.rfind("\r\n", kLimit - 2);
    extract.resize(cut == std::string::npos ? 0 : cut);
  }
  return extract;
}

}  // namespace corvanta
