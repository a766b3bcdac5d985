/*
 * Serves each monitor view from one of two sources, chosen on every call by RemoteMode. Remotely,
 * it builds a pseudo path with the monitor_requests helpers, sends it through Operations and
 * decodes the reply. Locally, it runs the same engines on the installation's files, using
 * local_queue_ for the message queues. Because the mode is asked per call, a change of mode takes
 * effect on the next request. A failed remote request turns into an empty result, not an error.
 */
#include "services/monitor_operations.h"

#include "link/server_path.h"
#include "platform/win_path.h"
#include "services/log_extract.h"
#include "services/monitor_requests.h"

namespace corvanta {

// The local queue's account lookup is a lambda that holds `operations` by reference and always
// passes true (cache allowed), so it stays valid only while `operations` does.
MonitorOperations::MonitorOperations(Operations& operations)
    : operations_(operations),
      local_queue_(operations.Layout(), [&operations](std::string_view address) {
        return operations.LookupAccount(address, true);
      }) {}

TTrafficData MonitorOperations::TrafficSeries(int service_code, int stat, int step, double from,
                                              double to) {
  if (RemoteMode()) {
    const auto reply =
        operations_.DownloadPseudoPath(TrafficSeriesPath(service_code, stat, from, to, step));
    return reply ? DecodeTrafficData(*reply) : TTrafficData{};
  }
  // An unknown service code skips the notice but still loads the series. The notice's result is
  // ignored, so the series is read from the files as they stand.
  if (const TrafficService* service = FindTrafficService(service_code))
    (void)operations_.PostServiceMessage(static_cast<std::uint8_t>(service->notify), 1280, 256, 0);
  return LoadTrafficSeries(operations_.Layout().Paths.ProgramDir, service_code, stat, step, from,
                           to);
}

std::optional<StorageStatistics> MonitorOperations::Storage(std::string_view domain,
                                                            std::string_view address,
                                                            const StorageWalkProgress& progress) {
  if (RemoteMode()) {
    const auto reply = operations_.ReadStorageStatistics(domain, address);
    return reply ? StorageStatistics::Decode(*reply) : std::nullopt;
  }
  return ComputeStorageStatistics(
      operations_.LocalStore(), domain, address,
      [this](std::string_view a) { return operations_.LookupAccount(a, true); }, progress);
}

std::vector<TMessageQueue> MonitorOperations::ListQueue(std::uint8_t code,
                                                        std::string_view address) {
  if (RemoteMode()) {
    const auto reply =
        operations_.DownloadPseudoPath(QueueListPath(kQueueListLimit, code, address));
    return reply ? DecodeQueueEntries(*reply) : std::vector<TMessageQueue>{};
  }
  return local_queue_.ListQueue(kQueueListLimit, code, address);
}

bool MonitorOperations::ApplyQueueActions(const std::vector<TMessageQueue>& entries,
                                          std::string_view address) {
  // An empty list succeeds at once, with no upload and no file touched.
  if (entries.empty()) return true;
  if (RemoteMode())
    return operations_.UploadPseudoPath(QueueActionsPath(address), EncodeQueueEntries(entries));
  local_queue_.ApplyQueueActions(entries, address);
  return true;
}

std::string MonitorOperations::ReadMessage(std::uint8_t folder, std::string_view name,
                                           std::string_view address) {
  // The name is checked before either branch, so a name holding a separator or ".." never reaches
  // the server request or the folder join below.
  if (!IsQueueFileName(name)) return {};
  if (RemoteMode()) {
    const auto path = operations_.DownloadPseudoPath(QueueFolderPath(folder, address));
    // The folder path ends in a backslash, so the name is simply appended. The whole path is then
    // encoded for the link, and the server confines it again.
    if (!path || path->empty()) return {};
    const std::string full = *path + std::string(name);
    const auto text = operations_.DownloadPseudoPath(
        MessageStartPath(EncodeServerPath(full, operations_.Layout().Paths)));
    return text.value_or(std::string());
  }
  const auto path = local_queue_.QueueFolder(folder, address);
  return path ? ReadMessageStart(*path + std::string(name)) : std::string();
}

std::optional<std::string> MonitorOperations::ReadLog(int code, int day, std::string_view from,
                                                      std::string_view to, bool strip_date,
                                                      std::int64_t skip) {
  if (RemoteMode())
    return operations_.DownloadPseudoPath(LogExtractPath(code, day, from, to, skip, strip_date));
  const auto file = LogFileName(operations_.Layout().Paths.LogDir, code, day);
  // A day with no log file gives empty text rather than nothing; only a failed remote request
  // gives nothing.
  if (!file) return std::string();
  return ReadLogExtract(NativePath(*file), code, from, to, strip_date, skip);
}

}  // namespace corvanta
