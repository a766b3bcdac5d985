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

class DirectorySyncEngine final : public ForwardingMonitorEngine {
 public:
  // `mirror` is the one `store` was built with; `next` may be null (the
  // other requests are refused then). All must outlive the object.
  DirectorySyncEngine(Store& store, DirectoryMirror& mirror, MonitorEngine* next);

  std::optional<Bytes> Download(std::string_view pseudo_path) override;

 private:
  Store& store_;
  DirectoryMirror& mirror_;
};

}  // namespace corvanta
