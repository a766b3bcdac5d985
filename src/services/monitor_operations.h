#pragma once
// The monitor's operations, local or remote as Operations::RemoteMode
// says: locally the engines on the installation's files, remotely the
// server's answers to the same requests (monitor_requests.h). Failures
// are quiet: a view shows what it got.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/operations.h"
#include "services/message_queue.h"
#include "services/storage_statistics.h"
#include "services/traffic_series.h"

namespace corvanta {

class MonitorOperations {
 public:
  // `operations` must outlive the object.
  explicit MonitorOperations(Operations& operations);

  bool RemoteMode() const { return operations_.RemoteMode(); }

  // LoadTrafficSeries, after the service was told to write its counters.
  TTrafficData TrafficSeries(int service_code, int stat, int step, double from, double to);
  // GetStorageStatistics; nothing when it failed or was cancelled (the
  // progress applies to the local walk).
  std::optional<StorageStatistics> Storage(std::string_view domain, std::string_view address,
                                           const StorageWalkProgress& progress = {});
  // ListQueue with the listing limit of 2000.
  std::vector<TMessageQueue> ListQueue(std::uint8_t code, std::string_view address);
  // Actions of `entries`; false when they could not be sent.
  bool ApplyQueueActions(const std::vector<TMessageQueue>& entries, std::string_view address);
  // The start of a listed message; "" when it cannot be read.
  std::string ReadMessage(std::uint8_t folder, std::string_view name, std::string_view address);
  // The log extract; nothing when the remote request failed.
  std::optional<std::string> ReadLog(int code, int day, std::string_view from, std::string_view to,
                                     bool strip_date, std::int64_t skip);

 private:
  Operations& operations_;
  MessageQueue local_queue_;
};

}  // namespace corvanta
