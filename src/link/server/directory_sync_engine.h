#pragma once
// DirectorySyncEngine: admind's side of the directory synchronisation
// requests (link/directory_sync_requests.h). It stands in front of the
// monitor's engine: a request to copy one domain's accounts runs
// SynchronizeDirectoryDomain with the installation's store and mirror, and
// every other pseudo path and request goes on to the engine behind it.

#include "link/server/monitor_engine.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"

namespace corvanta {

class DirectorySyncEngine final : public MonitorEngine {
 public:
  // `mirror` is the one `store` was built with; `next` may be null (the
  // other requests are refused then). All must outlive the object.
  DirectorySyncEngine(Store& store, DirectoryMirror& mirror, MonitorEngine* next);

  std::optional<Bytes> Download(std::string_view pseudo_path) override;
  bool Upload(std::string_view pseudo_path, std::string_view data) override;
  std::optional<Bytes> StorageStatistics(std::string_view domain,
                                         std::string_view address) override;
  std::optional<Bytes> UserStatistics(std::string_view from, std::string_view to,
                                      std::string_view filter, bool per_day) override;

 private:
  Store& store_;
  DirectoryMirror& mirror_;
  MonitorEngine* next_;
};

}  // namespace corvanta
