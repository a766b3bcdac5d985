#include "link/server/directory_sync_engine.h"

#include "link/directory_sync_requests.h"
#include "store/storage/directory_sync.h"

namespace corvanta {

DirectorySyncEngine::DirectorySyncEngine(Store& store, DirectoryMirror& mirror, MonitorEngine* next)
    : store_(store), mirror_(mirror), next_(next) {}

std::optional<Bytes> DirectorySyncEngine::Download(std::string_view pseudo_path) {
  if (const auto domain = DirectorySyncDomainOf(pseudo_path))
    return EncodeDirectorySyncReply(SynchronizeDirectoryDomain(store_, mirror_, *domain));
  return next_ ? next_->Download(pseudo_path) : std::nullopt;
}

bool DirectorySyncEngine::Upload(std::string_view pseudo_path, std::string_view data) {
  return next_ && next_->Upload(pseudo_path, data);
}

std::optional<Bytes> DirectorySyncEngine::StorageStatistics(std::string_view domain,
                                                            std::string_view address) {
  return next_ ? next_->StorageStatistics(domain, address) : std::nullopt;
}

std::optional<Bytes> DirectorySyncEngine::UserStatistics(std::string_view from, std::string_view to,
                                                         std::string_view filter, bool per_day) {
  return next_ ? next_->UserStatistics(from, to, filter, per_day) : std::nullopt;
}

}  // namespace corvanta
