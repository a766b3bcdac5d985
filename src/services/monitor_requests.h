#pragma once
// The monitoring requests on the link. The console sends them as pseudo
// paths of CmdDownloadFile and CmdUploadFile (each already encoded: root
// "0", then a line feed or byte 0x10); admind answers them with
// MonitorServer, which runs the same engines the console runs locally.
//
//   "\n1" service "," stat "," B64(from) "," B64(to) "," step   traffic series
//   "\x10." limit "," code "," address                         queue listing
//   "\x10." address        (upload of TMessageQueue entries)    queue actions
//   "\n2" code "," address                                     queue folder
//   "\n/" encoded path                                         message start
//   "\n0" log code "," day "," from "," to "," skip "," 0|1      log extract
//   "\x10!"                                                    session lists (SMTP, POP3)
//   "\x10\"" 144-byte block (EncodeTranscriptRequest)          session transcript
// B64 is the Base64 text of the 8 bytes of a little-endian double.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/server/monitor_engine.h"
#include "platform/service_channel.h"
#include "services/message_queue.h"
#include "services/storage_statistics.h"
#include "store/storage/store.h"

namespace corvanta {

std::string TrafficSeriesPath(int service_code, int stat, double from, double to, int step);
std::string QueueListPath(int limit, std::uint8_t code, std::string_view address);
std::string QueueActionsPath(std::string_view address);
std::string QueueFolderPath(std::uint8_t code, std::string_view address);
std::string MessageStartPath(std::string_view encoded_full_path);
std::string LogExtractPath(int code, int day, std::string_view from, std::string_view to,
                           std::int64_t skip, bool strip_date);

// Admind's side. Every name from the link stays in its folder: queue
// files are plain names, message reads lie below the mail or temporary
// folder, and every file lies inside `inside_roots`.
class MonitorServer final : public MonitorEngine {
 public:
  // All must outlive the object. `inside_roots` tells whether a
  // Windows-form path lies inside the folders admind serves.
  MonitorServer(Store& store, ServiceChannel& services, QueueAccountLookup lookup,
                std::function<bool(std::string_view)> inside_roots);

  std::optional<Bytes> Download(std::string_view pseudo_path) override;
  bool Upload(std::string_view pseudo_path, std::string_view data) override;
  std::optional<Bytes> StorageStatistics(std::string_view domain,
                                         std::string_view address) override;
  std::optional<Bytes> UserStatistics(std::string_view from, std::string_view to,
                                      std::string_view filter, bool per_day) override;

 private:
  std::optional<Bytes> TrafficSeries(std::string_view fields);
  std::optional<Bytes> QueueList(std::string_view fields);
  std::optional<Bytes> QueueFolder(std::string_view fields);
  std::optional<Bytes> MessageStart(std::string_view encoded);
  std::optional<Bytes> LogExtract(std::string_view fields);
  std::optional<Bytes> SessionList();
  std::optional<Bytes> Transcript(std::string_view block);

  Store& store_;
  ServiceChannel& services_;
  QueueAccountLookup lookup_;
  std::function<bool(std::string_view)> inside_roots_;
  MessageQueue queue_;
};

}  // namespace corvanta
