/*
 * Answers a download whose pseudo path names a directory-sync domain by synchronising that domain
 * with the store and mirror and encoding the result as the reply; any other path goes on to the
 * forwarding base.
 */
#include "link/server/directory_sync_engine.h"

#include "link/directory_sync_requests.h"
#include "store/storage/directory_sync.h"

namespace corvanta {

DirectorySyncEngine::DirectorySyncEngine(Store& store, DirectoryMirror& mirror, MonitorEngine* next)
    : ForwardingMonitorEngine(next), store_(store), mirror_(mirror) {}

std::optional<Bytes> DirectorySyncEngine::Download(std::string_view pseudo_path) {
  if (const auto domain = DirectorySyncDomainOf(pseudo_path))
    return EncodeDirectorySyncReply(SynchronizeDirectoryDomain(store_, mirror_, *domain));
  return ForwardingMonitorEngine::Download(pseudo_path);
}

}  // namespace corvanta
