#pragma once
// The monitoring engines admind answers with: the queue listing and
// actions, message and log reads and the traffic series travel as pseudo
// paths of CmdDownloadFile and CmdUploadFile (root "0" followed by a line
// feed or byte 0x10), the volume figures as CmdGetStorageStatistics, the
// user statistics report as CmdExtractLog. The
// engines live above the link; the program that serves installs them.
// Without one these requests are refused.

#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

class MonitorEngine {
 public:
  virtual ~MonitorEngine() = default;
  // The reply content for a pseudo path (the text after the root "0");
  // nothing when the request is refused.
  virtual std::optional<Bytes> Download(std::string_view pseudo_path) = 0;
  // Takes an upload to a pseudo path; false when refused.
  virtual bool Upload(std::string_view pseudo_path, std::string_view data) = 0;
  // The 84-byte statistics record; nothing when it could not be computed.
  virtual std::optional<Bytes> StorageStatistics(std::string_view domain,
                                                 std::string_view address) = 0;
  // The user statistics report of CmdExtractLog (dates "yyyy/mm/dd", the
  // account filter, the per-day form); nothing when it cannot be built.
  virtual std::optional<Bytes> UserStatistics(std::string_view /*from*/, std::string_view /*to*/,
                                              std::string_view /*filter*/, bool /*per_day*/) {
    return std::nullopt;
  }
};

// An engine that answers some pseudo paths itself and hands every other
// request to the engine behind it (`next`, which may be null: the other
// requests are refused then). admind chains its engines this way.
class ForwardingMonitorEngine : public MonitorEngine {
 public:
  explicit ForwardingMonitorEngine(MonitorEngine* next) : next_(next) {}
  std::optional<Bytes> Download(std::string_view pseudo_path) override {
    return next_ ? next_->Download(pseudo_path) : std::nullopt;
  }
  bool Upload(std::string_view pseudo_path, std::string_view data) override {
    return next_ && next_->Upload(pseudo_path, data);
  }
  std::optional<Bytes> StorageStatistics(std::string_view domain,
                                         std::string_view address) override {
    return next_ ? next_->StorageStatistics(domain, address) : std::nullopt;
  }
  std::optional<Bytes> UserStatistics(std::string_view from, std::string_view to,
                                      std::string_view filter, bool per_day) override {
    return next_ ? next_->UserStatistics(from, to, filter, per_day) : std::nullopt;
  }

 private:
  MonitorEngine* next_;
};

// Whether an encoded server path is a pseudo path.
inline bool IsPseudoServerPath(std::string_view encoded) {
  return encoded.size() >= 2 && encoded[0] == '0' && (encoded[1] == '\n' || encoded[1] == '\x10');
}

}  // namespace corvanta
